/*
 * Tests TextFieldState against the widgets that show it: FieldBinding::bind keeps a QLineEdit or
 * QPlainTextEdit and the state's text in step in both directions, and LabeledTextField shows the
 * state's error and floating label. Bindings must tolerate either side being deleted first, and
 * FocusHandle must keep a focus request made before a widget is attached.
 */
#include "kit/widgets/field_binding.h"
#include "kit/state/focus_handle.h"
#include "kit/widgets/labeled_text_field.h"
#include "kit/state/text_field_state.h"
#include "kit/widgets/widget_presenters.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTextFieldState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineEditFollowsStateBothWays();
    void plainTextEditFollowsStateBothWays();
    void errorTextShowsUnderTheField();
    void eitherSideMayGoFirst();
    void focusHandleServesEarlyRequests();
};

void TestTextFieldState::lineEditFollowsStateBothWays()
{
    TextFieldState state(u"처음"_s);
    QLineEdit edit;
    FieldBinding::bind(&state, &edit);
    QCOMPARE(edit.text(), u"처음"_s);
    state.text = u"0212345678"_s;
    QCOMPARE(edit.text(), u"0212345678"_s);
    // Text set from the state leaves the cursor at the end: 10 characters give position 10.
    QCOMPARE(edit.cursorPosition(), 10);
    edit.clear();
    // Typed keys flow the other way, from the edit into the state.
    QTest::keyClicks(&edit, u"abc"_s);
    QCOMPARE(state.text.value(), u"abc"_s);
    QCOMPARE(state.trimmed(), u"abc"_s);
    state.clear();
    QCOMPARE(edit.text(), QString());
}

void TestTextFieldState::plainTextEditFollowsStateBothWays()
{
    TextFieldState state;
    QPlainTextEdit edit;
    FieldBinding::bind(&state, &edit);
    state.text = u"줄 하나\n줄 둘"_s;
    QCOMPARE(edit.toPlainText(), u"줄 하나\n줄 둘"_s);
    edit.setPlainText(u"새 내용"_s);
    QCOMPARE(state.text.value(), u"새 내용"_s);
}

void TestTextFieldState::errorTextShowsUnderTheField()
{
    TextFieldState state;
    LabeledTextField field(u"상호명"_s, &state);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QVERIFY(!field.errorLabel()->isVisible());
    state.setError(u"상호명을 입력해주세요"_s);
    QVERIFY(field.errorLabel()->isVisible());
    QCOMPARE(field.errorLabel()->text(), u"상호명을 입력해주세요"_s);
    // The line edit's hasError property follows the state's error and is cleared with it.
    QVERIFY(field.lineEdit()->property("hasError").toBool());
    // A larger y means the error label is laid out below the edit.
    QVERIFY(field.errorLabel()->y() > field.lineEdit()->y());
    state.clearError();
    QVERIFY(!field.errorLabel()->isVisible());
    QVERIFY(!field.lineEdit()->property("hasError").toBool());
    // The label is the hint while the field is empty and unfocused, and floats once it has text.
    field.lineEdit()->clearFocus();
    QCOMPARE(field.lineEdit()->placeholderText(), u"상호명"_s);
    state.text = u"솔마루"_s;
    QVERIFY(field.floatingLabel()->isVisible());
}

void TestTextFieldState::eitherSideMayGoFirst()
{
    auto *state = new TextFieldState;
    auto *edit = new QLineEdit;
    FieldBinding::bind(state, edit);
    // With the state deleted first, the edit must stay usable.
    delete state;
    QTest::keyClicks(edit, u"still fine"_s);
    QCOMPARE(edit->text(), u"still fine"_s);
    delete edit;

    TextFieldState survivor;
    auto *other = new QLineEdit;
    auto *label = new QLabel;
    FieldBinding::bind(&survivor, other);
    FieldBinding::bindError(&survivor, label);
    // Now the widgets go first, and later writes to the state must not reach them.
    delete other;
    delete label;
    survivor.text = u"no widget any more"_s;
    survivor.setError(u"still fine"_s);
    QCOMPARE(survivor.text.value(), u"no widget any more"_s);
}

void TestTextFieldState::focusHandleServesEarlyRequests()
{
    installWidgetPresenters(); // as the program's navigator does: focus moves through it
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    other->setFocus();
    FocusHandle handle;
    handle.requestFocus(); // before the view attached
    handle.attach(edit);
    // QTRY because the focus change may only land through the event loop after attach returns.
    QTRY_VERIFY(edit->hasFocus());
    QVERIFY(handle.hasFocus());
    handle.unfocus();
    QVERIFY(!handle.hasFocus());
}

QTEST_MAIN(TestTextFieldState)
#include "tst_text_field_state.moc"
