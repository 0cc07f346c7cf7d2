/*
 * Lists the controller's holidays as cards and rebuilds all of them whenever the list changes, the
 * theme changes or the day turns. Each rebuild also resets the export table from the same rows'
 * date and content, so the sheet matches the cards. Clicking a card loads that row into the
 * controller and opens the dialog in editing mode.
 */
#include "screens/company/holiday/company_holiday_tab.h"

#include "screens/company/holiday/company_holiday_alert_dialog.h"
#include "screens/company/holiday/company_holiday_card.h"
#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "screens/company/holiday/holiday.h"
#include "kit/state/registry.h"
#include "themes/theme_mode.h"
#include "utils/clock.h"
#include "utils/day_change_timer.h"

#include <QPointer>

using namespace Qt::StringLiterals;

CompanyHolidayTab::CompanyHolidayTab(QWidget *parent)
    // Room under the last card for the floating button.
    : CardListTab(u"holiday"_s, u"데이터가 없습니다."_s, cardWidth, 96, parent),
      m_controller(Registry::instance().find<CompanyHolidayController>())
{
    setObjectName(u"companyHolidayTab"_s);
    rebuild();
    // Holding the notifier in m_listWatch keeps the subscription alive as long as the tab.
    m_listWatch = m_controller->holidayList.addNotifier([this] { rebuild(); });
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this, &CompanyHolidayTab::rebuild);
    // Today's holiday turns past at midnight, not only when the list is fetched again.
    connect(new DayChangeTimer(this), &DayChangeTimer::dayChanged, this, &CompanyHolidayTab::rebuild);
}

void CompanyHolidayTab::rebuild()
{
    // Today is read once, so every card in one rebuild is compared against the same day.
    const QDate today = Clock::now().date();
    // Cards hold a QPointer, so a click after the controller is gone does nothing.
    QPointer<CompanyHolidayController> controller = m_controller;
    QList<QWidget *> cards;
    QList<QStringList> rows;
    for (const QVariantMap &row : m_controller->holidayList.value()) {
        const Holiday holiday = Holiday::fromRow(row);
        rows.append({holiday.date, holiday.content});
        auto *card = new CompanyHolidayCard(row, holiday.isPastOn(today));
        connect(card, &CompanyHolidayCard::clicked, this, [controller](const QVariantMap &record) {
            if (!controller)
                return;
            // Loading before open() matters: the dialog decides edit or add from the controller
            // when it is built.
            controller->fetchHoliday(record);
            CompanyHolidayAlertDialog::open();
        });
        cards << card;
    }
    setExportTable(u"휴무일"_s, {u"날짜"_s, u"내용"_s}, rows);
    setCards(cards);
}
