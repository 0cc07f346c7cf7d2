#include "restock_screen.h"

#include "restock_blind_alert_dialog.h"
#include "restock_blind_controller.h"
#include "restock_blind_tab.h"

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

QCoro::Task<> refresh(QPointer<RestockBlindController> controller, QPointer<QPushButton> button)
{
    if (!controller)
        co_return;
    if (button)
        button->setEnabled(false);
    co_await controller->fetchRestockBlindList();
    if (button)
        button->setEnabled(true);
}

QWidget *curtainPlaceholder()
{
    auto *label = new QLabel(u"준비중입니다"_s);
    label->setObjectName(u"restockCurtainLabel"_s);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(20);
    label->setFont(font);
    return label;
}

} // namespace

RestockScreen::RestockScreen(QWidget *parent)
    : QWidget(parent),
      // The first lookup builds the controller, which starts reading the list.
      m_controller(Registry::instance().find<RestockBlindController>())
{
    setObjectName(u"restockScreen"_s);

    auto *appBar = new QWidget;
    appBar->setObjectName(u"restockAppBar"_s);
    appBar->setProperty("role", u"appBar"_s);
    appBar->setAttribute(Qt::WA_StyledBackground);
    auto *barLayout = new QHBoxLayout(appBar);
    barLayout->setContentsMargins(16, 8, 8, 8);
    auto *title = new QLabel(u"재입고 일정"_s);
    title->setObjectName(u"restockTitleLabel"_s);
    title->setProperty("role", u"appBarTitle"_s);
    barLayout->addWidget(title);
    barLayout->addStretch();
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(0);
    barLayout->addLayout(m_actions);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(u"restockTabWidget"_s);
    m_tabs->tabBar()->setUsesScrollButtons(true);
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->addTab(new RestockBlindTab, u"블라인드"_s);
    m_tabs->addTab(curtainPlaceholder(), u"커튼"_s);
    m_tabs->setCurrentIndex(blindTabIndex);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(m_tabs, 1);

    buildFloatingActionButton();
    onTabChanged();
    // The title bar keeps the height it has with its button, so the tabs do not jump.
    appBar->setMinimumHeight(appBar->sizeHint().height());
    connect(m_tabs, &QTabWidget::currentChanged, this, &RestockScreen::onTabChanged);
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this,
            &RestockScreen::styleFloatingActionButton);
}

void RestockScreen::onTabChanged()
{
    buildActions();
    m_floatingButton->setVisible(m_tabs->currentIndex() == blindTabIndex);
    placeFloatingActionButton();
}

void RestockScreen::buildActions()
{
    // Only the blind tab has title-bar actions.
    while (QLayoutItem *item = m_actions->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_tabs->currentIndex() != blindTabIndex)
        return;
    auto *refreshButton = new QPushButton(u"새로고침"_s);
    refreshButton->setObjectName(u"restockRefreshButton"_s);
    refreshButton->setProperty("variant", u"outlined"_s);
    QPointer<QPushButton> guard(refreshButton);
    connect(refreshButton, &QPushButton::clicked, this, [this, guard] { refresh(m_controller, guard); });
    m_actions->addWidget(refreshButton);
    m_actions->addSpacing(8);
}

void RestockScreen::buildFloatingActionButton()
{
    m_floatingButton = new QPushButton(u"블라인드 재입고"_s, this);
    m_floatingButton->setObjectName(u"restockAddButton"_s);
    m_floatingButton->setCursor(Qt::PointingHandCursor);
    m_floatingButton->setIconSize(QSize(24, 24));
    auto *shadow = new QGraphicsDropShadowEffect(m_floatingButton);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 80));
    m_floatingButton->setGraphicsEffect(shadow);
    styleFloatingActionButton();
    QPointer<RestockBlindController> controller = m_controller;
    connect(m_floatingButton, &QPushButton::clicked, this, [controller] {
        if (!controller)
            return;
        controller->clearRestockBlind();
        RestockBlindAlertDialog::open();
    });
}

void RestockScreen::styleFloatingActionButton()
{
    const ColorScheme scheme = colorScheme(ThemeMode::instance().mode());
    m_floatingButton->setIcon(svgIcon(u":/restock/add.svg"_s, scheme.onPrimary));
    m_floatingButton->setStyleSheet(
        u"QPushButton#restockAddButton { background: %1; color: %2; border: none;"
        " border-radius: 16px; padding: 16px 20px 16px 16px; font-weight: 600; }"
        " QPushButton#restockAddButton:hover { background: %3; }"_s.arg(
            qssColor(scheme.primary), qssColor(scheme.onPrimary), qssColor(scheme.primary.darker(110))));
}

void RestockScreen::placeFloatingActionButton()
{
    m_floatingButton->adjustSize();
    m_floatingButton->move(width() - m_floatingButton->width() - floatingMargin,
                           height() - m_floatingButton->height() - floatingMargin);
    m_floatingButton->raise();
}

void RestockScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFloatingActionButton();
}
