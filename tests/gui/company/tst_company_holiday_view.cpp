/*
 * Drives the company holiday tab, its add and edit dialog and the date picker through real clicks,
 * with no backend, so every server call fails. Before each test, init fixes the clock at
 * 2025-03-05 10:00 and resets the registry. It then puts a fresh CompanyHolidayController behind a
 * new CompanyHolidayTab and waits for the overlay of the failed first fetch to close. Tests then
 * set holidayList or the controller's inputs directly and check what the cards, dialog and picker
 * show. cleanup restores the clock and closes any dialog left open, and one window is shared by
 * all tests until cleanupTestCase.
 */
#include "screens/company/holiday/company_holiday_alert_dialog.h"
#include "screens/company/holiday/company_holiday_card.h"
#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "kit/widgets/date_picker.h"
#include "screens/company/holiday/company_holiday_tab.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/state/text_field_state.h"
#include "gui_support.h"
#include "test_window.h"
#include "xlsx_reader.h"
#include "kit/widgets/list_export.h"
#include "ui/snackbar_presenter.h"
#include "utils/clock.h"

#include <QCalendarWidget>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The holiday list and the holiday dialog with its date picker, without a backend.
class CompanyHolidayViewTest : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and kept for every test.
    std::unique_ptr<TestWindow> m_window;
    // Taken from the registry after each lazyPut; the test never owns it.
    CompanyHolidayController *m_controller = nullptr;

    // Keeps only cards visible in the host, then sorts them by their top edge in host coordinates.
    // Index 0 is therefore the top card, whatever order findChildren returns.
    QList<CompanyHolidayCard *> cards() const
    {
        QList<CompanyHolidayCard *> out;
        for (auto *card : m_window->host()->findChildren<CompanyHolidayCard *>())
            if (card->isVisibleTo(m_window->host()))
                out << card;
        std::sort(out.begin(), out.end(), [this](QWidget *a, QWidget *b) {
            return a->mapTo(m_window->host(), QPoint()).y() < b->mapTo(m_window->host(), QPoint()).y();
        });
        return out;
    }

    // Returns null when open did not leave a CompanyHolidayAlertDialog as the current dialog. It
    // waits for exposure only when a dialog did open.
    CompanyHolidayAlertDialog *openDialog()
    {
        CompanyHolidayAlertDialog::open();
        auto *dialog = qobject_cast<CompanyHolidayAlertDialog *>(Navigator::instance().currentDialog());
        if (dialog)
            QTest::qWaitForWindowExposed(m_window->host());
        return dialog;
    }

    // Clicks the date field and gives the picker that opened.
    DatePicker *openPicker()
    {
        auto *edit = TestGui::inDialogAs<QLineEdit>(u"holidayDateLineEdit"_s);
        if (!edit)
            return nullptr;
        // Returns null if the field is missing, or if the click did not leave a DatePicker as the
        // current dialog.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, edit->height() / 2));
        return qobject_cast<DatePicker *>(Navigator::instance().currentDialog());
    }

    // An invalid QVariant leaves the key out, so row(5, date, QVariant()) has no content key at
    // all. QVariant::fromValue(nullptr) is valid, so it stores the key with a null value.
    static QVariantMap row(int id, const QVariant &date, const QVariant &content)
    {
        QVariantMap map{{u"id"_s, id}};
        if (date.isValid())
            map.insert(u"date"_s, date);
        if (content.isValid())
            map.insert(u"content"_s, content);
        return map;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_window = std::make_unique<TestWindow>(QSize(1000, 700));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    void init()
    {
        // Set before the tab is built, so the cards judge past and today against 2025-03-05.
        Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        // reset followed by lazyPut gives each test a controller with no list or input left from
        // the test before.
        Registry::instance().reset();
        Registry::instance().lazyPut<CompanyHolidayController>();
        Navigator::instance().replaceAll([] { return new CompanyHolidayTab; });
        m_controller = Registry::instance().find<CompanyHolidayController>();
        // No backend: the first fetch fails and leaves the list empty.
        QTRY_VERIFY(!Overlay::isShowing());
    }

    void cleanup()
    {
        Clock::reset();
        // Close what a test left open before the next one replaces the page.
        TestGui::closeDialogs();
    }

    // The label and the card count follow holidayList both ways: one row hides the label, and an
    // empty list brings it back with no cards.
    void emptyListSaysSo()
    {
        auto *empty = m_window->host()->findChild<QLabel *>(u"holidayEmptyLabel"_s);
        QVERIFY(empty);
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), u"데이터가 없습니다."_s);
        m_controller->holidayList = {row(1, u"2025-03-06"_s, u"x"_s)};
        QVERIFY(!empty->isVisible());
        QCOMPARE(cards().size(), 1);
        m_controller->holidayList = QList<QVariantMap>();
        QVERIFY(empty->isVisible());
        QCOMPARE(cards().size(), 0);
    }

    void cardsShowRowsAsStoredAndDimThePast()
    {
        // The rows cover a future date, today, a past date whose content is markup, a null date,
        // and a date not in yyyy-MM-dd form with no content key.
        m_controller->holidayList = {
            row(1, u"2025-03-06"_s, u"내일"_s),
            row(2, u"2025-03-05"_s, u"오늘"_s),
            row(3, u"2025-03-04"_s, u"<b>어제</b>"_s),
            row(4, QVariant::fromValue(nullptr), u"날짜 없음"_s),
            row(5, u"2025/03/01"_s, QVariant()),
        };
        const auto shown = cards();
        QCOMPARE(shown.size(), 5);
        const QStringList titles{u"내일"_s, u"오늘"_s, u"<b>어제</b>"_s, u"날짜 없음"_s, QString()};
        const QStringList dates{u"2025-03-06"_s, u"2025-03-05"_s, u"2025-03-04"_s, QString(), u"2025/03/01"_s};
        // Only 2025-03-04 lies before the fixed day. Today, the null date and the unreadable
        // "2025/03/01" are neither struck through nor faded.
        const QList<bool> past{false, false, true, false, false};
        for (int i = 0; i < shown.size(); ++i) {
            auto *title = shown[i]->findChild<QLabel *>(u"holidayTitleLabel"_s);
            auto *date = shown[i]->findChild<QLabel *>(u"holidayDateLabel"_s);
            QCOMPARE(title->text(), titles[i]);
            QCOMPARE(date->text(), dates[i]);
            // As stored, never as markup.
            QCOMPARE(title->textFormat(), Qt::PlainText);
            QCOMPARE(date->textFormat(), Qt::PlainText);
            QCOMPARE(title->font().strikeOut(), past[i]);
            auto *effect = qobject_cast<QGraphicsOpacityEffect *>(shown[i]->graphicsEffect());
            QCOMPARE(effect != nullptr, past[i]);
            if (effect)
                QCOMPARE(effect->opacity(), 0.38);
            // Each card is at most 300 px wide.
            QVERIFY(shown[i]->width() <= 300);
        }
        // Centred in the tab.
        const QRect geometry(shown[0]->mapTo(m_window->host(), QPoint()), shown[0]->size());
        // The top card's centre must be within 20 px of the host's horizontal centre.
        QVERIFY(qAbs(geometry.center().x() - m_window->host()->width() / 2) <= 20);
    }

    // Left running over midnight, today's holiday turns past without a new fetch.
    void todayTurnsPastAtMidnight()
    {
        // The clock is 200 ms before midnight, and the tab is rebuilt so it starts at this time.
        Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(23, 59, 59, 800)));
        Navigator::instance().replaceAll([] { return new CompanyHolidayTab; });
        m_controller = Registry::instance().find<CompanyHolidayController>();
        QTRY_VERIFY(!Overlay::isShowing());
        m_controller->holidayList = {row(1, u"2025-03-05"_s, u"오늘"_s), row(2, u"2025-03-06"_s, u"내일"_s)};
        QCOMPARE(cards().size(), 2);
        QVERIFY(!cards().at(0)->isPast());

        // The clock jumps past midnight with no fetch, so QTRY waits for the card to notice the
        // new day by itself. The 2025-03-05 card becomes past, and the 2025-03-06 card is now
        // today, so it is not.
        Clock::setFixed(QDateTime(QDate(2025, 3, 6), QTime(0, 0, 0, 100)));
        QTRY_VERIFY(cards().size() == 2 && cards().at(0)->isPast());
        QVERIFY(!cards().at(1)->isPast());
        auto *title = cards().at(0)->findChild<QLabel *>(u"holidayTitleLabel"_s);
        QVERIFY(title->font().strikeOut());
    }

    // The cards go out as 날짜/내용 rows in their order: a readable date as a real date, anything
    // else as the text the card shows, line breaks kept.
    void exportsTheCardsAsRows()
    {
        // Covers a two-line content, a slash date, a content that looks like a formula, and a null
        // date.
        m_controller->holidayList = {
            row(1, u"2025-03-06"_s, u"설 연휴\n대체휴일"_s),
            row(2, u"2025/03/01"_s, u"=1+1"_s),
            row(3, QVariant::fromValue(nullptr), u"날짜 없음"_s),
        };
        auto *tab = qobject_cast<CompanyHolidayTab *>(Navigator::instance().currentPage());
        QVERIFY(tab);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"휴무일.xlsx"_s);
        // Presets the save dialog's answer, so the export writes to the temporary path without
        // asking anyone.
        ExportSaveDialog::setNextAnswer(path);
        // Blocks until the export coroutine finishes, and requires it to report success.
        QVERIFY(QCoro::waitFor(exportToSpreadsheet(tab, tab->exportSheet())));
        const QJsonArray book = readXlsx(path);
        // Two sheets: the holiday rows first, then the 조건 sheet.
        QCOMPARE(book.size(), 2);
        QCOMPARE(book.at(0).toObject().value(u"name"_s).toString(), u"휴무일"_s);
        const QJsonArray rows = book.at(0).toObject().value(u"rows"_s).toArray();
        // One header row plus the three data rows.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(xlsxValue(rows, 0, 0), u"날짜"_s);
        QCOMPARE(xlsxValue(rows, 0, 1), u"내용"_s);
        const QJsonObject date = xlsxCell(rows, 1, 0);
        QCOMPARE(date.value(u"type"_s).toString(), u"date"_s);
        // The ISO date becomes a date cell at midnight, with a number format that includes the
        // Korean year marker.
        QCOMPARE(date.value(u"value"_s).toString(), u"2025-03-06 00:00"_s);
        QVERIFY2(date.value(u"format"_s).toString().contains(u"년"_s), qPrintable(date.value(u"format"_s).toString()));
        QCOMPARE(xlsxValue(rows, 1, 1), u"설 연휴\n대체휴일"_s);
        // "2025/03/01" is not read as a date, so it stays a string cell. "=1+1" is also stored as
        // a string, so it is not a formula.
        QCOMPARE(xlsxCell(rows, 2, 0).value(u"type"_s).toString(), u"s"_s);
        QCOMPARE(xlsxValue(rows, 2, 0), u"2025/03/01"_s);
        QCOMPARE(xlsxCell(rows, 2, 1).value(u"type"_s).toString(), u"s"_s);
        QCOMPARE(xlsxValue(rows, 2, 1), u"=1+1"_s);
        // The null date gives an empty cell, while its content is still written.
        QCOMPARE(xlsxValue(rows, 3, 0), QString());
        QCOMPARE(xlsxValue(rows, 3, 1), u"날짜 없음"_s);
        // The 조건 sheet's export time is a real date as well.
        const QJsonArray terms = book.at(1).toObject().value(u"rows"_s).toArray();
        // Row 3 of the 조건 sheet holds the export time.
        QCOMPARE(xlsxValue(terms, 3, 0), u"내보낸 시각"_s);
        QCOMPARE(xlsxCell(terms, 3, 1).value(u"type"_s).toString(), u"date"_s);
    }

    // Clicking a card loads its row, id 7, into the controller and opens the dialog in edit mode
    // with both fields filled.
    void cardOpensEditDialog()
    {
        m_controller->holidayList = {row(7, u"2025-03-06"_s, u"창립기념일"_s)};
        QTest::mouseClick(cards().first(), Qt::LeftButton);
        auto *dialog = qobject_cast<CompanyHolidayAlertDialog *>(Navigator::instance().currentDialog());
        QVERIFY(dialog);
        QVERIFY(dialog->isEditing());
        QCOMPARE(m_controller->holiday.value().value(u"id"_s).toInt(), 7);
        QCOMPARE(TestGui::inDialogAs<QLabel>(u"holidayDialogTitleLabel"_s)->text(), u"휴무일 수정"_s);
        QCOMPARE(TestGui::inDialogAs<QPushButton>(u"holidayDeleteButton"_s)->text(), u"삭제"_s);
        QCOMPARE(TestGui::inDialogAs<QPushButton>(u"holidaySubmitButton"_s)->text(), u"수정"_s);
        QCOMPARE(TestGui::inDialogAs<QLineEdit>(u"holidayDateLineEdit"_s)->text(), u"2025-03-06"_s);
        QCOMPARE(TestGui::inDialogAs<QLineEdit>(u"holidayContentLineEdit"_s)->text(), u"창립기념일"_s);
        // A click outside does not close it.
        QTest::mouseClick(Navigator::instance().topRoute(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(Navigator::instance().currentDialog(), dialog);
    }

    // After clearHoliday the dialog opens in add mode: it has no delete button, the labels keep a
    // leading space, and the content panel is 320 px wide.
    void addDialogLayout()
    {
        m_controller->clearHoliday();
        auto *dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(!dialog->isEditing());
        QCOMPARE(TestGui::inDialogAs<QLabel>(u"holidayDialogTitleLabel"_s)->text(), u"휴무일 등록"_s);
        QVERIFY(!TestGui::inDialogAs<QPushButton>(u"holidayDeleteButton"_s));
        QCOMPARE(TestGui::inDialogAs<QPushButton>(u"holidaySubmitButton"_s)->text(), u"등록"_s);
        QCOMPARE(TestGui::inDialogAs<QPushButton>(u"holidayCloseButton"_s)->text(), u"닫기"_s);
        QCOMPARE(TestGui::inDialogAs<QLabel>(u"holidayDateLabel"_s)->text(), u" 휴무날짜"_s);
        QCOMPARE(TestGui::inDialogAs<QLabel>(u"holidayContentLabel"_s)->text(), u" 내용"_s);
        QCOMPARE(TestGui::inDialogAs<QLineEdit>(u"holidayContentLineEdit"_s)->placeholderText(), u"휴무 내용을 입력해주세요"_s);
        // The date field is read-only, so a date can only come from the picker.
        QVERIFY(TestGui::inDialogAs<QLineEdit>(u"holidayDateLineEdit"_s)->isReadOnly());
        QCOMPARE(TestGui::inDialogAs<QWidget>(u"holidayDialogContentWidget"_s)->width(), 320);

        // "닫기" closes without touching anything.
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        // Closing with 닫기 shows no snackbar and leaves the list empty.
        QTest::mouseClick(TestGui::inDialogAs<QPushButton>(u"holidayCloseButton"_s), Qt::LeftButton);
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        QCOMPARE(snacks.count(), 0);
        QVERIFY(m_controller->holidayList.value().isEmpty());
    }

    // Submitting an empty form shows one snackbar. Only the date error label is visible, although
    // the content is empty too, and the dialog stays open.
    void submitIncompleteShowsFieldError()
    {
        m_controller->clearHoliday();
        QVERIFY(openDialog());
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        QTest::mouseClick(TestGui::inDialogAs<QPushButton>(u"holidaySubmitButton"_s), Qt::LeftButton);
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.first().at(1).toString(), u"필수 입력값을 채워주세요."_s);
        auto *dateError = TestGui::inDialogAs<QLabel>(u"holidayDateErrorLabel"_s);
        QVERIFY(dateError->isVisible());
        QCOMPARE(dateError->text(), u"날짜를 선택해주세요"_s);
        QVERIFY(!TestGui::inDialogAs<QLabel>(u"holidayContentErrorLabel"_s)->isVisible());
        QCOMPARE(Navigator::instance().dialogCount(), 1);
    }

    // The date is set on the controller's field state, while the content is typed into the line
    // edit, so both routes feed the submit.
    void failedWriteKeepsTheDialogAsItWas()
    {
        // No backend and nobody signed in: the insert fails and nothing is lost.
        m_controller->clearHoliday();
        QVERIFY(openDialog());
        m_controller->dateInput->text = u"2025-05-05"_s;
        TestGui::inDialogAs<QLineEdit>(u"holidayContentLineEdit"_s)->insert(u"어린이날"_s);
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        QTest::mouseClick(TestGui::inDialogAs<QPushButton>(u"holidaySubmitButton"_s), Qt::LeftButton);
        QTRY_COMPARE(snacks.count(), 1);
        // The insert fails with no backend. The failure snackbar appears, the overlay closes, and
        // the dialog stays open with both values unchanged.
        QCOMPARE(snacks.first().at(1).toString(), u"서버 오류로 등록을 실패했습니다."_s);
        QTRY_VERIFY(!Overlay::isShowing());
        QVERIFY(qobject_cast<CompanyHolidayAlertDialog *>(Navigator::instance().currentDialog()));
        QCOMPARE(TestGui::inDialogAs<QLineEdit>(u"holidayDateLineEdit"_s)->text(), u"2025-05-05"_s);
        QCOMPARE(TestGui::inDialogAs<QLineEdit>(u"holidayContentLineEdit"_s)->text(), u"어린이날"_s);
        // Still one snackbar: no list read follows the failed write.
        QCOMPARE(snacks.count(), 1); // no list read follows a failed write
    }

    // With the field empty the picker opens on today. The calendar runs from 2000-01-01 to
    // 2100-01-01 in Korean.
    void pickerAddsFromTodayWithinRange()
    {
        m_controller->clearHoliday();
        QVERIFY(openDialog());
        m_controller->dateInput->setError(u"날짜를 선택해주세요"_s);
        auto *picker = openPicker();
        QVERIFY(picker);
        QCalendarWidget *calendar = picker->calendar();
        QCOMPARE(calendar->selectedDate(), QDate(2025, 3, 5));
        QCOMPARE(calendar->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
        QCOMPARE(calendar->locale().language(), QLocale::Korean);

        calendar->setSelectedDate(QDate(2025, 12, 25));
        // Confirming writes the picked date in yyyy-MM-dd form and clears the error set earlier,
        // and the holiday dialog stays current.
        QTest::mouseClick(picker->findChild<QPushButton *>(u"datePickerConfirmButton"_s), Qt::LeftButton);
        QTRY_COMPARE(m_controller->dateInput->text.value(), u"2025-12-25"_s);
        QCOMPARE(m_controller->dateInput->errorText.value(), QString());
        QCOMPARE(TestGui::inDialogAs<QLineEdit>(u"holidayDateLineEdit"_s)->text(), u"2025-12-25"_s);
        QVERIFY(qobject_cast<CompanyHolidayAlertDialog *>(Navigator::instance().currentDialog()));
    }

    // Runs the cancel test twice: once with the cancel button and once with Escape.
    void pickerCancelChangesNothing_data()
    {
        QTest::addColumn<bool>("viaEscape");
        QTest::newRow("cancel button") << false;
        QTest::newRow("escape") << true;
    }

    void pickerCancelChangesNothing()
    {
        QFETCH(bool, viaEscape);
        m_controller->clearHoliday();
        m_controller->dateInput->text = u"2025-01-02"_s;
        QVERIFY(openDialog());
        auto *picker = openPicker();
        QVERIFY(picker);
        picker->calendar()->setSelectedDate(QDate(2025, 6, 6));
        if (viaEscape)
            QTest::keyClick(picker->calendar(), Qt::Key_Escape);
        else
            QTest::mouseClick(picker->findChild<QPushButton *>(u"datePickerCancelButton"_s), Qt::LeftButton);
        // Waits until the holiday dialog is current again. The extra 50 ms gives a late write a
        // chance to show before the field is checked.
        QTRY_VERIFY(qobject_cast<CompanyHolidayAlertDialog *>(Navigator::instance().currentDialog()));
        QTest::qWait(50);
        QCOMPARE(m_controller->dateInput->text.value(), u"2025-01-02"_s);
    }

    // In edit mode the picker opens on the stored row's date, not on the field text. After
    // 2024-07-15 is picked, reopening still shows 2024-07-01.
    void editPickerOpensOnStoredDate()
    {
        m_controller->fetchHoliday(row(3, u"2024-07-01"_s, u"여름휴가"_s));
        QVERIFY(openDialog());
        auto *picker = openPicker();
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->selectedDate(), QDate(2024, 7, 1));
        picker->calendar()->setSelectedDate(QDate(2024, 7, 15));
        QTest::mouseClick(picker->findChild<QPushButton *>(u"datePickerConfirmButton"_s), Qt::LeftButton);
        QTRY_COMPARE(m_controller->dateInput->text.value(), u"2024-07-15"_s);

        // Still the stored date, not the one picked since.
        picker = openPicker();
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->selectedDate(), QDate(2024, 7, 1));
    }

    // A stored date that does not parse is shown in the field exactly as stored, and the picker
    // falls back to the fixed today, 2025-03-05.
    void editPickerWithMalformedStoredDateOpensOnToday()
    {
        m_controller->fetchHoliday(row(3, u"07/01/2024"_s, u"여름휴가"_s));
        QVERIFY(openDialog());
        QCOMPARE(TestGui::inDialogAs<QLineEdit>(u"holidayDateLineEdit"_s)->text(), u"07/01/2024"_s);
        auto *picker = openPicker();
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->selectedDate(), QDate(2025, 3, 5));
    }

    void cleanupTestCase()
    {
        // Destroys the shared window while the application still exists.
        m_window.reset();
    }
};

QTEST_MAIN(CompanyHolidayViewTest)
#include "tst_company_holiday_view.moc"
