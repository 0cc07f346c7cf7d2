#include "partner_guest_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

QCoro::Task<bool> PartnerGuestController::insertGuest()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Insert,
        .validate = [this] { return checkInputData(); },
        .query = [](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            // A guest may share its number with another one (the lookup asked first).
            co_await SupabaseClient::instance().from(table.toString()).insert(ctx.withAudit(guestRow(ctx.input)));
            co_return QueryOutcome::Done;
        },
    });
}
