/*
 * Updates the holiday being edited with the checked form input, matching by id. The id and the row
 * as loaded are captured when updateHoliday is called, and updateLoaded gets both the loaded row
 * and the new one.
 */
#include "company_holiday_controller.h"

#include "backend/supabase_client.h"
#include "kit/loaded_write.h"
#include "kit/remote_operation.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QCoro::Task<bool> CompanyHolidayController::updateHoliday()
{
    return runRemoteOperation({
        .feature = featureName(),
        .kind = RemoteKind::Update,
        .validate = [this] { return checkInputData(); },
        .query = [id = holidayId(), loaded = holiday.value()](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            // An id missing at call time fails the operation by throwing inside the query.
            if (!id)
                throw std::runtime_error("holiday without id");
            // The checked input is exactly the row's date and content.
            const QVariantMap row = ctx.withAudit(ctx.input);
            const TableQuery query = SupabaseClient::instance().from(u"holidays"_s).eq(u"id"_s, *id);
            const QueryOutcome outcome = co_await updateLoaded(query, loaded, row);
            co_return outcome;
        },
    });
}
