/*
 * Reads notices from table "notices". The list read selects summary columns sorted by is_fixed,
 * then date. watchListChanges reuses the same list read and keeps the list live with matching
 * order. fetchNotice reads one full row and loads the form through fillNotice.
 */
#include "board_notice_controller.h"

#include "board_visibility.h"

#include "backend/supabase_client.h"
#include "kit/live_list.h"
#include "kit/remote_operation.h"
#include "kit/row_values.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> BoardNoticeController::fetchNoticeList()
{
    return runListFetch(listFetch());
}

ListFetch BoardNoticeController::listFetch()
{
    return {
        .feature = featureName.toString(),
        .owner = this,
        .rows = []() -> QCoro::Task<QList<QVariantMap>> {
            // Only five columns are read; content, imgs and files stay out of the list.
            auto rows = co_await SupabaseClient::instance()
                            .from(u"notices"_s)
                            .select(u"id, date, is_fixed, visibility, title"_s)
                            .order(u"is_fixed"_s, false)
                            .order(u"date"_s, false)
                            .list();
            co_return rows;
        },
        .store = [this](QList<QVariantMap> rows) { noticeList = rows; },
        .then = [this] { clearNotice(); },
    };
}

// lessThan uses the same columns and directions as the read's order, so a live change lands where
// a fresh read would place it.
void BoardNoticeController::watchListChanges()
{
    // Ordered as the list read orders its rows.
    watchLiveList(listFetch(),
                  {.table = u"notices"_s,
                   .lessThan = columnOrder({{u"is_fixed"_s, false}, {u"date"_s, false}})},
                  [this] { return noticeList.value(); });
}

QCoro::Task<bool> BoardNoticeController::fetchNotice(qint64 id)
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = [self = QPointer(this), id](RemoteContext) -> QCoro::Task<QueryOutcome> {
            // maybeSingle yields nothing when no row has this id, which becomes NotFound.
            const std::optional<QVariantMap> row = co_await SupabaseClient::instance()
                                                       .from(u"notices"_s)
                                                       .select(u"*"_s)
                                                       .eq(u"id"_s, id)
                                                       .maybeSingle();
            if (!row)
                co_return QueryOutcome::NotFound;
            // The controller may have been discarded while the request ran.
            if (self)
                self->fillNotice(*row);
            co_return QueryOutcome::Done;
        },
    });
}

void BoardNoticeController::fillNotice(const QVariantMap &row)
{
    // Values missing from a row another tool wrote read as empty, or as the new notice's choice.
    notice = row;
    const QVariant fixed = row.value(u"is_fixed"_s);
    // Only a real bool true ticks the box; a string "true" or a number 1 loads as unticked.
    isFixed->load(fixed.typeId() == QMetaType::Bool && fixed.toBool());
    // "public" is passed as the choice to fall back on.
    visibility->load(rowChoice(row, u"visibility"_s, boardVisibilities(), u"public"_s));
    dateInput->load(rowText(row, u"date"_s));
    titleInput->load(rowText(row, u"title"_s));
    contentInput->load(rowText(row, u"content"_s));
}
