/*
 * Reads every holiday, latest date first, into holidayList and then clears the form. The same
 * fetch description is reused to keep the list live.
 */
#include "company_holiday_controller.h"

#include "backend/supabase_client.h"
#include "kit/live_list.h"
#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> CompanyHolidayController::fetchHolidayList()
{
    return runListFetch(listFetch());
}

ListFetch CompanyHolidayController::listFetch()
{
    return {
        .feature = featureName(),
        .owner = this,
        .rows = []() -> QCoro::Task<QList<QVariantMap>> {
            QList<QVariantMap> rows = co_await SupabaseClient::instance()
                                          .from(u"holidays"_s)
                                          .select(u"*"_s)
                                          .order(u"date"_s, false)
                                          .list();
            co_return rows;
        },
        .store = [this](QList<QVariantMap> rows) { holidayList = std::move(rows); },
        .then = [this] { clearHoliday(); },
    };
}

void CompanyHolidayController::watchListChanges()
{
    // Ordered as the list read orders its rows.
    watchLiveList(listFetch(),
                  {.table = u"holidays"_s, .lessThan = columnOrder({{u"date"_s, false}})},
                  [this] { return holidayList.value(); });
}
