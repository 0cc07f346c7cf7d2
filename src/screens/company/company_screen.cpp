/*
 * Builds the company screen's three tabs in order: business hours, holidays and company
 * information. Only the holiday tab gets the holiday controller and its refresh, export and add
 * actions.
 */
#include "screens/company/company_screen.h"

#include "screens/company/holiday/company_holiday_alert_dialog.h"
#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "screens/company/holiday/company_holiday_tab.h"
#include "screens/company/info/company_info_tab.h"
#include "screens/company/opening/company_opening_tab.h"

#include "kit/state/registry.h"

using namespace Qt::StringLiterals;

CompanyScreen::CompanyScreen(QWidget *parent) : TabbedScreen(u"영업시간"_s, u"company"_s, parent)
{
    // Looking the holiday controller up here starts its first fetch.
    auto *holidays = Registry::instance().find<CompanyHolidayController>();
    // Tab order matters: holidayTabIndex in the header is 1, the holiday tab added next.
    addTab(ScreenTab(u"영업시간"_s, new CompanyOpeningTab));
    // Only the holiday tab refreshes and adds.
    auto *holidayPage = new CompanyHolidayTab;
    ScreenTab holidayTab(u"휴무일"_s, holidayPage, holidays);
    holidayTab.withRefresh(u"holidayRefreshButton"_s, [holidays] { return holidays->fetchHolidayList(); });
    holidayTab.withExport(u"holidayExportButton"_s, [holidayPage] { return holidayPage->exportSheet(); });
    holidayTab.withAdd(u"휴무일"_s, u"holidayAddButton"_s, [holidays] {
        // Clearing first makes the dialog open in adding mode, since it reads isEditing once when
        // built.
        holidays->clearHoliday();
        CompanyHolidayAlertDialog::open();
    });
    addTab(holidayTab);
    addTab(ScreenTab(u"회사정보"_s, new CompanyInfoTab));
}
