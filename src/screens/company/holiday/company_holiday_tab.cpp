#include "company_holiday_tab.h"

#include "company_holiday_alert_dialog.h"
#include "company_holiday_card.h"
#include "company_holiday_controller.h"
#include "kit/registry.h"
#include "themes/theme_mode.h"
#include "utils/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Past means dated before today; today's holiday and rows whose date cannot be read are not.
bool isPast(const QVariantMap &holiday, const QDate &today)
{
    const QDate date = QDate::fromString(holiday.value(u"date"_s).toString(), u"yyyy-MM-dd"_s);
    return date.isValid() && date < today;
}

} // namespace

CompanyHolidayTab::CompanyHolidayTab(QWidget *parent)
    : QWidget(parent),
      m_controller(Registry::instance().find<CompanyHolidayController>())
{
    setObjectName(u"companyHolidayTab"_s);

    m_empty = new QLabel(u"데이터가 없습니다."_s);
    m_empty->setObjectName(u"holidayEmptyLabel"_s);
    m_empty->setAlignment(Qt::AlignCenter);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(u"holidayScrollArea"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);

    m_stack = new QStackedLayout(this);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_scroll);

    rebuild();
    m_listWatch = m_controller->holidayList.addNotifier([this] { rebuild(); });
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this, &CompanyHolidayTab::rebuild);
}

void CompanyHolidayTab::rebuild()
{
    const QList<QVariantMap> holidays = m_controller->holidayList.value();
    if (holidays.isEmpty()) {
        m_stack->setCurrentWidget(m_empty);
        delete m_scroll->takeWidget();
        return;
    }

    // A centred column at most 300 wide; the cards take its width.
    auto *column = new QWidget;
    column->setObjectName(u"holidayListWidget"_s);
    column->setMaximumWidth(300);
    auto *list = new QVBoxLayout(column);
    list->setContentsMargins(0, 16, 0, 96); // room under the last card for the floating button
    list->setSpacing(8);
    const QDate today = Clock::now().date();
    QPointer<CompanyHolidayController> controller = m_controller;
    for (const QVariantMap &holiday : holidays) {
        auto *card = new CompanyHolidayCard(holiday, isPast(holiday, today));
        connect(card, &CompanyHolidayCard::clicked, this, [controller](const QVariantMap &record) {
            if (!controller)
                return;
            controller->fetchHoliday(record);
            CompanyHolidayAlertDialog::open();
        });
        list->addWidget(card);
    }
    list->addStretch();
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(16, 0, 16, 0);
    row->addStretch();
    row->addWidget(column, 1);
    row->addStretch();
    delete m_scroll->takeWidget();
    m_scroll->setWidget(page);
    m_stack->setCurrentWidget(m_scroll);
}
