/*
 * End-to-end test of the company screen through its widgets. Each test opens the screen with the
 * clock fixed on a Monday at 10:00, switches to the holiday tab, and works the holiday dialog,
 * date picker and confirm dialog by clicking named child widgets. Results are checked in three
 * places: the visible holiday cards, the opening-status monitor found in the Registry, and the
 * holidays table read through psql. The second test empties the table while a dialog is open, to
 * cover the not-found path.
 */
#include "company_backend.h"
#include "screens/company/holiday/company_holiday_card.h"
#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "kit/widgets/confirm_dialog.h"
#include "kit/widgets/date_picker.h"
#include "screens/company/opening/controller/company_opening_controller.h"
#include "screens/company/company_screen.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "company_screen_setup.h"
#include "gui_support.h"
#include "test_window.h"
#include "ui/snackbar_presenter.h"
#include "utils/clock.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// A user adds, moves and deletes a holiday on the company screen; the monitor follows at once.
class CompanyScreenFlowTest : public QObject
{
    Q_OBJECT

private:
    CompanyBackend m_backend;
    std::unique_ptr<TestWindow> m_window;

    // Gives null when the current page is not a CompanyScreen; the helpers below rely on init
    // having opened one.
    QWidget *screen() const { return qobject_cast<CompanyScreen *>(Navigator::instance().currentPage()); }
    CompanyOpeningController *monitor() const { return Registry::instance().find<CompanyOpeningController>(); }

    // Filters by visibility, so only cards shown on the screen count, not hidden children.
    QList<CompanyHolidayCard *> cards() const
    {
        QList<CompanyHolidayCard *> out;
        for (auto *card : screen()->findChildren<CompanyHolidayCard *>())
            if (card->isVisibleTo(screen()))
                out << card;
        return out;
    }

    void pickDate(const QDate &expectedStart, const QDate &date)
    {
        auto *edit = TestGui::inDialogAs<QLineEdit>(u"holidayDateLineEdit"_s);
        QVERIFY(edit);
        // A click 20 pixels into the line edit, at mid height, opens the date picker as the
        // current dialog.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, edit->height() / 2));
        auto *picker = qobject_cast<DatePicker *>(Navigator::instance().currentDialog());
        QVERIFY(picker);
        // The picker opens on today's date for a new holiday and on the stored date when editing.
        QCOMPARE(picker->calendar()->selectedDate(), expectedStart);
        picker->calendar()->setSelectedDate(date);
        QTest::mouseClick(picker->findChild<QPushButton *>(u"datePickerConfirmButton"_s), Qt::LeftButton);
        // Waits for the confirmed date to come back into the field as yyyy-MM-dd.
        QTRY_COMPARE(edit->text(), date.toString(u"yyyy-MM-dd"_s));
    }

    QString statusText() const
    {
        return screen()->findChild<QLabel *>(u"openingStatusLabel"_s)->text();
    }

private Q_SLOTS:
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        m_window = std::make_unique<TestWindow>(QSize(1100, 720));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    void init()
    {
        m_backend.clearHolidays();
        openCompanyScreen(QDateTime(QDate(2025, 3, 3), QTime(10, 0))); // a Monday morning
        QTRY_VERIFY(!Overlay::isShowing());
    }

    void cleanup()
    {
        // Unfixes the clock so the fixed time does not carry into the next test.
        Clock::reset();
        // Close what a test left open before the next one replaces the page.
        TestGui::closeDialogs();
    }

    void addMoveAndDeleteAHoliday()
    {
        // With no holiday, the status at 10:00 on the fixed Monday is the open text.
        QCOMPARE(statusText(), u" 영업중 "_s);
        auto *tabs = screen()->findChild<QTabWidget *>(u"companyTabWidget"_s);
        // Clicks the centre of tab index 1, the tab whose add and refresh buttons the tests use
        // next.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());

        // Add a holiday for today: the status turns at once, without waiting for the minute.
        QTest::mouseClick(screen()->findChild<QPushButton *>(u"holidayAddButton"_s), Qt::LeftButton);
        pickDate(QDate(2025, 3, 3), QDate(2025, 3, 3));
        // Typed as a whole: key clicks carry Latin-1 only.
        TestGui::inDialogAs<QLineEdit>(u"holidayContentLineEdit"_s)->insert(u"임시휴무"_s);
        // Set up just before the first submit, so it counts only this flow's snackbars.
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        QTest::mouseClick(TestGui::inDialogAs<QPushButton>(u"holidaySubmitButton"_s), Qt::LeftButton);
        QTRY_COMPARE(cards().size(), 1);
        QTRY_VERIFY(!Overlay::isShowing());
        QCOMPARE(Navigator::instance().dialogCount(), 0);
        QCOMPARE(snacks.count(), 1);
        QCOMPARE(snacks.last().at(1).toString(), u"성공적으로 등록했습니다."_s);
        QVERIFY(!monitor()->isOpen.value());
        QCOMPARE(statusText(), u" 영업종료 "_s);
        // The first opening-list entry is today's, now showing the holiday's content.
        QCOMPARE(monitor()->openingList.value().first().content, u"임시휴무 휴무"_s);
        QCOMPARE(m_backend.sql(u"select date || '|' || content from public.holidays"_s), u"2025-03-03|임시휴무"_s);

        // Move it to tomorrow: the picker opens on the stored date; today is open again.
        QTest::mouseClick(cards().first(), Qt::LeftButton);
        QCOMPARE(TestGui::inDialogAs<QLabel>(u"holidayDialogTitleLabel"_s)->text(), u"휴무일 수정"_s);
        pickDate(QDate(2025, 3, 3), QDate(2025, 3, 4));
        QTest::mouseClick(TestGui::inDialogAs<QPushButton>(u"holidaySubmitButton"_s), Qt::LeftButton);
        QTRY_VERIFY(monitor()->isOpen.value());
        QTRY_VERIFY(!Overlay::isShowing());
        QCOMPARE(snacks.last().at(1).toString(), u"성공적으로 수정했습니다."_s);
        QCOMPARE(statusText(), u" 영업중 "_s);
        // After the move, today is open again and the holiday shows on the second entry, tomorrow.
        QCOMPARE(monitor()->openingList.value().at(1).content, u"임시휴무 휴무"_s);
        QCOMPARE(m_backend.sql(u"select date from public.holidays"_s), u"2025-03-04"_s);

        // Delete it after "예"; the card goes after the refetch.
        QTest::mouseClick(cards().first(), Qt::LeftButton);
        // Pre-answers the confirm dialog with yes, so the delete goes ahead without a prompt.
        ConfirmDialog::setNextAnswer(true);
        QTest::mouseClick(TestGui::inDialogAs<QPushButton>(u"holidayDeleteButton"_s), Qt::LeftButton);
        QTRY_COMPARE(cards().size(), 0);
        QTRY_VERIFY(!Overlay::isShowing());
        QCOMPARE(snacks.last().at(1).toString(), u"성공적으로 삭제했습니다."_s);
        QVERIFY(screen()->findChild<QLabel *>(u"holidayEmptyLabel"_s)->isVisible());
        // Tomorrow's entry falls back to the regular-hours text.
        QCOMPARE(monitor()->openingList.value().at(1).content, companyOpening::regularHoursText());
        QCOMPARE(m_backend.sql(u"select count(*) from public.holidays"_s), u"0"_s);
    }

    void vanishedHolidayKeepsTheDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("change") << u"holidaySubmitButton"_s;
        QTest::newRow("delete") << u"holidayDeleteButton"_s;
    }

    // Removed by a colleague while the dialog was open: the not-found message, the dialog and
    // what was typed stay.
    void vanishedHolidayKeepsTheDialog()
    {
        QFETCH(QString, button);
        // Written behind the screen's back; the refresh click below makes it appear as a card.
        m_backend.insertRow(u"2025-03-05"_s, u"창립기념일"_s);
        auto *tabs = screen()->findChild<QTabWidget *>(u"companyTabWidget"_s);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        QTest::mouseClick(screen()->findChild<QPushButton *>(u"holidayRefreshButton"_s), Qt::LeftButton);
        QTRY_COMPARE(cards().size(), 1);
        QTRY_VERIFY(!Overlay::isShowing());

        QTest::mouseClick(cards().first(), Qt::LeftButton);
        auto *content = TestGui::inDialogAs<QLineEdit>(u"holidayContentLineEdit"_s);
        QVERIFY(content);
        content->selectAll();
        content->insert(u"대체휴일"_s);
        // The row disappears while the dialog holds its stale record.
        m_backend.clearHolidays();
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        // Only the delete path asks for confirmation.
        if (button == u"holidayDeleteButton"_s)
            ConfirmDialog::setNextAnswer(true);
        QTest::mouseClick(TestGui::inDialogAs<QPushButton>(button), Qt::LeftButton);
        QTRY_VERIFY(!Overlay::isShowing());
        QCOMPARE(snacks.count(), 1);
        QCOMPARE(snacks.last().at(0).toString(), u"휴무일"_s);
        QCOMPARE(snacks.last().at(1).toString(), u"존재하지않는 휴무일입니다."_s);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        // What was typed survives the failed write.
        QCOMPARE(TestGui::inDialogAs<QLineEdit>(u"holidayContentLineEdit"_s)->text(), u"대체휴일"_s);
        QCOMPARE(m_backend.sql(u"select count(*) from public.holidays"_s), u"0"_s);
    }

    void cleanupTestCase()
    {
        // Clears the table after the run when a window was made, then releases the window.
        if (m_window)
            m_backend.clearHolidays();
        m_window.reset();
    }
};

QTEST_MAIN(CompanyScreenFlowTest)
#include "tst_company_screen_flow.moc"
