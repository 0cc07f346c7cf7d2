/*
 * Checks TabbedScreen with three tabs built in init: a title that stays put while tabs switch,
 * per-tab refresh and add buttons shown only while their tab is current, a floating button held to
 * the lower right corner, a refresh button disabled until its task ends, and actions that do
 * nothing once their owner object is gone. m_gate holds the refresh task open until the test opens
 * it, and m_refreshes and m_adds count how often the callbacks ran. cleanup opens the gate before
 * destroying the screen, so no task is left waiting into the next test.
 */
#include "gate.h"

#include "kit/widgets/tabbed_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// A screen of three tabs: the first without anything, the second with a refresh action and a
// floating button bound to an owner, the third with a floating button only.
class TestTabbedScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TabbedScreen> m_screen;
    // Passed as the second tab's owner; ownerGoneLeavesActionsInert destroys it to make that tab's
    // actions do nothing.
    std::unique_ptr<QObject> m_owner;
    Gate m_gate;
    int m_refreshes = 0;
    int m_adds = 0;

    QPushButton *button(const QString &name) const
    {
        return m_screen->findChild<QPushButton *>(name);
    }
    bool shows(const QString &name) const
    {
        QPushButton *b = button(name);
        return b && b->isVisible();
    }

private Q_SLOTS:
    void init()
    {
        m_refreshes = m_adds = 0;
        m_owner = std::make_unique<QObject>();
        m_screen = std::make_unique<TabbedScreen>(u"거래처"_s, u"partner"_s);
        QObject *owner = m_owner.get();
        // The first tab has neither refresh nor add, so with it current there is no floating
        // button.
        m_screen->addTab(ScreenTab(u"회원"_s, new QLabel(u"준비중입니다"_s)));
        // The third ScreenTab argument binds this tab's actions to owner. The refresh callback
        // returns what m_gate.wait(true) gives, the task the button waits on.
        m_screen->addTab(ScreenTab(u"비회원"_s, new QWidget, owner)
                             .withRefresh(u"guestRefreshButton"_s,
                                          [this] {
                                              ++m_refreshes;
                                              return m_gate.wait(true);
                                          })
                             .withAdd(u"비회원"_s, u"guestAddButton"_s, [this] { ++m_adds; }));
        // Built without an owner, so its add action does not depend on m_owner.
        m_screen->addTab(ScreenTab(u"공장"_s, new QWidget)
                             .withAdd(u"공장"_s, u"supplierAddButton"_s, [this] { ++m_adds; }));
        m_screen->resize(900, 600);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    }

    void cleanup()
    {
        // Opening first lets a pending refresh end before the screen goes.
        m_gate.open();
        m_screen.reset();
    }

    void titleStaysAndPartsFollowTheTab()
    {
        QLabel *title = m_screen->titleLabel();
        QCOMPARE(title->objectName(), u"partnerTitleLabel"_s);
        const QPoint titleAt = title->mapTo(m_screen.get(), QPoint());
        const QRect tabsAt = m_screen->tabWidget()->geometry();
        // Visits every tab and comes back, so each button is checked both appearing and
        // disappearing.
        for (int index : {0, 1, 2, 1, 0}) {
            QTabBar *bar = m_screen->tabWidget()->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
            QCOMPARE(m_screen->tabWidget()->currentIndex(), index);
            QCOMPARE(title->text(), u"거래처"_s);
            QCOMPARE(title->mapTo(m_screen.get(), QPoint()), titleAt);
            QCOMPARE(m_screen->tabWidget()->geometry(), tabsAt);
            QCOMPARE(shows(u"guestRefreshButton"_s), index == 1);
            QCOMPARE(shows(u"guestAddButton"_s), index == 1);
            QCOMPARE(shows(u"supplierAddButton"_s), index == 2);
            // floatingButton is null on the first tab and present on the two tabs that have an add
            // action.
            QCOMPARE(m_screen->floatingButton() != nullptr, index != 0);
        }
    }

    void floatingButtonSitsAtTheLowerRightAndRuns()
    {
        m_screen->tabWidget()->setCurrentIndex(2);
        QPushButton *fab = m_screen->floatingButton();
        QCOMPARE(fab->text(), u"공장"_s);
        QCOMPARE(fab->property("variant").toString(), u"extendedFab"_s);
        const QRect r = fab->geometry();
        // right() is width - 1 for a widget reaching the edge, so the button ends floatingMargin
        // pixels inside the right and bottom edges.
        QCOMPARE(r.right(), m_screen->width() - 1 - TabbedScreen::floatingMargin);
        QCOMPARE(r.bottom(), m_screen->height() - 1 - TabbedScreen::floatingMargin);
        m_screen->resize(700, 500);
        // QTRY because the button is moved only after the resize has been handled.
        QTRY_COMPARE(fab->geometry().bottom(), 500 - 1 - TabbedScreen::floatingMargin);
        QTest::mouseClick(fab, Qt::LeftButton);
        QCOMPARE(m_adds, 1);
    }

    void actionIsDisabledUntilItsTaskEnds()
    {
        m_screen->tabWidget()->setCurrentIndex(1);
        QPushButton *refresh = button(u"guestRefreshButton"_s);
        QCOMPARE(refresh->text(), u"새로고침"_s);
        QTest::mouseClick(refresh, Qt::LeftButton);
        QCOMPARE(m_refreshes, 1);
        // Still disabled right after the click, because the gate keeps the task running.
        QVERIFY(!refresh->isEnabled());
        m_gate.open();
        QTRY_VERIFY(refresh->isEnabled());
    }

    void ownerGoneLeavesActionsInert()
    {
        m_screen->tabWidget()->setCurrentIndex(1);
        // The owner goes while its buttons are still shown and clickable.
        m_owner.reset();
        QTest::mouseClick(button(u"guestRefreshButton"_s), Qt::LeftButton);
        QTest::mouseClick(button(u"guestAddButton"_s), Qt::LeftButton);
        QCOMPARE(m_refreshes, 0);
        QCOMPARE(m_adds, 0);
    }

    void screenGoneWhileItsActionRuns()
    {
        m_screen->tabWidget()->setCurrentIndex(1);
        QTest::mouseClick(button(u"guestRefreshButton"_s), Qt::LeftButton);
        // The screen is destroyed while its refresh waits on the gate; the task is still expected
        // to end once the gate opens.
        m_screen.reset();
        m_gate.open();
        QTRY_COMPARE(m_gate.ends, 1);
    }
};

QTEST_MAIN(TestTabbedScreen)
#include "tst_tabbed_screen.moc"
