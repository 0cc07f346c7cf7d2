#include "restock_blind_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QCoro::Task<bool> RestockBlindController::updateRestockBlind()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Update,
        .validate = [this] { return checkInputData(); },
        .query = [id = restockBlindId()](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            if (!id)
                throw std::runtime_error("restock entry without id");
            // type and created_by stay as they are; the filter keeps the write on blind rows.
            co_await SupabaseClient::instance()
                .from(u"restocks"_s)
                .eq(u"id"_s, *id)
                .eq(u"type"_s, restockType.toString())
                .update(ctx.withAudit(ctx.input));
            co_return QueryOutcome::Done;
        },
    });
}
