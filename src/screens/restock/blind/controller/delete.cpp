/*
 * Deletes the blind restock entry held in restockBlind through the shared remote-operation runner,
 * with no validation step.
 */
#include "restock_blind_controller.h"

#include "kit/loaded_write.h"
#include "kit/record_id.h"
#include "kit/remote_operation.h"

QCoro::Task<bool> RestockBlindController::deleteRestockBlind()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Delete,
        .validate = {},
        .query = [loaded = restockBlind.value()](RemoteContext) -> QCoro::Task<QueryOutcome> {
            const TableQuery query = entryQuery(recordId(loaded));
            const QueryOutcome outcome = co_await removeLoaded(query, loaded);
            co_return outcome;
        },
    });
}
