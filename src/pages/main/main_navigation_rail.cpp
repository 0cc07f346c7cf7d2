/*
 * Builds the main page's vertical navigation rail as a fixed-width scroll area. It holds a chat
 * button, then one checkable button per destination in an exclusive group, then a divider with the
 * my-page and theme buttons pinned to the bottom. Selection flows both ways with MainController:
 * checking a button writes its index to the controller, and a change of selectedIndex checks the
 * matching button. Each theme change restyles the rail, recolours the icons and refreshes every
 * destination button.
 */
#include "pages/main/main_navigation_rail.h"

#include "kit/state/bound_task.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "pages/main/main_controller.h"
#include "pages/main/main_screens.h"
#include "pages/main/rail_destination_button.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/custom_snackbar.h"
#include "ui/divider.h"
#include "ui/svg_icon.h"

#include <QGraphicsDropShadowEffect>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kRailWidth = 92;

// Shared setup for the rail's icon buttons; the accessible name doubles as the tooltip.
QToolButton *iconButton(const QString &objectName, const QString &accessibleName, int size,
                        QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(size, size);
    button->setIconSize(QSize(24, 24));
    return button;
}
} // namespace

MainNavigationRail::MainNavigationRail(const QList<MainDestination> &destinations, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(u"mainNavigationRail"_s);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The rail dereferences this controller throughout, so a MainController must be registered
    // before the rail is built.
    m_controller = Registry::instance().find<MainController>();

    auto *content = new QWidget;
    content->setObjectName(u"mainNavigationRailContent"_s);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 12, 0, 16);
    layout->setSpacing(4);

    // Leading: the chat button.
    m_chat = iconButton(u"chatButton"_s, u"채팅"_s, 56, content);
    // Unlike the other icon buttons, this one keeps the round background set in applyTheme and a
    // drop shadow.
    m_chat->setAutoRaise(false);
    auto *shadow = new QGraphicsDropShadowEffect(m_chat);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 70));
    m_chat->setGraphicsEffect(shadow);
    connect(m_chat, &QToolButton::clicked, this, [] { CustomSnackbar::showSnackbar(); });
    layout->addWidget(m_chat, 0, Qt::AlignHCenter);
    layout->addSpacing(20);

    // Exclusive, so checking one destination unchecks the one checked before.
    m_group.setExclusive(true);
    for (int i = 0; i < destinations.size(); ++i) {
        const MainDestination &d = destinations.at(i);
        auto *button = new RailDestinationButton(d.label, d.outlinedIcon, d.filledIcon, content);
        button->setObjectName(u"railDestination%1Button"_s.arg(i));
        // The group id is the destination's index, which idToggled passes back.
        m_group.addButton(button, i);
        m_destinations.append(button);
        layout->addWidget(button);
    }
    // Checked by any means: a click, the keyboard, or a screen reader's default action (which
    // toggles a checkable button without clicking it).
    connect(&m_group, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        // Unchecking the previous button also emits idToggled; only the newly checked button is
        // reported.
        if (checked)
            m_controller->changeSelectedIndex(index);
    });

    // Trailing, pinned to the bottom.
    layout->addStretch(1);
    layout->addSpacing(12);
    layout->addWidget(new Divider(Qt::Horizontal, 64, content), 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    m_myPage = iconButton(u"myPageButton"_s, u"내 정보"_s, 48, content);
    connect(m_myPage, &QToolButton::clicked, this, [] { runDetached(Navigator::instance().pushNamed(u"/my"_s)); });
    layout->addWidget(m_myPage, 0, Qt::AlignHCenter);
    m_theme = iconButton(u"themeButton"_s, u"테마 전환"_s, 48, content);
    connect(m_theme, &QToolButton::clicked, this, [] { ThemeMode::instance().toggle(); });
    layout->addWidget(m_theme, 0, Qt::AlignHCenter);

    setWidget(content);
    setFixedWidth(kRailWidth);

    // Kept in a member so the callback stops when the rail is destroyed.
    m_selectionNotifier = m_controller->selectedIndex.addNotifier([this] { selectFromController(); });
    // Applies the current selection once, because the notifier fires only on later changes.
    selectFromController();
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this, &MainNavigationRail::applyTheme);
    applyTheme();
}

RailDestinationButton *MainNavigationRail::destinationButton(int index) const
{
    // Out-of-range indices, negatives included, give null, so selectFromController ignores them.
    return index >= 0 && index < m_destinations.size() ? m_destinations.at(index) : nullptr;
}

void MainNavigationRail::selectFromController()
{
    // Checking the button emits idToggled, which writes the same index back. If that re-enters
    // here, the button is already checked and setChecked emits nothing, so the exchange ends.
    if (RailDestinationButton *button = destinationButton(m_controller->selectedIndex.value()))
        button->setChecked(true);
}

void MainNavigationRail::applyTheme()
{
    const ThemeMode &mode = ThemeMode::instance();
    const ColorScheme s = colorScheme(mode.mode());
    // The rail background is a fixed grey for each mode, not a scheme colour.
    const QColor background = mode.isDark() ? QColor(0x21, 0x21, 0x21) : QColor(0xF5, 0xF5, 0xF5);
    // Object-name selectors limit the background to the rail, its content and its viewport. The
    // scroll bar rules hide the arrow buttons and page areas and leave a 6-pixel handle.
    setStyleSheet(u"QScrollArea#mainNavigationRail, QWidget#mainNavigationRailContent,"
                  " QScrollArea#mainNavigationRail > QWidget#qt_scrollarea_viewport"
                  " { background: %1; border: none; }"
                  // A slim bar, so the labels keep their room when the rail scrolls.
                  "QScrollArea#mainNavigationRail QScrollBar:vertical { width: 6px; background: transparent;"
                  " margin: 0; }"
                  "QScrollArea#mainNavigationRail QScrollBar::handle:vertical { background: #9E9E9E;"
                  " border-radius: 3px; min-height: 24px; }"
                  "QScrollArea#mainNavigationRail QScrollBar::add-line:vertical,"
                  " QScrollArea#mainNavigationRail QScrollBar::sub-line:vertical { height: 0; }"
                  "QScrollArea#mainNavigationRail QScrollBar::add-page:vertical,"
                  " QScrollArea#mainNavigationRail QScrollBar::sub-page:vertical { background: none; }"_s
                      .arg(background.name()));
    m_chat->setIcon(svgIcon(u":/icons/chat.svg"_s, s.onSecondary));
    // A radius of 28 is half of the 56-pixel chat button, which makes it a circle; hover darkens
    // the secondary colour by 8%.
    m_chat->setStyleSheet(u"QToolButton { background: %1; border: none; border-radius: 28px; }"
                          "QToolButton:hover { background: %2; }"_s.arg(
                              s.secondary.name(), s.secondary.darker(108).name()));
    m_myPage->setIcon(svgIcon(u":/icons/account.svg"_s, s.icon));
    m_theme->setIcon(svgIcon(mode.isDark() ? u":/icons/sun.svg"_s : u":/icons/moon.svg"_s, s.icon));
    // Each destination button recolours itself through its own refreshColors.
    for (RailDestinationButton *button : std::as_const(m_destinations))
        button->refreshColors();
}
