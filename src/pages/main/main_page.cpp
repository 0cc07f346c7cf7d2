/*
 * Builds the main page as a row: the navigation rail, a vertical divider and a screen area that
 * holds one destination screen at a time. The screen follows the controller's selectedIndex. A
 * notifier on that property calls rebuildScreen, which swaps the old screen for one freshly built
 * by buildMainScreen and then emits screenRebuilt with the index.
 */
#include "pages/main/main_page.h"

#include "kit/state/registry.h"
#include "pages/main/main_controller.h"
#include "pages/main/main_destination.h"
#include "pages/main/main_navigation_rail.h"
#include "pages/main/main_screens.h"
#include "ui/divider.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MainPage::MainPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"mainPage"_s);
    m_controller = Registry::instance().find<MainController>();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_rail = new MainNavigationRail(mainDestinations(), this);
    layout->addWidget(m_rail);
    layout->addWidget(new Divider(Qt::Vertical, 0, this));

    m_screenArea = new QWidget(this);
    m_screenArea->setObjectName(u"mainScreenArea"_s);
    m_screenLayout = new QVBoxLayout(m_screenArea);
    m_screenLayout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the screen area all the width the rail and the divider leave over.
    layout->addWidget(m_screenArea, 1);

    // The notifier lives in m_notifier, so the callback lasts only as long as the page. The direct
    // call below fills the area for the current index, because the notifier fires only on later
    // changes.
    m_notifier = m_controller->selectedIndex.addNotifier([this] { rebuildScreen(); });
    rebuildScreen();
}

void MainPage::rebuildScreen()
{
    // The screen that is left goes; the chosen one starts afresh.
    if (m_screen) {
        m_screenLayout->removeWidget(m_screen);
        m_screen->hide();
        // The old screen is removed and hidden at once so the new one takes the area; its deletion
        // waits for the event loop.
        m_screen->deleteLater();
    }
    const int index = m_controller->selectedIndex.value();
    m_screen = buildMainScreen(index);
    m_screenLayout->addWidget(m_screen);
    m_screen->show();
    Q_EMIT screenRebuilt(index);
}
