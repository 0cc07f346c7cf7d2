/*
 * Deletes the FAQ loaded into the dialog by running a remote delete operation keyed on that row.
 */
#include "board_faq_controller.h"

#include "kit/loaded_write.h"
#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> BoardFaqController::deleteFaq()
{
    // The delete skips input validation; faq is captured when deleteFaq is called, so a later load
    // does not change which row is removed.
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Delete,
        .validate = {},
        .query = [loaded = faq.value()](RemoteContext) -> QCoro::Task<QueryOutcome> {
            const TableQuery query = rowQuery(loaded);
            const QueryOutcome outcome = co_await removeLoaded(query, loaded);
            co_return outcome;
        },
    });
}
