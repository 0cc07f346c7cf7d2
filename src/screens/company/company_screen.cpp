#include "company_screen.h"

#include "company_holiday_alert_dialog.h"
#include "company_holiday_controller.h"
#include "company_holiday_tab.h"
#include "company_info_tab.h"
#include "company_opening_tab.h"
#include "kit/registry.h"
#include "themes/color_scheme.h"
#include "themes/qss_color.h"
#include "themes/theme_mode.h"
#include "ui/svg_icon.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int floatingMargin = 16;

QCoro::Task<> refresh(QPointer<CompanyHolidayController> controller, QPointer<QPushButton> button)
{
    if (!controller)
        co_return;
    if (button)
        button->setEnabled(false);
    // Taken into a variable: a bare awaited statement loses its temporaries twice with this compiler.
    const bool refreshed = co_await controller->fetchHolidayList();
    Q_UNUSED(refreshed);
    if (button)
        button->setEnabled(true);
}

} // namespace

CompanyScreen::CompanyScreen(QWidget *parent)
    : QWidget(parent),
      // Looking the holiday controller up here starts its first fetch.
      m_holidayController(Registry::instance().find<CompanyHolidayController>())
{
    setObjectName(u"companyScreen"_s);

    auto *appBar = new QWidget;
    appBar->setObjectName(u"companyAppBar"_s);
    appBar->setProperty("role", u"appBar"_s);
    appBar->setAttribute(Qt::WA_StyledBackground);
    // Fixed height, so that the title stays put when the holiday tab's action appears.
    appBar->setFixedHeight(56);
    auto *barLayout = new QHBoxLayout(appBar);
    barLayout->setContentsMargins(16, 8, 8, 8);
    auto *title = new QLabel(u"영업시간"_s);
    title->setObjectName(u"companyTitleLabel"_s);
    title->setProperty("role", u"appBarTitle"_s);
    barLayout->addWidget(title);
    barLayout->addStretch();
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(0);
    barLayout->addLayout(m_actions);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(u"companyTabWidget"_s);
    m_tabs->tabBar()->setUsesScrollButtons(true);
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->addTab(new CompanyOpeningTab, u"영업시간"_s);
    m_tabs->addTab(new CompanyHolidayTab, u"휴무일"_s);
    m_tabs->addTab(new CompanyInfoTab, u"회사정보"_s);
    m_tabs->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(m_tabs, 1);

    buildFloatingActionButton();
    onTabChanged();
    connect(m_tabs, &QTabWidget::currentChanged, this, &CompanyScreen::onTabChanged);
}

void CompanyScreen::onTabChanged()
{
    buildActions();
    m_floatingButton->setVisible(m_tabs->currentIndex() == holidayTabIndex);
    placeFloatingActionButton();
}

void CompanyScreen::buildActions()
{
    // Only the holiday tab has title-bar actions.
    while (QLayoutItem *item = m_actions->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_refreshButton = nullptr;
    if (m_tabs->currentIndex() != holidayTabIndex)
        return;
    m_refreshButton = new QPushButton(u"새로고침"_s);
    m_refreshButton->setObjectName(u"holidayRefreshButton"_s);
    m_refreshButton->setProperty("variant", u"outlined"_s);
    connect(m_refreshButton, &QPushButton::clicked, this,
            [this] { refresh(m_holidayController, m_refreshButton); });
    m_actions->addWidget(m_refreshButton);
    m_actions->addSpacing(8);
}

void CompanyScreen::styleFloatingActionButton()
{
    const ColorScheme scheme = colorScheme(ThemeMode::instance().mode());
    m_floatingButton->setIcon(svgIcon(u":/company/add.svg"_s, scheme.onPrimary));
    m_floatingButton->setStyleSheet(
        u"QPushButton#holidayAddButton { background: %1; color: %2; border: none;"
        " border-radius: 16px; padding: 16px 20px 16px 16px; font-weight: 600; }"
        " QPushButton#holidayAddButton:hover { background: %3; }"_s.arg(
            qssColor(scheme.primary), qssColor(scheme.onPrimary), qssColor(scheme.primary.darker(110))));
}

void CompanyScreen::buildFloatingActionButton()
{
    m_floatingButton = new QPushButton(u"휴무일"_s, this);
    m_floatingButton->setObjectName(u"holidayAddButton"_s);
    m_floatingButton->setCursor(Qt::PointingHandCursor);
    m_floatingButton->setIconSize(QSize(24, 24));
    styleFloatingActionButton();
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this,
            &CompanyScreen::styleFloatingActionButton);
    auto *shadow = new QGraphicsDropShadowEffect(m_floatingButton);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 80));
    m_floatingButton->setGraphicsEffect(shadow);
    QPointer<CompanyHolidayController> controller = m_holidayController;
    connect(m_floatingButton, &QPushButton::clicked, this, [controller] {
        if (!controller)
            return;
        controller->clearHoliday();
        CompanyHolidayAlertDialog::open();
    });
}

void CompanyScreen::placeFloatingActionButton()
{
    m_floatingButton->adjustSize();
    m_floatingButton->move(width() - m_floatingButton->width() - floatingMargin,
                           height() - m_floatingButton->height() - floatingMargin);
    m_floatingButton->raise();
}

void CompanyScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFloatingActionButton();
}
