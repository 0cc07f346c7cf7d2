/*
 * Saves the edited partner as an update of the loaded row, with a duplicate business number turned
 * into the form's message.
 */
#include "partner_controller.h"

#include "partner_columns.h"
#include "partner_unique_biz_no.h"

#include "backend/supabase_client.h"
#include "kit/loaded_write.h"
#include "kit/record_id.h"
#include "kit/remote_operation.h"

QCoro::Task<bool> PartnerController::updateRecord()
{
    return runRemoteOperation(refusingDuplicateBizNo({
        .feature = m_table.feature,
        .kind = RemoteKind::Update,
        .validate = [this] { return checkInput(); },
        .query = [table = m_table,
                  loaded = partner.value()](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            // Without an id no row can be selected, so this fails before any query runs.
            const QString id = recordId(loaded);
            if (id.isEmpty())
                throw std::runtime_error("partner without id");
            // Removed or changed meanwhile: the form stays.
            const TableQuery query = SupabaseClient::instance().from(table.table).eq(PartnerColumns::id, id);
            // The written row is built from the form input by the table's rowFor, then passed
            // through ctx.withAudit.
            const QVariantMap row = ctx.withAudit(table.rowFor(ctx.input));
            const QueryOutcome outcome = co_await updateLoaded(query, loaded, row);
            co_return outcome;
        },
    }));
}
