#include "board_faq_controller.h"

#include "board_counted_write.h"
#include "kit/remote_operation.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QCoro::Task<bool> BoardFaqController::deleteFaq()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Delete,
        .validate = {},
        .query = [id = faqId()](RemoteContext) -> QCoro::Task<QueryOutcome> {
            if (!id)
                throw std::runtime_error("faq without id");
            const int touched = co_await deleteRowById(u"faqs"_s, *id);
            co_return touched == 0 ? QueryOutcome::NotFound : QueryOutcome::Done;
        },
    });
}
