/*
 * Deletes the guest currently loaded in guest, matched by its id, through runRemoteOperation with
 * no validation step. touchedRows turns the backend's count of removed rows into the outcome.
 */
#include "partner_guest_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> PartnerGuestController::deleteGuest()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Delete,
        .validate = {},
        .query = [id = guest.value().value(u"id"_s)](RemoteContext) -> QCoro::Task<QueryOutcome> {
            // A guest with no id throws before any request is made.
            if (!id.isValid() || id.isNull())
                throw std::runtime_error("guest without id");
            const int touched = co_await SupabaseClient::instance().from(table.toString()).eq(u"id"_s, id).remove();
            co_return touchedRows(touched);
        },
    });
}
