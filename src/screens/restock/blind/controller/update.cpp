#include "restock_blind_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

QCoro::Task<bool> RestockBlindController::updateRestockBlind()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Update,
        .validate = [this] { return checkInputData(); },
        .query = [id = restockBlindId()](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            // category, name and date with the audit fields; type and created_by stay.
            const int rows = co_await entryQuery(id).update(ctx.withAudit(ctx.input));
            co_return touchedRows(rows);
        },
    });
}
