#include "fault_operations.h"

#include "company_holiday_alert_dialog.h"
#include "company_holiday_controller.h"
#include "company_screen.h"

#include "kit/date_field_state.h"
#include "kit/remote_operation.h"

#include <QDate>

using namespace Qt::StringLiterals;
using namespace FaultSetup;

namespace {

CompanyHolidayController *holidays()
{
    return controller<CompanyHolidayController>();
}

const QVariantMap holidayRow = storedRow({{u"date"_s, u"2026-12-25"_s}, {u"content"_s, u"성탄절"_s}});

QStringList holidaySnack(RemoteKind kind)
{
    return {CompanyHolidayController::featureName(), remoteFailureText(kind)};
}

void showCompanyScreen()
{
    showScreen<CompanyScreen>();
    holidays()->holidayList = {holidayRow};
}

void openHolidayDialog(bool editing)
{
    showCompanyScreen();
    if (editing) {
        holidays()->fetchHoliday(holidayRow);
    } else {
        holidays()->clearHoliday();
        holidays()->dateInput->setDate(QDate(2027, 1, 1));
    }
    holidays()->contentInput->text = u"신정 휴무"_s;
    CompanyHolidayAlertDialog::open();
}

} // namespace

QList<FaultOperation> companyFaultOperations()
{
    return {
        {.name = u"holiday list"_s,
         .prepare = showCompanyScreen,
         .run = [] { return holidays()->fetchHolidayList(); },
         .failureSnack = holidaySnack(RemoteKind::Fetch)},
        {.name = u"holiday insert"_s,
         .prepare = [] { openHolidayDialog(false); },
         .run = [] { return holidays()->insertHoliday(); },
         .failureSnack = holidaySnack(RemoteKind::Insert)},
        {.name = u"holiday update"_s,
         .prepare = [] { openHolidayDialog(true); },
         .run = [] { return holidays()->updateHoliday(); },
         .failureSnack = holidaySnack(RemoteKind::Update)},
        {.name = u"holiday delete"_s,
         .prepare = [] { openHolidayDialog(true); },
         .run = [] { return holidays()->deleteHoliday(); },
         .failureSnack = holidaySnack(RemoteKind::Delete)},
    };
}
