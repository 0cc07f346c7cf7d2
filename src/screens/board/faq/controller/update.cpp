/*
 * Updates the FAQ loaded into the dialog with the checked dialog inputs through a remote update
 * operation.
 */
#include "board_faq_controller.h"

#include "kit/loaded_write.h"
#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> BoardFaqController::updateFaq()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Update,
        .validate = [this] { return checkInputData(); },
        .query = [loaded = faq.value()](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            const TableQuery query = rowQuery(loaded);
            const QVariantMap row = ctx.withAudit(ctx.input);
            const QueryOutcome outcome = co_await updateLoaded(query, loaded, row);
            co_return outcome;
        },
    });
}
