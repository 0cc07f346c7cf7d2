/*
 * Deletes the partner currently loaded in the form through the shared remote-operation runner.
 */
#include "partner_controller.h"

#include "partner_columns.h"

#include "backend/supabase_client.h"
#include "kit/loaded_write.h"
#include "kit/record_id.h"
#include "kit/remote_operation.h"

QCoro::Task<bool> PartnerController::deleteRecord()
{
    return runRemoteOperation({
        .feature = m_table.feature,
        .kind = RemoteKind::Delete,
        .validate = {},
        .query = [table = m_table,
                  loaded = partner.value()](RemoteContext) -> QCoro::Task<QueryOutcome> {
            const QString id = recordId(loaded);
            // A row without an id fails the operation before any query is built.
            if (id.isEmpty())
                throw std::runtime_error("partner without id");
            const TableQuery query = SupabaseClient::instance().from(table.table).eq(PartnerColumns::id, id);
            const QueryOutcome outcome = co_await removeLoaded(query, loaded);
            co_return outcome;
        },
    });
}
