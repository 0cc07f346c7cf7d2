/*
 * Inserts a new blind restock row once validation passes, adding the row type and the audit fields
 * to the checked input.
 */
#include "restock_blind_controller.h"

#include "restock_columns.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> RestockBlindController::insertRestockBlind()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Insert,
        .validate = [this] { return checkInputData(); },
        .query = [](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            QVariantMap row = ctx.input; // category, name, date
            // The type is set here and never taken from the form, so the new row lands in the
            // blind list.
            row.insert(RestockColumns::type.toString(), restockType.toString());
            // Only the audited copy is written; the bare row is not sent.
            const QVariantMap audited = ctx.withAudit(row);
            co_await SupabaseClient::instance().from(RestockColumns::table.toString()).insert(audited);
            co_return QueryOutcome::Done;
        },
    });
}
