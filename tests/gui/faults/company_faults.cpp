/*
 * Builds the company holiday rows of the fault table. It seeds the company screen's list with one
 * stored holiday and opens the holiday dialog either blank with a new date or loaded from that
 * holiday. It then hands the controller's four remote calls to formFeatureOperations, which makes
 * the list, insert, update and delete rows.
 */
#include "fault_operations.h"

#include "screens/company/holiday/company_holiday_alert_dialog.h"
#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "screens/company/company_screen.h"

#include "kit/state/date_field_state.h"

#include <QDate>

using namespace Qt::StringLiterals;
using namespace FaultSetup;

namespace {

CompanyHolidayController *holidays()
{
    return controller<CompanyHolidayController>();
}

// Built once through storedRow, so it carries id 7 and the fixed timestamps, like a record read
// back from the backend.
const QVariantMap holidayRow =
    storedRow({{u"date"_s, u"2026-12-25"_s}, {u"content"_s, u"성탄절"_s}});

void showCompanyScreen()
{
    showScreen<CompanyScreen>();
    // Seeded after the screen is up, so this one-row list replaces whatever the screen's own first
    // read left.
    holidays()->holidayList = {holidayRow};
}

void openHolidayDialog(bool editing)
{
    showCompanyScreen();
    // True for the update and delete rows, false for insert.
    if (editing) {
        holidays()->fetchHoliday(holidayRow);
    } else {
        holidays()->clearHoliday();
        holidays()->dateInput->setDate(QDate(2027, 1, 1));
    }
    // Set after fetchHoliday or clearHoliday so that it overrides what either left in the field.
    holidays()->contentInput->text = u"신정 휴무"_s;
    // Opened last, once the controller already holds the values the dialog shows.
    CompanyHolidayAlertDialog::open();
}

} // namespace

QList<FaultOperation> companyFaultOperations()
{
    return formFeatureOperations({
        .name = u"holiday"_s,
        .feature = CompanyHolidayController::featureName.toString(),
        .showList = showCompanyScreen,
        .openForm = openHolidayDialog,
        .fetch = [] { return holidays()->fetchHolidayList(); },
        .insert = [] { return holidays()->insertHoliday(); },
        .update = [] { return holidays()->updateHoliday(); },
        .remove = [] { return holidays()->deleteHoliday(); },
    });
}
