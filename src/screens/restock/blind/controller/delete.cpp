#include "restock_blind_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QCoro::Task<bool> RestockBlindController::deleteRestockBlind()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Delete,
        .validate = {},
        .query = [id = restockBlindId()](RemoteContext) -> QCoro::Task<QueryOutcome> {
            if (!id)
                throw std::runtime_error("restock entry without id");
            co_await SupabaseClient::instance()
                .from(u"restocks"_s)
                .eq(u"id"_s, *id)
                .eq(u"type"_s, restockType.toString())
                .remove();
            co_return QueryOutcome::Done;
        },
    });
}
