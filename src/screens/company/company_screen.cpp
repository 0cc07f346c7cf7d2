#include "company_screen.h"

#include "company_holiday_alert_dialog.h"
#include "company_holiday_controller.h"
#include "company_holiday_tab.h"
#include "company_info_tab.h"
#include "company_opening_tab.h"

#include "kit/registry.h"

using namespace Qt::StringLiterals;

CompanyScreen::CompanyScreen(QWidget *parent) : TabbedScreen(u"영업시간"_s, u"company"_s, parent)
{
    // Looking the holiday controller up here starts its first fetch.
    auto *holidays = Registry::instance().find<CompanyHolidayController>();
    addTab({.label = u"영업시간"_s, .page = new CompanyOpeningTab});
    addTab({
        .label = u"휴무일"_s,
        .page = new CompanyHolidayTab,
        .owner = holidays,
        .actions = {refreshAction(u"holidayRefreshButton"_s,
                                  [holidays] { return holidays->fetchHolidayList(); })},
        .addText = u"휴무일"_s,
        .addObjectName = u"holidayAddButton"_s,
        .onAdd =
            [holidays] {
                holidays->clearHoliday();
                CompanyHolidayAlertDialog::open();
            },
    });
    addTab({.label = u"회사정보"_s, .page = new CompanyInfoTab});
}
