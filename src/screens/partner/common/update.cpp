#include "partner_controller.h"

#include "partner_columns.h"
#include "partner_unique_biz_no.h"

#include "backend/supabase_client.h"
#include "kit/record_id.h"
#include "kit/remote_operation.h"

QCoro::Task<bool> PartnerController::updateRecord()
{
    return runRemoteOperation(refusingDuplicateBizNo({
        .feature = m_table.feature,
        .kind = RemoteKind::Update,
        .validate = [this] { return checkInput(); },
        .query = [table = m_table,
                  id = recordId(partner.value())](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            if (id.isEmpty())
                throw std::runtime_error("partner without id");
            const int touched = co_await SupabaseClient::instance()
                                    .from(table.table)
                                    .eq(PartnerColumns::id, id)
                                    .update(ctx.withAudit(table.rowFor(ctx.input)));
            // Removed meanwhile: not found, the form stays.
            co_return touchedRows(touched);
        },
    }));
}
