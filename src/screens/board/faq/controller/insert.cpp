/*
 * Inserts a new FAQ row from the dialog inputs through a remote insert operation.
 */
#include "board_faq_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> BoardFaqController::insertFaq()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Insert,
        .validate = [this] { return checkInputData(); },
        .query = [](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            // ctx.input is the record that validate returned, passed through withAudit before it
            // is written to "faqs".
            const QVariantMap row = ctx.withAudit(ctx.input);
            co_await SupabaseClient::instance().from(u"faqs"_s).insert(row);
            co_return QueryOutcome::Done;
        },
    });
}
