#include "board_notice_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QCoro::Task<bool> BoardNoticeController::fetchNoticeList()
{
    return runListFetch({
        .feature = featureName.toString(),
        .owner = this,
        .rows = []() -> QCoro::Task<QList<QVariantMap>> {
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
    });
}

QCoro::Task<bool> BoardNoticeController::fetchNotice(qint64 id)
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = [self = QPointer(this), id](RemoteContext) -> QCoro::Task<QueryOutcome> {
            const std::optional<QVariantMap> row = co_await SupabaseClient::instance()
                                                       .from(u"notices"_s)
                                                       .select(u"*"_s)
                                                       .eq(u"id"_s, id)
                                                       .maybeSingle();
            if (!row)
                co_return QueryOutcome::NotFound;
            // A row the form could not show is a failed read, not an empty form.
            for (const QString &column :
                 {u"is_fixed"_s, u"visibility"_s, u"date"_s, u"title"_s, u"content"_s}) {
                if (isBlankValue(row->value(column)))
                    throw std::runtime_error("notice row without " + column.toStdString());
            }
            if (row->value(u"is_fixed"_s).typeId() != QMetaType::Bool)
                throw std::runtime_error("notice row with a non-boolean is_fixed");
            // The controller may have been discarded while the request ran.
            if (self) {
                self->notice = *row;
                self->isFixed->load(row->value(u"is_fixed"_s).toBool());
                self->visibility->load(row->value(u"visibility"_s).toString());
                self->dateInput->load(row->value(u"date"_s).toString());
                self->titleInput->load(row->value(u"title"_s).toString());
                self->contentInput->load(row->value(u"content"_s).toString());
            }
            co_return QueryOutcome::Done;
        },
    });
}
