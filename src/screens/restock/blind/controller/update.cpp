/*
 * Saves the form's changes to the blind restock entry it was loaded from, once checkInputData()
 * passes.
 */
#include "restock_blind_controller.h"

#include "kit/loaded_write.h"
#include "kit/record_id.h"
#include "kit/remote_operation.h"

QCoro::Task<bool> RestockBlindController::updateRestockBlind()
{
    // The loaded entry is captured by value when the operation is built, so the query keeps that
    // entry's id even if restockBlind changes before the write runs.
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Update,
        .validate = [this] { return checkInputData(); },
        .query = [loaded = restockBlind.value()](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            // category, name and date with the audit fields; type and created_by stay.
            const TableQuery query = entryQuery(recordId(loaded));
            const QVariantMap row = ctx.withAudit(ctx.input);
            const QueryOutcome outcome = co_await updateLoaded(query, loaded, row);
            co_return outcome;
        },
    });
}
