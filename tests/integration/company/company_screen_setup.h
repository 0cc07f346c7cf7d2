#pragma once

#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "screens/company/opening/controller/company_opening_controller.h"
#include "screens/company/company_screen.h"

#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "utils/clock.h"

#include <QDateTime>

// The company screen alone on the page stack with fresh controllers, the clock fixed at now.
inline void openCompanyScreen(const QDateTime &now)
{
    Clock::setFixed(now);
    Registry::instance().reset();
    Registry::instance().lazyPut<CompanyHolidayController>();
    Registry::instance().lazyPut<CompanyOpeningController>();
    Navigator::instance().replaceAll([] { return new CompanyScreen; });
}
