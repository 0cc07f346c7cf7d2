#include "company_holiday_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> CompanyHolidayController::fetchHolidayList()
{
    return runRemoteOperation({
        .feature = featureName(),
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = [self = QPointer(this)](RemoteContext) -> QCoro::Task<QueryOutcome> {
            const QList<QVariantMap> rows = co_await SupabaseClient::instance()
                                                .from(u"holidays"_s)
                                                .select(u"*"_s)
                                                .order(u"date"_s, false)
                                                .list();
            // The controller may have been discarded while the request ran.
            if (self) {
                self->holidayList = rows;
                self->clearHoliday();
            }
            co_return QueryOutcome::Done;
        },
    });
}
