/*
 * Recomputes isOpen and openingList from a single Clock::now reading and the holiday rows, so both
 * properties describe the same moment; a missing holiday controller counts as no holidays.
 */
#include "screens/company/opening/controller/company_opening_controller.h"

#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "utils/clock.h"

void CompanyOpeningController::monitorOpening()
{
    const QDateTime now = Clock::now();
    const auto holidays =
        companyOpening::holidayMap(holidayController ? holidayController->holidayList.value()
                                                     : QList<QVariantMap>());
    isOpen = companyOpening::checkIsOpen(now, holidays);
    openingList = companyOpening::openingList(now, holidays);
}
