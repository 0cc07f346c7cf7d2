/*
 * Reads partner lists and single records for the controller. listFetch describes the list read
 * once: fetchList runs it, and watchListChanges reuses it with a matching row order, so a live
 * change also stores rows through the same step and then clears the form. fetchRecord loads one
 * row by id into the form and can write a failure to the console before passing it on.
 */
#include "partner_controller.h"

#include "partner_columns.h"

#include "backend/supabase_client.h"
#include "kit/live_list.h"
#include "kit/remote_operation.h"

#include <QtDebug>

#include <exception>

using namespace Qt::StringLiterals;

QCoro::Task<bool> PartnerController::fetchList()
{
    return runListFetch(listFetch());
}

ListFetch PartnerController::listFetch()
{
    return {
        .feature = m_table.feature,
        .owner = this,
        .rows = [table = m_table]() -> QCoro::Task<QList<QVariantMap>> {
            // Only the table's list columns are read, not the large JSON objects.
            QList<QVariantMap> rows = co_await SupabaseClient::instance()
                                          .from(table.table)
                                          .select(table.listColumns)
                                          .order(PartnerColumns::createdAt) // newest first
                                          .list();
            co_return rows;
        },
        .store = [this](QList<QVariantMap> rows) { partnerList = std::move(rows); },
        .then = [this] { clearForm(); },
    };
}

void PartnerController::watchListChanges()
{
    // Ordered as the list read orders its rows.
    watchLiveList(
        listFetch(),
        {.table = m_table.table, .lessThan = columnOrder({{PartnerColumns::createdAt, false}})},
        [this] { return partnerList.value(); });
}

namespace {

// Takes a QPointer because the controller can be destroyed while the row is awaited. A missing row
// is reported as NotFound and leaves the form untouched.
QCoro::Task<QueryOutcome> loadRecord(QPointer<PartnerController> self, PartnerTable table,
                                     QString id)
{
    const std::optional<QVariantMap> row = co_await SupabaseClient::instance()
                                               .from(table.table)
                                               .select(u"*"_s)
                                               .eq(PartnerColumns::id, id)
                                               .maybeSingle();
    if (!row)
        co_return QueryOutcome::NotFound;
    // The row exists but the controller is gone, so this fails rather than fill a destroyed form.
    if (!self)
        throw std::runtime_error("partner controller discarded");
    self->fillForm(*row);
    co_return QueryOutcome::Done;
}

} // namespace

QCoro::Task<bool> PartnerController::fetchRecord(QString id)
{
    return runRemoteOperation({
        .feature = m_table.feature,
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = [self = QPointer(this), table = m_table,
                  id](RemoteContext) -> QCoro::Task<QueryOutcome> {
            // Without the flag, failures pass straight through to the runner.
            if (!table.warnOnLoadFailure) {
                const QueryOutcome outcome = co_await loadRecord(self, table, id);
                co_return outcome;
            }
            // A failed load is written to the console as well as shown.
            std::exception_ptr failure;
            try {
                const QueryOutcome outcome = co_await loadRecord(self, table, id);
                co_return outcome;
            } catch (const std::exception &error) {
                qWarning("%s 불러오기 실패: %s", qPrintable(table.feature), error.what());
                failure = std::current_exception();
            } catch (...) {
                qWarning("%s 불러오기 실패", qPrintable(table.feature));
                failure = std::current_exception();
            }
            // The captured exception is rethrown unchanged, so the runner still receives the
            // original failure after the console line.
            std::rethrow_exception(failure);
        },
    });
}
