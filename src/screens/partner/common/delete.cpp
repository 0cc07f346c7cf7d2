#include "partner_controller.h"

#include "partner_columns.h"

#include "backend/supabase_client.h"
#include "kit/record_id.h"
#include "kit/remote_operation.h"

QCoro::Task<bool> PartnerController::deleteRecord()
{
    return runRemoteOperation({
        .feature = m_table.feature,
        .kind = RemoteKind::Delete,
        .validate = {},
        .query = [table = m_table,
                  id = recordId(partner.value())](RemoteContext) -> QCoro::Task<QueryOutcome> {
            if (id.isEmpty())
                throw std::runtime_error("partner without id");
            const int touched = co_await SupabaseClient::instance()
                                    .from(table.table)
                                    .eq(PartnerColumns::id, id)
                                    .remove();
            co_return touchedRows(touched);
        },
    });
}
