/*
 * Deletes the holiday being edited through the remote operation runner, matching the row by id.
 */
#include "company_holiday_controller.h"

#include "backend/supabase_client.h"
#include "kit/loaded_write.h"
#include "kit/remote_operation.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QCoro::Task<bool> CompanyHolidayController::deleteHoliday()
{
    return runRemoteOperation({
        .feature = featureName(),
        .kind = RemoteKind::Delete,
        .validate = {},
        .query = [id = holidayId(), loaded = holiday.value()](RemoteContext) -> QCoro::Task<QueryOutcome> {
            if (!id)
                throw std::runtime_error("holiday without id");
            const TableQuery query = SupabaseClient::instance().from(u"holidays"_s).eq(u"id"_s, *id);
            // removeLoaded gets the row as it was loaded along with the query.
            const QueryOutcome outcome = co_await removeLoaded(query, loaded);
            co_return outcome;
        },
    });
}
