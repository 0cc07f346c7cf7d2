/*
 * Drives edit forms built on NoteController through the Navigator and checks when the delete and
 * leave questions appear and what each answer does. Each test opens a dialog or page form through
 * open(), alters it through change(), leaves it by button, key or window close, and answers the
 * ConfirmDialog on top through answer(), by click, key, outside click or accessible press. The
 * helpers find the open form's widgets by object names that start with note. The controller's save
 * and remove close the form they came from only on success, and saves and recordExists record what
 * a write did.
 */
#include "gui_support.h"
#include "test_window.h"

#include "kit/state/bound_task.h"
#include "kit/state/check_field_state.h"
#include "kit/state/choice_field_state.h"
#include "kit/widgets/confirm_dialog.h"
#include "kit/state/controller.h"
#include "kit/widgets/form_body.h"
#include "kit/widgets/form_scaffold.h"
#include "kit/widgets/navigator.h"
#include "kit/state/text_field_state.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A feature's controller in small: one record that a delete removes, and writes that close the
// form they started from on success, as remote operations do.
class NoteController : public Controller
{
public:
    TextFieldState *const name = field<TextFieldState>();
    TextFieldState *const memo = field<TextFieldState>();
    ChoiceFieldState *const kind = field<ChoiceFieldState>(u"memo"_s);
    CheckFieldState *const pinned = field<CheckFieldState>();
    // Plain flags that the tests set or read to see what a write did.
    bool recordExists = true;
    bool writeSucceeds = true;
    int saves = 0;

    // Only editing forms load a record; memo is never loaded, so it starts blank in both modes.
    void loadRecord()
    {
        name->load(u"저장된 메모"_s);
        kind->load(u"todo"_s);
        pinned->load(true);
    }

    // The top route is read at the call, so the form that started the save is the one closed, even
    // if the routes change later.
    QCoro::Task<bool> save()
    {
        ++saves;
        return finish(Navigator::instance().topRoute(), writeSucceeds);
    }

    QCoro::Task<bool> remove()
    {
        // A successful delete removes the record; a refused one leaves it.
        recordExists = !writeSucceeds;
        return finish(Navigator::instance().topRoute(), writeSucceeds);
    }

private:
    // Takes a QPointer, so a route already deleted reaches closeRoute as null and not as a
    // dangling pointer.
    static QCoro::Task<bool> finish(QPointer<RouteFrame> form, bool ok)
    {
        if (ok)
            Navigator::instance().closeRoute(form);
        co_return ok;
    }
};

// Values for the data rows; the Q_DECLARE_METATYPE lines after the namespace let QTest columns
// hold them.
enum class Kind { Dialog, Page };
enum class Answer { Yes, No, Escape, Outside, AccessiblePress };
enum class Way { CloseButton, BackButton, EscapeKey, EscapeInTextArea };
enum class Change { None, Typed, TypedBack, Chosen, Ticked };

// Binds each widget to the matching controller field, so what the tests type changes controller
// state they can read directly.
FormScaffold *buildForm(NoteController *c, Kind kind, bool editing)
{
    auto *form = new FormScaffold(kind == Kind::Dialog ? FormScaffold::Dialog : FormScaffold::Page,
                                  u"note"_s, editing, u"메모 등록"_s, u"메모 수정"_s);
    FormBody *body = form->body();
    body->addLineEdit(u"Name"_s, u" 제목"_s, c->name);
    body->addComboBox(u"Kind"_s, u" 분류"_s, c->kind,
                      {{u"memo"_s, u"메모"_s}, {u"todo"_s, u"할 일"_s}});
    body->addTextArea(u"Memo"_s, u" 메모"_s, c->memo);
    body->addCheckBox(u"Pinned"_s, u"상단 고정"_s, c->pinned);
    form->setActions({
        .owner = c,
        .submit = [c] { return c->save(); },
        .remove = [c] { return c->remove(); },
        .refresh = {},
    });
    return form;
}

// The form's widget of that name, wherever the form is (a dialog or the page on top).
template<typename T>
T *inForm(const QString &name)
{
    // Forms that exist but are not open are skipped; gives null when no open form has the widget.
    for (auto *form : WindowHost::instance()->findChildren<FormScaffold *>()) {
        if (form->isOpen()) {
            if (auto *w = form->findChild<T *>(name))
                return w;
        }
    }
    return nullptr;
}

// The first open form under the host, or null once every form has closed, which is how the tests
// see that a form was left.
FormScaffold *openForm()
{
    for (auto *form : WindowHost::instance()->findChildren<FormScaffold *>()) {
        if (form->isOpen())
            return form;
    }
    return nullptr;
}

ConfirmDialog *question()
{
    // Null when no dialog is up or the top dialog is not a ConfirmDialog.
    return qobject_cast<ConfirmDialog *>(Navigator::instance().currentDialog());
}

void change(Change how)
{
    auto *name = inForm<QLineEdit>(u"noteNameLineEdit"_s);
    const QString before = name->text();
    switch (how) {
    case Change::None:
        break;
    case Change::Typed:
        TestGui::typeText(name, before + u" 고침"_s);
        break;
    // Types a change and then the original text again, so the value ends up equal to the loaded
    // one and leaving must not ask.
    case Change::TypedBack:
        TestGui::typeText(name, before + u" 고침"_s);
        TestGui::typeText(name, before);
        break;
    case Change::Chosen: {
        auto *box = inForm<QComboBox>(u"noteKindComboBox"_s);
        // Flips between the first two entries, so the new choice always differs from the current
        // one.
        const int other = box->currentIndex() == 0 ? 1 : 0;
        box->setCurrentIndex(other);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's pick, so it is
        // emitted by hand.
        Q_EMIT box->activated(other);
        break;
    }
    case Change::Ticked: {
        auto *check = inForm<QCheckBox>(u"notePinnedCheckBox"_s);
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        break;
    }
    }
    // Typing moved the focus into the form; Escape is pressed where the user types.
    name->setFocus();
}

// Answers the question on top as a person would.
void answer(Answer how)
{
    ConfirmDialog *dialog = question();
    QVERIFY(dialog);
    switch (how) {
    case Answer::Yes:
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"confirmYesButton"_s), Qt::LeftButton);
        break;
    case Answer::No:
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"confirmNoButton"_s), Qt::LeftButton);
        break;
    case Answer::Escape:
        // Escape must go to a widget inside the question, or it would reach the form underneath.
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    case Answer::Outside:
        // Clicks the top route at (5, 5), a point outside the question.
        QTest::mouseClick(Navigator::instance().topRoute(), Qt::LeftButton, {}, QPoint(5, 5));
        break;
    case Answer::AccessiblePress: {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(
            dialog->findChild<QPushButton *>(u"confirmYesButton"_s));
        QVERIFY(button && button->actionInterface());
        // Press must be the first action offered, not just one of them.
        QCOMPARE(button->actionInterface()->actionNames().value(0),
                 QAccessibleActionInterface::pressAction());
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        break;
    }
    }
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(std::optional<Kind>)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Change)

class TestFormConfirmations : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestWindow> m_window;
    std::unique_ptr<NoteController> m_controller;

    // Shows the form without waiting for it to end; the check at the end proves it is up before
    // the call returns.
    void open(Kind kind, bool editing)
    {
        NoteController *c = m_controller.get();
        if (editing)
            c->loadRecord();
        auto build = [c, kind, editing] { return buildForm(c, kind, editing); };
        if (kind == Kind::Dialog)
            runDetached(Navigator::instance().showDialog(build));
        else
            runDetached(Navigator::instance().push(build));
        QVERIFY(openForm());
    }

private Q_SLOTS:
    void init()
    {
        // Answers queued by an earlier test would otherwise answer this test's questions without
        // any dialog.
        ConfirmDialog::clearNextAnswers();
        m_window = std::make_unique<TestWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
        // One blank root page, so pageCount is 1 with no page form and 2 with one.
        Navigator::instance().replaceAll([] { return new QWidget; });
        m_controller = std::make_unique<NoteController>();
    }

    void cleanup()
    {
        // The window goes before the controller its forms were bound to.
        m_window.reset();
        m_controller.reset();
    }

    void questionTexts_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("delete") << true << u"삭제"_s
                                << u"정말 삭제하시겠습니까?\n삭제한 내용은 되돌릴 수 없습니다."_s;
        QTest::newRow("leave") << false << u"나가기"_s
                               << u"저장하지 않은 변경 내용이 있습니다. 나가시겠습니까?"_s;
    }

    void questionTexts()
    {
        QFETCH(bool, deleting);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // Started detached, so the dialog can be checked while it still waits for an answer.
        runDetached(deleting ? ConfirmDialog::askDelete() : ConfirmDialog::askLeave());
        ConfirmDialog *dialog = question();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>(u"confirmTitleLabel"_s)->text(), title);
        QCOMPARE(dialog->findChild<QLabel *>(u"confirmMessageLabel"_s)->text(), message);
        QCOMPARE(dialog->accessibleName(), title);
        auto *no = dialog->findChild<QPushButton *>(u"confirmNoButton"_s);
        auto *yes = dialog->findChild<QPushButton *>(u"confirmYesButton"_s);
        QCOMPARE(no->text(), u"아니오"_s);
        QCOMPARE(no->accessibleName(), u"아니오"_s);
        QCOMPARE(yes->text(), u"예"_s);
        QCOMPARE(yes->accessibleName(), u"예"_s);
        // "아니오" stands first and has the focus.
        QVERIFY(no->mapTo(dialog, QPoint()).x() < yes->mapTo(dialog, QPoint()).x());
        // Focus lands on 아니오 after the dialog shows, so the compare polls.
        QTRY_COMPARE(QApplication::focusWidget(), no);
    }

    void onlyYesSaysYes_data()
    {
        QTest::addColumn<Answer>("how");
        QTest::addColumn<bool>("yes");
        QTest::newRow("예") << Answer::Yes << true;
        QTest::newRow("screen reader presses 예") << Answer::AccessiblePress << true;
        QTest::newRow("아니오") << Answer::No << false;
        QTest::newRow("Escape") << Answer::Escape << false;
        QTest::newRow("click outside") << Answer::Outside << false;
    }

    void onlyYesSaysYes()
    {
        QFETCH(Answer, how);
        QFETCH(bool, yes);
        std::optional<bool> said;
        runFor(m_window.get(), ConfirmDialog::askLeave(), [&said](bool y) { said = y; });
        // Waits until the question has taken focus, which the Escape answer needs.
        QTRY_VERIFY(QApplication::focusWidget());
        answer(how);
        QTRY_VERIFY(said.has_value());
        QCOMPARE(*said, yes);
        // Any answer takes the question down.
        QCOMPARE(Navigator::instance().dialogCount(), 0);
    }

    void nextAnswerSkipsTheDialog()
    {
        // Queued answers are used in order: the first ask takes true, the second false.
        ConfirmDialog::setNextAnswer(true);
        ConfirmDialog::setNextAnswer(false);
        QList<bool> said;
        runFor(m_window.get(), ConfirmDialog::askDelete(), [&said](bool y) { said << y; });
        // No dialog appears and the continuation runs before runFor returns, so no wait is needed.
        QCOMPARE(Navigator::instance().dialogCount(), 0);
        QCOMPARE(said, QList<bool>{true});
        runFor(m_window.get(), ConfirmDialog::askDelete(), [&said](bool y) { said << y; });
        QCOMPARE(said, (QList<bool>{true, false}));
        QVERIFY(!ConfirmDialog::hasNextAnswer());
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Answer>("how");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("dialog, 예") << Kind::Dialog << Answer::Yes << true;
        QTest::newRow("dialog, 아니오") << Kind::Dialog << Answer::No << false;
        QTest::newRow("dialog, Escape") << Kind::Dialog << Answer::Escape << false;
        QTest::newRow("dialog, click outside") << Kind::Dialog << Answer::Outside << false;
        QTest::newRow("page, 예") << Kind::Page << Answer::Yes << true;
        QTest::newRow("page, 아니오") << Kind::Page << Answer::No << false;
    }

    void deleteAsksFirst()
    {
        QFETCH(Kind, kind);
        QFETCH(Answer, how);
        QFETCH(bool, deleted);
        open(kind, true);
        QTest::mouseClick(inForm<QPushButton>(u"noteDeleteButton"_s), Qt::LeftButton);
        QVERIFY(question());
        QCOMPARE(question()->accessibleName(), u"삭제"_s);
        // Nothing is removed while the question shows.
        QVERIFY(m_controller->recordExists);
        answer(how);
        QTRY_VERIFY(!question());
        QCOMPARE(m_controller->recordExists, !deleted);
        // A delete closes the form; a kept record keeps it open as it was.
        QCOMPARE(openForm() == nullptr, deleted);
        if (!deleted)
            QCOMPARE(m_controller->name->text.value(), u"저장된 메모"_s);
    }

    void leavingAsksOnlyWithChanges_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<Change>("how");
        QTest::addColumn<Answer>("reply");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("leaves");

        const auto row = [](const char *name, Kind kind, Way way, bool editing, Change how,
                            Answer reply, bool asks, bool leaves) {
            QTest::newRow(name) << kind << way << editing << how << reply << asks << leaves;
        };
        using enum Kind;
        using enum Way;
        using enum Change;
        using enum Answer;
        // name, form, way out, editing, change, answer, asks, leaves
        row("dialog 닫기, untouched", Dialog, CloseButton, false, None, No, false, true);
        row("dialog 닫기, loaded, untouched", Dialog, CloseButton, true, None, No, false, true);
        row("dialog 닫기, typed, 예", Dialog, CloseButton, true, Typed, Yes, true, true);
        row("dialog 닫기, typed, 아니오", Dialog, CloseButton, true, Typed, No, true, false);
        // Typing away and back leaves the name equal to the loaded 저장된 메모, so there is nothing to
        // ask and the close button closes at once.
        row("dialog 닫기, typed back", Dialog, CloseButton, true, TypedBack, No, false, true);
        // A click outside counts as no, so the changed choice keeps the dialog open.
        row("dialog 닫기, chosen, outside", Dialog, CloseButton, false, Chosen, Outside, true,
            false);
        row("dialog 닫기, ticked, 예", Dialog, CloseButton, false, Ticked, Yes, true, true);
        row("dialog Escape, untouched", Dialog, EscapeKey, true, None, No, false, true);
        row("dialog Escape, typed, 아니오", Dialog, EscapeKey, false, Typed, No, true, false);
        row("dialog Escape, typed, Escape", Dialog, EscapeKey, false, Typed, Escape, true, false);
        row("dialog Escape, typed, 예", Dialog, EscapeKey, false, Typed, Yes, true, true);
        row("page back, untouched", Page, BackButton, true, None, No, false, true);
        row("page back, chosen, 예", Page, BackButton, true, Chosen, Yes, true, true);
        row("page back, typed, 아니오", Page, BackButton, false, Typed, No, true, false);
        row("page back, typed back", Page, BackButton, true, TypedBack, No, false, true);
        row("page Escape, untouched", Page, EscapeKey, false, None, No, false, true);
        row("page Escape, typed, 예", Page, EscapeKey, true, Typed, Yes, true, true);
        row("page Escape, ticked, 아니오", Page, EscapeKey, true, Ticked, No, true, false);
        // Escape inside the multi-line memo still leaves the form, asking first when there are
        // changes.
        row("dialog Escape in the memo, typed, 예", Dialog, EscapeInTextArea, false, Typed, Yes,
            true, true);
        row("page Escape in the memo, untouched", Page, EscapeInTextArea, true, None, No, false,
            true);
    }

    void leavingAsksOnlyWithChanges()
    {
        QFETCH(Kind, kind);
        QFETCH(Way, way);
        QFETCH(bool, editing);
        QFETCH(Change, how);
        QFETCH(Answer, reply);
        QFETCH(bool, asks);
        QFETCH(bool, leaves);
        open(kind, editing);
        change(how);
        // Read after the change and before leaving, to show that neither staying nor leaving
        // clears the controller's text.
        const QString typed = m_controller->name->text.value();
        switch (way) {
        case Way::CloseButton:
            QTest::mouseClick(inForm<QPushButton>(u"noteCloseButton"_s), Qt::LeftButton);
            break;
        case Way::BackButton:
            QTest::mouseClick(inForm<QToolButton>(u"noteBackButton"_s), Qt::LeftButton);
            break;
        case Way::EscapeKey:
            // change() left the focus on the name field, so Escape goes there.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case Way::EscapeInTextArea: {
            auto *memo = inForm<QPlainTextEdit>(u"noteMemoTextEdit"_s);
            memo->setFocus();
            QTest::keyClick(memo, Qt::Key_Escape);
            break;
        }
        }
        QCOMPARE(question() != nullptr, asks);
        if (asks) {
            QCOMPARE(question()->accessibleName(), u"나가기"_s);
            answer(reply);
            QTRY_VERIFY(!question());
        }
        QCOMPARE(openForm() == nullptr, leaves);
        // The blank root page counts 1; a page form that stays adds a second, and a dialog form
        // never adds a page.
        QCOMPARE(Navigator::instance().pageCount(), kind == Kind::Page && !leaves ? 2 : 1);
        // Staying keeps what was typed.
        QCOMPARE(m_controller->name->text.value(), typed);
        // No way of leaving saves.
        QCOMPARE(m_controller->saves, 0);
    }

    void writesCloseWithoutAsking_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("dialog, saved") << Kind::Dialog << true;
        QTest::newRow("dialog, refused") << Kind::Dialog << false;
        QTest::newRow("page, saved") << Kind::Page << true;
    }

    void writesCloseWithoutAsking()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, succeeds);
        m_controller->writeSucceeds = succeeds;
        open(kind, false);
        change(Change::Typed);
        QTest::mouseClick(inForm<QPushButton>(u"noteSubmitButton"_s), Qt::LeftButton);
        QTRY_COMPARE(m_controller->saves, 1);
        QVERIFY(!question());
        // A write closes the form or keeps it without asking: success closes it through the
        // controller's finish, a refusal keeps it open.
        QCOMPARE(openForm() == nullptr, succeeds);
        if (succeeds)
            return;
        // A refused save keeps the form with its changes: leaving still asks.
        QTest::mouseClick(inForm<QPushButton>(u"noteCloseButton"_s), Qt::LeftButton);
        QVERIFY(question());
    }

    void windowCloseAsksWithChanges_data()
    {
        QTest::addColumn<std::optional<Kind>>("form");
        QTest::addColumn<bool>("covered");
        QTest::addColumn<Change>("how");
        QTest::addColumn<Answer>("reply");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("closes");
        const auto row = [](const char *name, std::optional<Kind> form, bool covered, Change how,
                            Answer reply, bool asks, bool closes) {
            QTest::newRow(name) << form << covered << how << reply << asks << closes;
        };
        using enum Kind;
        using enum Change;
        using enum Answer;
        // name, form, another page over it, change, answer, asks, closes
        row("no form", std::nullopt, false, None, No, false, true);
        row("untouched dialog", Dialog, false, None, No, false, true);
        row("typed, 아니오", Dialog, false, Typed, No, true, false);
        row("typed, Escape", Dialog, false, Typed, Escape, true, false);
        row("typed, 예", Dialog, false, Typed, Yes, true, true);
        row("page chosen, 아니오", Page, false, Chosen, No, true, false);
        row("page ticked, 예", Page, false, Ticked, Yes, true, true);
        // Like the address search page over a partner form.
        row("covered page typed, 아니오", Page, true, Typed, No, true, false);
    }

    void windowCloseAsksWithChanges()
    {
        QFETCH(std::optional<Kind>, form);
        QFETCH(bool, covered);
        QFETCH(Change, how);
        QFETCH(Answer, reply);
        QFETCH(bool, asks);
        QFETCH(bool, closes);
        WindowHost *host = m_window->host();
        // Counts real closes; it stays 0 while the question is up.
        QSignalSpy closing(host, &WindowHost::closing);
        if (form) {
            open(*form, true);
            change(how);
        }
        if (covered)
            runDetached(Navigator::instance().push([] { return new QWidget; }));
        // Counts taken before the close, to show that staying keeps exactly these.
        const int pages = Navigator::instance().pageCount();
        const int dialogs = Navigator::instance().dialogCount();
        // close() returns false when the window asks instead of closing.
        QCOMPARE(host->close(), !asks);
        if (asks) {
            // Closing again while it asks does not ask twice.
            QVERIFY(!host->close());
            // Still only one more dialog than before: the question from the first close.
            QCOMPARE(Navigator::instance().dialogCount(), dialogs + 1);
            QVERIFY(host->isVisible());
            QCOMPARE(closing.count(), 0);
            answer(reply);
        }
        // A yes closes the window only after the answer is handled, so the count is polled.
        QTRY_COMPARE(closing.count(), closes ? 1 : 0);
        QCOMPARE(host->isVisible(), !closes);
        if (closes)
            return;
        // Staying keeps every page and dialog, and what was typed.
        QTRY_COMPARE(Navigator::instance().dialogCount(), dialogs);
        QCOMPARE(Navigator::instance().pageCount(), pages);
        // The form still shows what the controller holds.
        QCOMPARE(openForm()->findChild<QLineEdit *>(u"noteNameLineEdit"_s)->text(),
                 m_controller->name->text.value());
    }

    void aLeftFormNoLongerHoldsTheWindow()
    {
        open(Kind::Dialog, false);
        change(Change::Typed);
        QTest::mouseClick(inForm<QPushButton>(u"noteCloseButton"_s), Qt::LeftButton);
        answer(Answer::Yes);
        QTRY_VERIFY(!openForm());
        // The controller still holds the typing; the form that showed it is gone.
        QVERIFY(m_controller->hasUnsavedChanges());
        // With no form open, the controller's unsaved text does not stop the window from closing.
        QVERIFY(m_window->host()->close());
    }
};

QTEST_MAIN(TestFormConfirmations)
#include "tst_form_confirmations.moc"
