/*
 * Exercises CompanyScreen with no backend. It covers the three tabs, the title that does not
 * change, the holiday refresh and add buttons that show only on the holiday tab, and the loading
 * overlay a refresh raises. init opens the screen through openCompanyScreen with the clock fixed
 * at 2025-03-03 10:00, then waits for the overlay of the first fetch to close. cleanup resets the
 * clock and closes dialogs. The helpers look the screen up again from the navigator on every call,
 * because init replaces the page before each test.
 */
#include "screens/company/holiday/company_holiday_alert_dialog.h"
#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "screens/company/opening/controller/company_opening_controller.h"
#include "screens/company/company_screen.h"
#include "kit/widgets/loading_overlay.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/state/text_field_state.h"
#include "company_screen_setup.h"
#include "gui_support.h"
#include "test_window.h"
#include "utils/clock.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// The company screen's tabs, title, actions and floating button, without a backend.
class CompanyScreenTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestWindow> m_window;

    QWidget *screen() const { return qobject_cast<CompanyScreen *>(Navigator::instance().currentPage()); }
    QTabWidget *tabs() const { return screen()->findChild<QTabWidget *>(u"companyTabWidget"_s); }
    // False when the widget is missing or hidden.
    bool shows(const QString &name) const
    {
        auto *w = screen()->findChild<QWidget *>(name);
        return w && w->isVisible();
    }

    // Clicks the centre of the tab on the bar, as a user would, and checks that the tab actually
    // changed.
    void chooseTab(int index)
    {
        QTabBar *bar = tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(tabs()->currentIndex(), index);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_window = std::make_unique<TestWindow>(QSize(1100, 720));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    void init()
    {
        openCompanyScreen(QDateTime(QDate(2025, 3, 3), QTime(10, 0)));
        QTRY_VERIFY(!Overlay::isShowing());
    }

    void cleanup()
    {
        Clock::reset();
        // Close what a test left open before the next one replaces the page.
        TestGui::closeDialogs();
    }

    // Right after opening, both controllers are alive and tab 0 is current. At the fixed time the
    // status label reads " 영업중 ", with a space padded on each side.
    void createsBothControllersOnTheFirstTab()
    {
        QVERIFY(Registry::instance().isAlive<CompanyHolidayController>());
        QVERIFY(Registry::instance().isAlive<CompanyOpeningController>());
        QCOMPARE(tabs()->currentIndex(), 0);
        QStringList labels;
        for (int i = 0; i < tabs()->count(); ++i)
            labels << tabs()->tabText(i);
        QCOMPARE(labels, (QStringList{u"영업시간"_s, u"휴무일"_s, u"회사정보"_s}));
        auto *status = screen()->findChild<QLabel *>(u"openingStatusLabel"_s);
        QVERIFY(status->isVisible());
        QCOMPARE(status->text(), u" 영업중 "_s);
    }

    void titleStaysAndHolidayActionsFollowTheTab()
    {
        auto *title = screen()->findChild<QLabel *>(u"companyTitleLabel"_s);
        // This order enters the holiday tab from tab 0 and from tab 2, and leaves it both ways.
        const QList<int> order{0, 1, 2, 1, 0, 1};
        for (int index : order) {
            chooseTab(index);
            QCOMPARE(title->text(), u"영업시간"_s);
            const bool holidayTab = index == 1;
            // QTRY allows the buttons to appear or hide a little after the tab switch.
            QTRY_COMPARE(shows(u"holidayRefreshButton"_s), holidayTab);
            QTRY_COMPARE(shows(u"holidayAddButton"_s), holidayTab);
        }
        QCOMPARE(screen()->findChild<QPushButton *>(u"holidayRefreshButton"_s)->text(), u"새로고침"_s);
        QCOMPARE(screen()->findChild<QPushButton *>(u"holidayAddButton"_s)->text(), u"휴무일"_s);
    }

    void floatingButtonOpensAnEmptyAddDialog()
    {
        chooseTab(1);
        auto *controller = Registry::instance().find<CompanyHolidayController>();
        // Loads a row first, so the check below shows that the add button clears the form.
        controller->fetchHoliday({{u"id"_s, 4}, {u"date"_s, u"2025-01-01"_s}, {u"content"_s, u"신정"_s}});
        QTest::mouseClick(screen()->findChild<QPushButton *>(u"holidayAddButton"_s), Qt::LeftButton);
        auto *dialog = qobject_cast<CompanyHolidayAlertDialog *>(Navigator::instance().currentDialog());
        QVERIFY(dialog);
        QVERIFY(!dialog->isEditing());
        QVERIFY(controller->holiday.value().isEmpty());
        QCOMPARE(controller->dateInput->text.value(), QString());
        QCOMPARE(controller->contentInput->text.value(), QString());
        // The floating button stays inside the window, at its lower right.
        auto *button = screen()->findChild<QPushButton *>(u"holidayAddButton"_s);
        const QRect r(button->mapTo(screen(), QPoint()), button->size());
        QVERIFY(screen()->rect().contains(r));
        // The button lies fully inside the screen, with its right and bottom edges within 40 px of
        // the screen's.
        QVERIFY(r.right() > screen()->width() - 40 && r.bottom() > screen()->height() - 40);
    }

    void refreshFetchesAgain()
    {
        chooseTab(1);
        auto *controller = Registry::instance().find<CompanyHolidayController>();
        controller->fetchHoliday({{u"id"_s, 4}, {u"date"_s, u"2025-01-01"_s}, {u"content"_s, u"신정"_s}});
        QStringList overlayTexts;
        // Records the overlay text each time the overlay starts showing. The refresh must show
        // exactly one overlay, with the fetch text.
        auto watch = connect(m_window->host()->overlay(), &LoadingOverlay::showingChanged, this,
                             [&](bool showing) { if (showing) overlayTexts << Overlay::text(); });
        QTest::mouseClick(screen()->findChild<QPushButton *>(u"holidayRefreshButton"_s), Qt::LeftButton);
        QTRY_VERIFY(!Overlay::isShowing());
        QCOMPARE(overlayTexts, QStringList{u"휴무일 데이터 가져오기..."_s});
        // Disconnects before the lambda's captured local list goes out of scope.
        disconnect(watch);
    }

    void cleanupTestCase()
    {
        m_window.reset();
    }
};

QTEST_MAIN(CompanyScreenTest)
#include "tst_company_screen.moc"
