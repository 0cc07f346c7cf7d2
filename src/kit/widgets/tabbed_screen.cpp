/*
 * Builds a screen of an app bar (title, then the current tab's action buttons) over a tab widget.
 * ScreenTab's with* methods collect a tab's actions and an optional add button by chaining. addTab
 * turns them into buttons stored per tab in m_parts, at the tab's index, and onTabChanged shows
 * only the current tab's buttons. The add button floats over the screen's bottom-right corner, is
 * placed again on every resize and tab change, and has its painted icon recoloured when the theme
 * mode changes. Clicks do nothing once a tab's owner, where one was given, has been destroyed.
 */
#include "kit/widgets/tabbed_screen.h"
#include "kit/widgets/list_export.h"

#include "kit/state/bound_task.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/svg_icon.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TabbedScreen::TabbedScreen(const QString &title, const QString &namePrefix, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(namePrefix + u"Screen"_s);

    auto *appBar = new QWidget;
    appBar->setObjectName(namePrefix + u"AppBar"_s);
    appBar->setProperty("role", u"appBar"_s);
    appBar->setAttribute(Qt::WA_StyledBackground);
    // Fixed height, so that the title and the tabs stay put when a tab's actions come and go.
    appBar->setFixedHeight(appBarHeight);
    auto *barLayout = new QHBoxLayout(appBar);
    barLayout->setContentsMargins(16, 8, 8, 8);
    m_title = new QLabel(title);
    m_title->setObjectName(namePrefix + u"TitleLabel"_s);
    m_title->setProperty("role", u"appBarTitle"_s);
    barLayout->addWidget(m_title);
    barLayout->addStretch();
    // Every tab's action buttons share this one layout; their visibility decides which show.
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(8);
    barLayout->addLayout(m_actions);
    barLayout->addSpacing(8);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(namePrefix + u"TabWidget"_s);
    m_tabs->tabBar()->setUsesScrollButtons(true);
    m_tabs->tabBar()->setExpanding(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(m_tabs, 1);

    connect(m_tabs, &QTabWidget::currentChanged, this, &TabbedScreen::onTabChanged);
    // A theme change repaints the floating buttons' icons.
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this,
            &TabbedScreen::styleFloatingButtons);
}

ScreenTab &ScreenTab::withRefresh(const QString &objectName, std::function<QCoro::Task<bool>()> run)
{
    return withAction(ScreenAction{u"새로고침"_s, objectName, std::move(run)});
}

ScreenTab &ScreenTab::withExport(const QString &objectName, std::function<ExportSheet()> sheet)
{
    // The sheet is built at click time, so it holds the rows and the search in force then; page is
    // captured as it was when withExport was called.
    return withAction(ScreenAction{u"엑셀 내보내기"_s, objectName,
                                   [sheet = std::move(sheet), parent = page] {
                                       return exportToSpreadsheet(parent, sheet());
                                   }});
}

ScreenTab &ScreenTab::withAction(ScreenAction action)
{
    // Returning *this lets calls chain on one ScreenTab.
    actions.append(std::move(action));
    return *this;
}

ScreenTab &ScreenTab::withAdd(const QString &text, const QString &objectName,
                              std::function<void()> onAddClicked)
{
    // An empty text means the tab gets no floating button; addTab checks for it.
    addText = text;
    addObjectName = objectName;
    onAdd = std::move(onAddClicked);
    return *this;
}

int TabbedScreen::addTab(ScreenTab tab)
{
    TabParts parts;
    // The buttons are created hidden; onTabChanged shows the current tab's.
    for (const ScreenAction &action : tab.actions) {
        QPushButton *button = makeActionButton(action, tab.owner);
        m_actions->addWidget(button);
        parts.actions.append(button);
    }
    if (!tab.addText.isEmpty())
        parts.floating = makeFloatingButton(tab);
    // Appended before the tab is added, so m_parts already lines up with the tab indexes when
    // addTab fires currentChanged for the first tab.
    m_parts.append(parts);
    // Adding the first tab selects it, which already shows its parts.
    const int index = m_tabs->addTab(tab.page, tab.label);
    // A later tab leaves the current index as it is, so this call hides that tab's new buttons.
    onTabChanged();
    return index;
}

QPushButton *TabbedScreen::floatingButton() const
{
    const int index = m_tabs->currentIndex();
    // No current tab, or an index without parts, gives no button.
    return index >= 0 && index < m_parts.size() ? m_parts.at(index).floating : nullptr;
}

QPushButton *TabbedScreen::makeActionButton(const ScreenAction &action, QObject *owner)
{
    auto *button = new QPushButton(action.text);
    button->setObjectName(action.objectName);
    button->setProperty("variant", action.variant);
    button->hide();
    // Copies of the function and a guarded owner go into the lambda: an owner that was given but
    // is gone turns the click into nothing, while a null owner never blocks it.
    auto run = action.run;
    QPointer<QObject> guardOwner(owner);
    const bool owned = owner != nullptr;
    connect(button, &QPushButton::clicked, this, [button, run, guardOwner, owned] {
        if (!run || (owned && !guardOwner))
            return;
        // Disabled while the task runs so repeated clicks cannot start it twice; the callback
        // passed to runFor enables it again whatever the bool.
        button->setEnabled(false);
        QPointer<QPushButton> guard(button);
        runFor(button, run(), [guard](bool) { guard->setEnabled(true); });
    });
    return button;
}

QPushButton *TabbedScreen::makeFloatingButton(const ScreenTab &tab)
{
    // Parented to the screen rather than to a layout, so it floats over the tabs and
    // placeFloatingButton sets its position.
    auto *button = new QPushButton(tab.addText, this);
    button->setObjectName(tab.addObjectName);
    button->setProperty("variant", u"extendedFab"_s);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(24, 24));
    button->setIcon(
        svgIcon(u":/icons/add.svg"_s, colorScheme(ThemeMode::instance().mode()).onPrimary));
    auto *shadow = new QGraphicsDropShadowEffect(button);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 80));
    button->setGraphicsEffect(shadow);
    button->hide();
    if (tab.onAdd) {
        QPointer<QObject> owner(tab.owner);
        const bool owned = tab.owner != nullptr;
        connect(button, &QPushButton::clicked, this, [onAdd = tab.onAdd, owner, owned] {
            // With no owner the callback always runs; with one it runs only while that owner
            // exists.
            if (!owned || owner)
                onAdd();
        });
    }
    return button;
}

void TabbedScreen::styleFloatingButtons()
{
    // The label's colour comes from the theme; the icon is painted, so it follows by hand.
    const QIcon icon =
        svgIcon(u":/icons/add.svg"_s, colorScheme(ThemeMode::instance().mode()).onPrimary);
    for (const TabParts &parts : std::as_const(m_parts)) {
        if (parts.floating)
            parts.floating->setIcon(icon);
    }
}

void TabbedScreen::onTabChanged()
{
    const int current = m_tabs->currentIndex();
    // Each tab's buttons are shown only for the current tab and hidden for every other tab.
    for (int i = 0; i < m_parts.size(); ++i) {
        const bool shown = i == current;
        for (QPushButton *button : std::as_const(m_parts.at(i).actions))
            button->setVisible(shown);
        if (m_parts.at(i).floating)
            m_parts.at(i).floating->setVisible(shown);
    }
    placeFloatingButton();
}

void TabbedScreen::placeFloatingButton()
{
    QPushButton *button = floatingButton();
    if (!button)
        return;
    // Sized to its text and icon first, so the corner position uses its real size; raise keeps it
    // above the tab widget, which is added to the layout earlier.
    button->adjustSize();
    button->move(width() - button->width() - floatingMargin,
                 height() - button->height() - floatingMargin);
    button->raise();
}

void TabbedScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFloatingButton();
}
