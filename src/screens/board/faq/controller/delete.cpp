#include "board_faq_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QCoro::Task<bool> BoardFaqController::deleteFaq()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Delete,
        .validate = {},
        .query = [id = recordId(faq.value())](RemoteContext) -> QCoro::Task<QueryOutcome> {
            if (id.isEmpty())
                throw std::runtime_error("faq without id");
            const int touched =
                co_await SupabaseClient::instance().from(u"faqs"_s).eq(u"id"_s, id).remove();
            co_return touchedRows(touched);
        },
    });
}
