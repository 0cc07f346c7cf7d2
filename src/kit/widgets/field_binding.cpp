/*
 * Connects widgets to QProperty values in both directions. For each binding, a Binding object
 * parented to the widget holds the QPropertyNotifier that pushes property changes into the widget.
 * Widget signals, connected with the Binding as their context, write back into the property while
 * its owner lives. Each direction compares values before writing, so a change does not bounce back
 * and forth. The bind overloads pair a value binding with an error mark on the same widget, and
 * bindError drives a separate label.
 */
#include "kit/widgets/field_binding.h"

#include "kit/state/check_field_state.h"
#include "kit/state/choice_field_state.h"
#include "kit/state/text_field_state.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyNotifier>
#include <QStyle>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Lives as a child of the bound widget; holds the property observer so that it goes with the
// widget, and drops it when the property's owner goes first.
class Binding : public QObject
{
public:
    Binding(QObject *widget, QObject *owner) : QObject(widget), m_owner(owner)
    {
        if (owner)
            connect(owner, &QObject::destroyed, this, &QObject::deleteLater);
    }

    bool ownerAlive() const { return !m_owner.isNull(); }

    QPointer<QObject> m_owner;
    // Destroying the notifier unregisters its callback from the property.
    std::unique_ptr<QPropertyNotifier> notifier;
};

template<typename Property, typename Handler>
Binding *observe(QObject *widget, Property &property, QObject *owner, Handler handler)
{
    auto *binding = new Binding(widget, owner);
    binding->notifier =
        std::make_unique<QPropertyNotifier>(property.addNotifier(std::move(handler)));
    return binding;
}

} // namespace

namespace FieldBinding {

void markError(QWidget *widget, bool hasError)
{
    // An unchanged state returns early and skips the restyling.
    if (widget->property("hasError").toBool() == hasError)
        return;
    widget->setProperty("hasError", hasError);
    // Unpolish and polish make the style sheet read the dynamic property again; setting the
    // property alone does not restyle the widget.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void bindText(QLineEdit *edit, QProperty<QString> &text, QObject *owner)
{
    // The widget takes the property's value first. Comparing first avoids a textChanged that would
    // only write the same value back.
    if (edit->text() != text.value())
        edit->setText(text.value());
    QPointer<QLineEdit> guard(edit);
    Binding *binding = observe(edit, text, owner, [&text, guard] {
        // setText puts the cursor at the end, which is where formatted input wants it.
        if (guard && guard->text() != text.value())
            guard->setText(text.value());
    });
    // The field's text now, not the signal's: a formatter that rewrites the text from
    // textEdited is followed by the stale textChanged of the keystroke it rewrote.
    QObject::connect(edit, &QLineEdit::textChanged, binding, [binding, &text, edit] {
        // The raw edit pointer is used safely here: the Binding is the edit's child and this
        // connection's context, so the handler cannot outlive the edit.
        if (binding->ownerAlive() && text.value() != edit->text())
            text = edit->text();
    });
}

void bindText(QPlainTextEdit *edit, QProperty<QString> &text, QObject *owner)
{
    if (edit->toPlainText() != text.value())
        edit->setPlainText(text.value());
    QPointer<QPlainTextEdit> guard(edit);
    Binding *binding = observe(edit, text, owner, [&text, guard] {
        if (guard && guard->toPlainText() != text.value()) {
            guard->setPlainText(text.value());
            // setPlainText leaves the cursor at the start, and moving it to the end lets typing go
            // on after the text.
            guard->moveCursor(QTextCursor::End);
        }
    });
    QObject::connect(edit, &QPlainTextEdit::textChanged, binding, [binding, &text, guard] {
        if (binding->ownerAlive() && guard && text.value() != guard->toPlainText())
            text = guard->toPlainText();
    });
}

void bindChoice(QComboBox *box, QProperty<QString> &value, QObject *owner)
{
    QPointer<QComboBox> guard(box);
    auto show = [&value, guard] {
        if (guard)
            guard->setCurrentIndex(guard->findData(value.value()));
    };
    show();
    Binding *binding = observe(box, value, owner, show);
    // activated fires only for the user's choices, so the setCurrentIndex in show never writes
    // back.
    QObject::connect(box, &QComboBox::activated, binding, [binding, &value, guard](int index) {
        if (binding->ownerAlive() && guard && index >= 0)
            value = guard->itemData(index).toString();
    });
}

void bindChecked(QAbstractButton *button, QProperty<bool> &checked, QObject *owner)
{
    // The button is made checkable before setChecked, which has no effect on a button that is not
    // checkable.
    button->setCheckable(true);
    button->setChecked(checked.value());
    QPointer<QAbstractButton> guard(button);
    Binding *binding = observe(button, checked, owner, [&checked, guard] {
        if (guard && guard->isChecked() != checked.value())
            guard->setChecked(checked.value());
    });
    // toggled also fires when the notifier calls setChecked, but then the values are already equal
    // and nothing is written.
    QObject::connect(button, &QAbstractButton::toggled, binding, [binding, &checked](bool on) {
        if (binding->ownerAlive() && checked.value() != on)
            checked = on;
    });
}

void bindErrorLabel(QLabel *label, QProperty<QString> &error, QObject *owner)
{
    label->setProperty("role", u"fieldError"_s);
    label->setWordWrap(true);
    label->setText(error.value());
    label->setVisible(!error.value().isEmpty());
    QPointer<QLabel> guard(label);
    // This binding has no widget-to-property direction, because the label only displays the error.
    observe(label, error, owner, [&error, guard] {
        if (!guard)
            return;
        guard->setText(error.value());
        guard->setVisible(!error.value().isEmpty());
    });
}

void bindErrorMark(QWidget *widget, QProperty<QString> &error, QObject *owner)
{
    markError(widget, !error.value().isEmpty());
    QPointer<QWidget> guard(widget);
    observe(widget, error, owner, [&error, guard] {
        if (guard)
            markError(guard, !error.value().isEmpty());
    });
}

void bind(TextFieldState *state, QLineEdit *edit)
{
    // The state is passed as owner, so both bindings end when the state is deleted.
    bindText(edit, state->text, state);
    bindErrorMark(edit, state->errorText, state);
}

void bind(TextFieldState *state, QPlainTextEdit *edit)
{
    bindText(edit, state->text, state);
    bindErrorMark(edit, state->errorText, state);
}

void bind(ChoiceFieldState *state, QComboBox *box)
{
    bindChoice(box, state->value, state);
    bindErrorMark(box, state->errorText, state);
}

void bind(CheckFieldState *state, QAbstractButton *button)
{
    bindChecked(button, state->checked, state);
    bindErrorMark(button, state->errorText, state);
}

void bindError(FieldState *state, QLabel *label)
{
    bindErrorLabel(label, state->errorText, state);
}

} // namespace FieldBinding
