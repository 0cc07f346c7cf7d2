#include "restock_blind_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

QCoro::Task<bool> RestockBlindController::deleteRestockBlind()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Delete,
        .validate = {},
        .query = [id = restockBlindId()](RemoteContext) -> QCoro::Task<QueryOutcome> {
            const int rows = co_await entryQuery(id).remove();
            co_return touchedRows(rows);
        },
    });
}
