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
            const QueryOutcome outcome =
                co_await updateLoaded(rowQuery(loaded), loaded, ctx.withAudit(ctx.input));
            co_return outcome;
        },
    });
}
