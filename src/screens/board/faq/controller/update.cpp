#include "board_faq_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QCoro::Task<bool> BoardFaqController::updateFaq()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Update,
        .validate = [this] { return checkInputData(); },
        .query = [id = recordId(faq.value())](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            if (id.isEmpty())
                throw std::runtime_error("faq without id");
            const int touched = co_await SupabaseClient::instance()
                                    .from(u"faqs"_s)
                                    .eq(u"id"_s, id)
                                    .update(ctx.withAudit(ctx.input));
            co_return touchedRows(touched);
        },
    });
}
