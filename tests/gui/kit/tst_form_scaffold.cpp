/*
 * Exercises FormScaffold dialogs and pages against a fake controller whose writes wait on a Gate
 * until the test opens it. Each test opens a form through the Navigator and finds its widgets by
 * object names made from the form's name, the field name and a role suffix. It checks titles and
 * buttons, two-way binding between widgets and field states, the order of write then refresh, and
 * the date picker. init builds a fresh gate and controller for every test. cleanup opens the gate,
 * pops back to the single root page, then drops the controller.
 */
#include "gate.h"

#include "kit/state/bound_task.h"
#include "kit/state/check_field_state.h"
#include "kit/state/choice_field_state.h"
#include "kit/widgets/confirm_dialog.h"
#include "kit/state/date_field_state.h"
#include "kit/widgets/date_picker.h"
#include "kit/widgets/form_body.h"
#include "kit/widgets/form_scaffold.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/route_frame.h"
#include "kit/state/text_field_state.h"
#include "kit/widgets/window_host.h"
#include "themes/color_scheme.h"

#include "gui_support.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QStyleHints>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Stands in for a controller: the field states, and writes that end when the test says so.
class FakeController : public Controller
{
public:
    // The field states are made through the Controller base; status starts as "active", which the
    // combo shows as its first item.
    TextFieldState *const name = field<TextFieldState>();
    TextFieldState *const memo = field<TextFieldState>();
    ChoiceFieldState *const status = field<ChoiceFieldState>(u"active"_s);
    DateFieldState *const day = field<DateFieldState>();
    CheckFieldState *const pinned = field<CheckFieldState>();
    // Kept by the test, so they outlive a discarded controller.
    Gate *gate = nullptr;
    // Both counters are dereferenced on every call, so they must be set before write() or
    // refresh() runs; init does this.
    int *writes = nullptr;
    int *refreshes = nullptr;
    // Handed to the gate's wait, so a data row can make the write fail.
    bool writeResult = true;

    // Counts at once, before any wait, so a test can check m_writes right after a click while the
    // gate still holds the write.
    QCoro::Task<bool> write()
    {
        ++*writes;
        return writeAfter(gate, writeResult);
    }
    // Passes no gate, so it finishes at once with true and never closes a form.
    QCoro::Task<bool> refresh()
    {
        ++*refreshes;
        return writeAfter(nullptr, true);
    }

private:
    // Like a remote operation: a successful write closes the form on top. It uses nothing of
    // the controller once it waits.
    static QCoro::Task<bool> writeAfter(Gate *gate, bool result)
    {
        // Without a gate, nothing waits and nothing is popped.
        if (!gate)
            co_return result;
        // The outcome comes from the gate; gate and result are the only state held across the
        // wait, so a controller destroyed meanwhile is never touched.
        const bool ok = co_await gate->wait(result);
        // Pops the top form on success, so a failed write leaves the dialog open ("add fails" ends
        // with dialogCount 1).
        if (ok)
            Navigator::instance().back();
        co_return ok;
    }
};

// The order sets the combo indices: 0 "active", 1 "inactive", 2 "temporary", which the binding
// test relies on when it activates index 1.
const ChoiceLabels statusItems{
    {u"active"_s, u"거래중"_s}, {u"inactive"_s, u"거래중단"_s}, {u"temporary"_s, u"일회성거래"_s}};

// Names the dialog "test", so every object name starts with that prefix. editing selects the
// second title and adds a delete button. Return in the name field submits, and the date field's
// default is 2025-05-05, which the picker preselects while the field is empty. submit and remove
// both call write(), so either button counts in m_writes.
FormScaffold *buildDialog(FakeController *c, bool editing)
{
    auto *form =
        new FormScaffold(FormScaffold::Dialog, u"test"_s, editing, u"등록 제목"_s, u"수정 제목"_s);
    FormBody *body = form->body();
    body->setContentWidth(320, 400);
    body->addComboBox(u"Status"_s, u" 상태"_s, c->status, statusItems, u"거래 상태"_s);
    form->submitOnReturn(
        body->addLineEdit(u"Name"_s, u" 이름"_s, c->name, u"이름을 입력해주세요"_s));
    body->addDateField(u"Day"_s, u" 날짜"_s, c->day, [] { return QDate(2025, 5, 5); });
    body->addTextArea(u"Memo"_s, u" 메모"_s, c->memo);
    body->addCheckBox(u"Pinned"_s, u"상단 고정"_s, c->pinned);
    form->setActions({
        .owner = c,
        .submit = [c] { return c->write(); },
        .remove = [c] { return c->write(); },
        .refresh = [c] { return c->refresh(); },
    });
    return form;
}

// Searches only the top dialog; it yields null when no dialog is open or no child matches, and the
// delete-button check depends on that null.
template<typename T>
T *inDialog(const QString &name)
{
    QWidget *dialog = Navigator::instance().currentDialog();
    return dialog ? dialog->findChild<T *>(name) : nullptr;
}

} // namespace

class TestFormScaffold : public QObject
{
    Q_OBJECT

private:
    // Created once for the whole run and shown so that clicks and grabs reach real, exposed
    // widgets.
    std::unique_ptr<WindowHost> m_host;
    std::unique_ptr<FakeController> m_controller;
    std::unique_ptr<Gate> m_gate;
    int m_writes = 0;
    int m_refreshes = 0;

    // The navigator builds the dialog from the factory; runDetached starts the showDialog task
    // without awaiting it, and the tests query widgets straight after this call.
    void openDialog(bool editing)
    {
        FakeController *c = m_controller.get();
        runDetached(
            Navigator::instance().showDialog([c, editing] { return buildDialog(c, editing); }));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_host = std::make_unique<WindowHost>();
        m_host->resize(1000, 700);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        // A blank root page makes pageCount start at 1; cleanup pops back to that count.
        Navigator::instance().replaceAll([] { return new QWidget; });
    }

    void init()
    {
        m_writes = m_refreshes = 0;
        // Each test gets a closed gate, so its first write waits until the test opens it.
        m_gate = std::make_unique<Gate>();
        m_controller = std::make_unique<FakeController>();
        m_controller->gate = m_gate.get();
        m_controller->writes = &m_writes;
        m_controller->refreshes = &m_refreshes;
    }

    void cleanup()
    {
        // Opening the gate first lets a write still waiting finish before the controller it came
        // from is destroyed.
        m_gate->open();
        // Dialogs are popped before pages, down to the root page.
        while (Navigator::instance().dialogCount() > 0)
            Navigator::instance().back();
        while (Navigator::instance().pageCount() > 1)
            Navigator::instance().back();
        // Reset last, after every form that points at it is gone.
        m_controller.reset();
    }

    void cleanupTestCase() { m_host.reset(); }

    void modeDecidesTitleAndButtons_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("submit");
        QTest::newRow("adding") << false << u"등록 제목"_s << u"등록"_s;
        QTest::newRow("editing") << true << u"수정 제목"_s << u"수정"_s;
    }

    void modeDecidesTitleAndButtons()
    {
        QFETCH(bool, editing);
        QFETCH(QString, title);
        QFETCH(QString, submit);
        openDialog(editing);
        // The title and the submit label follow the mode, as the data rows list.
        QCOMPARE(inDialog<QLabel>(u"testDialogTitleLabel"_s)->text(), title);
        QCOMPARE(inDialog<QPushButton>(u"testSubmitButton"_s)->text(), submit);
        QCOMPARE(inDialog<QPushButton>(u"testCloseButton"_s)->text(), u"닫기"_s);
        auto *remove = inDialog<QPushButton>(u"testDeleteButton"_s);
        // A delete button exists only when editing, and its "tone" property is "error".
        QCOMPARE(remove != nullptr, editing);
        if (remove)
            QCOMPARE(remove->property("tone").toString(), u"error"_s);
        QCOMPARE(inDialog<QLabel>(u"testNameLabel"_s)->text(), u" 이름"_s);
        // The label keeps its leading space, while the line edit's accessible name is the trimmed
        // "이름".
        QCOMPARE(inDialog<QLineEdit>(u"testNameLineEdit"_s)->accessibleName(), u"이름"_s);
    }

    void fieldsAndStatesFollowEachOther()
    {
        openDialog(false);
        auto *combo = inDialog<QComboBox>(u"testStatusComboBox"_s);
        QCOMPARE(combo->currentText(), u"거래중"_s);
        // Writing the state updates the combo at once, without running the event loop.
        m_controller->status->value = u"temporary"_s;
        QCOMPARE(combo->currentText(), u"일회성거래"_s);
        // A value outside the items shows the hint.
        m_controller->status->value = u"gone"_s;
        // An index of -1 leaves no item selected.
        QCOMPARE(combo->currentIndex(), -1);
        combo->setCurrentIndex(1);
        // setCurrentIndex alone is taken as programmatic; emitting activated stands for a user's
        // choice, which writes index 1, "inactive", back into the state.
        Q_EMIT combo->activated(1);
        QCOMPARE(m_controller->status->value.value(), u"inactive"_s);

        auto *check = inDialog<QCheckBox>(u"testPinnedCheckBox"_s);
        // x = 5 clicks near the left edge of the check box.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        QVERIFY(m_controller->pinned->checked.value());
        m_controller->pinned->checked = false;
        QVERIFY(!check->isChecked());

        auto *memo = inDialog<QPlainTextEdit>(u"testMemoTextEdit"_s);
        const int lowHeight = memo->height();
        m_controller->memo->text = u"하나\n둘\n셋\n넷\n다섯"_s;
        QCOMPARE(memo->toPlainText(), u"하나\n둘\n셋\n넷\n다섯"_s);
        // The memo grows to fit five lines after layout, so it is polled rather than read once.
        QTRY_VERIFY(memo->height() > lowHeight);

        auto *error = inDialog<QLabel>(u"testStatusErrorLabel"_s);
        QVERIFY(!error->isVisible());
        m_controller->status->setError(u"거래 상태를 선택해주세요"_s);
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), u"거래 상태를 선택해주세요"_s);
        // The combo carries a hasError property that follows the state's error, as the label's
        // visibility does.
        QVERIFY(combo->property("hasError").toBool());
        m_controller->status->clearError();
        QVERIFY(!error->isVisible());
        QVERIFY(!combo->property("hasError").toBool());
    }

    void writeThenRefresh_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("result");
        QTest::newRow("add succeeds") << false << u"testSubmitButton"_s << true;
        QTest::newRow("add fails") << false << u"testSubmitButton"_s << false;
        QTest::newRow("delete succeeds") << true << u"testDeleteButton"_s << true;
        QTest::newRow("delete fails") << true << u"testDeleteButton"_s << false;
    }

    // With the gate closed, the click counts one write and no refresh. After the gate opens,
    // refresh runs only if the write succeeded. For "delete fails": writes 1, ends 1, refreshes 0,
    // and one dialog still open.
    void writeThenRefresh()
    {
        QFETCH(bool, editing);
        QFETCH(QString, button);
        QFETCH(bool, result);
        m_controller->writeResult = result;
        openDialog(editing);
        if (button == u"testDeleteButton"_s)
            ConfirmDialog::setNextAnswer(true);
        QTest::mouseClick(inDialog<QPushButton>(button), Qt::LeftButton);
        QCOMPARE(m_writes, 1);
        QCOMPARE(m_refreshes, 0);
        m_gate->open();
        QTRY_COMPARE(m_gate->ends, 1);
        QTRY_COMPARE(m_refreshes, result ? 1 : 0);
        // A failed write keeps the form open with what it holds.
        QCOMPARE(Navigator::instance().dialogCount(), result ? 0 : 1);
    }

    void enterSubmits()
    {
        openDialog(false);
        // Works only because buildDialog passed this line edit to submitOnReturn.
        QTest::keyClick(inDialog<QLineEdit>(u"testNameLineEdit"_s), Qt::Key_Return);
        QCOMPARE(m_writes, 1);
    }

    // The dialog is closed while its write is still waiting. The write still ends, and the refresh
    // still runs once after the form is gone.
    void formClosedDuringTheWrite()
    {
        openDialog(false);
        QTest::mouseClick(inDialog<QPushButton>(u"testSubmitButton"_s), Qt::LeftButton);
        QTest::mouseClick(inDialog<QPushButton>(u"testCloseButton"_s), Qt::LeftButton);
        QCOMPARE(Navigator::instance().dialogCount(), 0);
        QTest::qWait(10); // the closed dialog is deleted
        m_gate->open();
        QTRY_COMPARE(m_gate->ends, 1);
        QTRY_COMPARE(m_refreshes, 1);
    }

    void controllerDiscardedDuringTheWrite()
    {
        openDialog(false);
        QTest::mouseClick(inDialog<QPushButton>(u"testSubmitButton"_s), Qt::LeftButton);
        // The controller is gone while its write waits on the gate; the write still ends, but no
        // refresh follows.
        m_controller.reset();
        m_gate->open();
        QTRY_COMPARE(m_gate->ends, 1);
        // Gives a late refresh time to run, so the zero count below says something.
        QTest::qWait(20);
        QCOMPARE(m_writes, 1);
        QCOMPARE(m_refreshes, 0);
        // Rebuilds gate and controller so cleanup works as after any other test.
        init();
    }

    void datePickerFillsTheField_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("picked") << true;
        QTest::newRow("cancelled") << false;
    }

    void datePickerFillsTheField()
    {
        QFETCH(bool, confirm);
        // The error is set before the dialog opens; a confirmed pick clears it, while a cancel
        // keeps it.
        m_controller->day->setError(u"날짜를 선택해주세요"_s);
        openDialog(false);
        auto *edit = inDialog<QLineEdit>(u"testDayLineEdit"_s);
        // The date field is read-only, so its text only changes through the picker.
        QVERIFY(edit->isReadOnly());
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, edit->height() / 2));
        // The picker opens as a dialog above the form dialog.
        auto *picker = qobject_cast<DatePicker *>(Navigator::instance().currentDialog());
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->selectedDate(), QDate(2025, 5, 5));
        picker->calendar()->setSelectedDate(QDate(2025, 12, 24));
        QTest::mouseClick(picker->findChild<QPushButton *>(confirm ? u"datePickerConfirmButton"_s
                                                                   : u"datePickerCancelButton"_s),
                          Qt::LeftButton);
        if (confirm) {
            // A confirmed date shows as yyyy-MM-dd text, lands in the state and clears the error.
            QTRY_COMPARE(edit->text(), u"2025-12-24"_s);
            QCOMPARE(m_controller->day->date(), QDate(2025, 12, 24));
            QVERIFY(!m_controller->day->hasError());
        } else {
            // Cancel closes only the picker, leaving the form dialog, the empty text and the error
            // as they were.
            QTRY_COMPARE(Navigator::instance().dialogCount(), 1);
            QCOMPARE(edit->text(), QString());
            QVERIFY(m_controller->day->hasError());
        }
        // The keyboard opens it too.
        QTest::keyClick(edit, Qt::Key_F4);
        QVERIFY(qobject_cast<DatePicker *>(Navigator::instance().currentDialog()));
    }

    // The second click of the double click that opened the picker lands on its dimmed
    // background: the picker stays, and only one opens. A later click there still closes it.
    void doubleClickOpensOnePickerThatStays()
    {
        // A page with the field at its top, where the picker in the middle leaves it uncovered.
        FakeController *c = m_controller.get();
        // The field sits at the top of a page, so the centred picker does not cover it.
        runDetached(Navigator::instance().push([c] {
            auto *page = new FormScaffold(FormScaffold::Page, u"pickPage"_s, false, u"날짜"_s, u"날짜"_s);
            page->body()->addDateField(u"Day"_s, u" 날짜"_s, c->day, [] { return QDate(2025, 5, 5); });
            page->setActions({.owner = c, .submit = [c] { return c->write(); }, .refresh = [c] { return c->refresh(); }});
            return page;
        }));
        auto *edit = Navigator::instance().currentPage()->findChild<QLineEdit *>(u"pickPageDayLineEdit"_s);
        QVERIFY(edit);
        QTRY_VERIFY(edit->isVisible());
        // Taken before the picker opens, so the counts below are relative to it.
        const int before = Navigator::instance().dialogCount();
        const QPoint inField(10, edit->height() / 2);
        QTest::mouseClick(edit, Qt::LeftButton, {}, inField);
        auto *picker = qobject_cast<DatePicker *>(Navigator::instance().currentDialog());
        QVERIFY(picker);
        // Walks up from the picker to the enclosing RouteFrame, the barrier that takes clicks
        // outside the picker.
        QWidget *barrier = picker->parentWidget();
        while (barrier && !qobject_cast<RouteFrame *>(barrier))
            barrier = barrier->parentWidget();
        QVERIFY(barrier);
        // Where the field was, now under the barrier, as the window delivers the second click.
        const QPoint where = barrier->mapFromGlobal(edit->mapToGlobal(inField));
        // Confirms the point lies outside the picker, on the dimmed background, and not on the
        // picker itself.
        QVERIFY(!picker->geometry().contains(picker->parentWidget()->mapFrom(barrier, where)));
        // Press, double-click, release: the event order a window sends for the second click of a
        // double click.
        QTest::mousePress(barrier, Qt::LeftButton, {}, where);
        QTest::mouseDClick(barrier, Qt::LeftButton, {}, where);
        QTest::mouseRelease(barrier, Qt::LeftButton, {}, where);
        QTest::qWait(50);
        // The picker is still on top, and exactly one opened.
        QCOMPARE(Navigator::instance().currentDialog(), static_cast<QWidget *>(picker));
        QCOMPARE(Navigator::instance().dialogCount(), before + 1);
        // Waiting longer than the double-click interval makes the next press an ordinary single
        // click, which closes the picker.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::mouseClick(barrier, Qt::LeftButton, {}, where);
        QTRY_COMPARE(Navigator::instance().dialogCount(), before);
        // Pops the page this test pushed.
        Navigator::instance().back();
    }

    // The month and year buttons of the calendar under the pointer: their text stays readable
    // on a light box, not drawn into a dark one.
    void calendarMonthButtonReadableUnderThePointer_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << u"light"_s;
        QTest::newRow("dark") << u"dark"_s;
    }

    // The button's area is grabbed from its parent bar with the under-mouse state forced on, so
    // hover painting shows. The background is taken as the colour most pixels share. A text pixel
    // is one whose summed RGB distance from onSurface is below 90; against onSurface (30,30,30), a
    // pixel (60,50,40) scores 30+20+10 = 60 and counts. Brightness uses the 0.299/0.587/0.114
    // weights.
    void calendarMonthButtonReadableUnderThePointer()
    {
        QFETCH(QString, mode);
        TestGui::useTheme(mode);
        openDialog(false);
        QTest::keyClick(inDialog<QLineEdit>(u"testDayLineEdit"_s), Qt::Key_F4);
        auto *picker = qobject_cast<DatePicker *>(Navigator::instance().currentDialog());
        QVERIFY(picker);
        const ColorScheme scheme = colorScheme(mode);
        for (const QString &name : {u"qt_calendar_monthbutton"_s, u"qt_calendar_yearbutton"_s}) {
            auto *button = picker->calendar()->findChild<QToolButton *>(name);
            QVERIFY(button);
            // The bar behind the button, so that what the button leaves unpainted shows as it does
            // on screen.
            QWidget *bar = button->parentWidget();
            button->setAttribute(Qt::WA_UnderMouse, true);
            const QImage shot = bar->grab(button->geometry()).toImage();
            button->setAttribute(Qt::WA_UnderMouse, false);
            QHash<QRgb, int> counts;
            int nearText = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    ++counts[c.rgb()];
                    if (qAbs(c.red() - scheme.onSurface.red()) + qAbs(c.green() - scheme.onSurface.green())
                            + qAbs(c.blue() - scheme.onSurface.blue()) < 90)
                        ++nearText;
                }
            // Starts from key 0; a colour replaces it only when it has more pixels.
            QRgb background = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (it.value() > counts.value(background))
                    background = it.key();
            const auto luma = [](const QColor &c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(); };
            // The box is the surface's own shade, far from the text's colour, and the text is there.
            QVERIFY2(qAbs(luma(QColor(background)) - luma(scheme.surface)) < 40,
                     qPrintable(u"%1: box %2"_s.arg(name, QColor(background).name())));
            QVERIFY2(qAbs(luma(QColor(background)) - luma(scheme.onSurface)) > 100, qPrintable(name));
            QVERIFY2(nearText > 20, qPrintable(u"%1: %2 text pixels"_s.arg(name).arg(nearText)));
        }
        // Restores the light theme for the tests that follow.
        TestGui::useTheme(u"light"_s);
    }

    // A Page has no close button: its title bar has a back button, and delete stands left of
    // submit. Object names join the page name with each tab's name, so "supplierBizTabScrollArea"
    // comes from the "BizTab" tab. Going back pops the page without writing.
    void pageWithTabs()
    {
        FakeController *c = m_controller.get();
        runDetached(Navigator::instance().push([c] {
            auto *page = new FormScaffold(FormScaffold::Page, u"supplier"_s, true,
                                          u"거래처(공장) 등록"_s, u"거래처(공장) 편집"_s);
            page->addTab(u"사업자"_s, u"BizTab"_s)->addLineEdit(u"Name"_s, u" 상호명"_s, c->name);
            page->addTab(u"회사"_s, u"CompanyTab"_s)->addTextArea(u"Memo"_s, u" 메모"_s, c->memo);
            page->setActions({.owner = c,
                              .submit = [c] { return c->write(); },
                              .remove = [c] { return c->write(); },
                              .refresh = [c] { return c->refresh(); }});
            return page;
        }));
        QWidget *page = Navigator::instance().currentPage();
        // editing is true, so the second title is shown.
        QCOMPARE(page->findChild<QLabel *>(u"supplierTitleLabel"_s)->text(),
                 u"거래처(공장) 편집"_s);
        auto *tabs = page->findChild<QTabWidget *>(u"supplierTabWidget"_s);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), u"사업자"_s);
        QVERIFY(page->findChild<QWidget *>(u"supplierBizTabScrollArea"_s));
        QVERIFY(page->findChild<QPlainTextEdit *>(u"supplierMemoTextEdit"_s));
        // "삭제" stands before "수정" in the title bar.
        auto *remove = page->findChild<QPushButton *>(u"supplierDeleteButton"_s);
        auto *submit = page->findChild<QPushButton *>(u"supplierSubmitButton"_s);
        QVERIFY(remove->mapTo(page, QPoint()).x() < submit->mapTo(page, QPoint()).x());
        QVERIFY(!page->findChild<QPushButton *>(u"supplierCloseButton"_s));
        QTest::mouseClick(page->findChild<QToolButton *>(u"supplierBackButton"_s), Qt::LeftButton);
        // Back pops the page to the root without starting a write.
        QCOMPARE(Navigator::instance().pageCount(), 1);
        QCOMPARE(m_writes, 0);
    }
};

QTEST_MAIN(TestFormScaffold)
#include "tst_form_scaffold.moc"
