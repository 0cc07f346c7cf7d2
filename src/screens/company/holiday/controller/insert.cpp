/*
 * Inserts a new holiday: the runner validates the form with checkInputData, and the query writes
 * the checked row with withAudit applied.
 */
#include "company_holiday_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> CompanyHolidayController::insertHoliday()
{
    return runRemoteOperation({
        .feature = featureName(),
        .kind = RemoteKind::Insert,
        .validate = [this] { return checkInputData(); },
        .query = [](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            // The checked input is exactly the row's date and content.
            const QVariantMap row = ctx.withAudit(ctx.input);
            co_await SupabaseClient::instance().from(u"holidays"_s).insert(row);
            co_return QueryOutcome::Done;
        },
    });
}
