#pragma once

#include "company_holiday_controller.h"
#include "company_opening_controller.h"
#include "company_screen.h"

#include "kit/navigator.h"
#include "kit/registry.h"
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
