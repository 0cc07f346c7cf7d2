#include "kit/text_field_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyNotifier>
#include <QStyle>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Lives as a child of the bound widget; holds the property observers so that they go with
// the widget, and drops them when the state goes first.
class FieldBinding : public QObject
{
public:
    FieldBinding(QObject *widget, TextFieldState *state) : QObject(widget), m_state(state)
    {
        connect(state, &QObject::destroyed, this, &QObject::deleteLater);
    }

    QPointer<TextFieldState> m_state;
    std::unique_ptr<QPropertyNotifier> textNotifier;
    std::unique_ptr<QPropertyNotifier> errorNotifier;
};

void markError(QWidget *widget, bool hasError)
{
    if (widget->property("hasError").toBool() == hasError)
        return;
    widget->setProperty("hasError", hasError);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

TextFieldState::TextFieldState(QObject *parent) : QObject(parent) {}

TextFieldState::TextFieldState(const QString &initialText, QObject *parent)
    : QObject(parent), text(initialText)
{
}

void TextFieldState::clear()
{
    text = QString();
    errorText = QString();
}

void TextFieldState::bind(QLineEdit *edit)
{
    if (edit->text() != text.value())
        edit->setText(text.value());
    markError(edit, hasError());
    auto *binding = new FieldBinding(edit, this);
    QPointer<QLineEdit> guard(edit);
    binding->textNotifier = std::make_unique<QPropertyNotifier>(text.addNotifier([this, guard] {
        // setText puts the cursor at the end, which is where formatted input wants it.
        if (guard && guard->text() != text.value())
            guard->setText(text.value());
    }));
    binding->errorNotifier = std::make_unique<QPropertyNotifier>(
        errorText.addNotifier([this, guard] {
            if (guard)
                markError(guard, hasError());
        }));
    connect(edit, &QLineEdit::textChanged, binding, [binding](const QString &value) {
        if (binding->m_state && binding->m_state->text.value() != value)
            binding->m_state->text = value;
    });
}

void TextFieldState::bind(QPlainTextEdit *edit)
{
    if (edit->toPlainText() != text.value())
        edit->setPlainText(text.value());
    markError(edit, hasError());
    auto *binding = new FieldBinding(edit, this);
    QPointer<QPlainTextEdit> guard(edit);
    binding->textNotifier = std::make_unique<QPropertyNotifier>(text.addNotifier([this, guard] {
        if (guard && guard->toPlainText() != text.value()) {
            guard->setPlainText(text.value());
            guard->moveCursor(QTextCursor::End);
        }
    }));
    binding->errorNotifier = std::make_unique<QPropertyNotifier>(
        errorText.addNotifier([this, guard] {
            if (guard)
                markError(guard, hasError());
        }));
    connect(edit, &QPlainTextEdit::textChanged, binding, [binding, guard] {
        if (binding->m_state && guard && binding->m_state->text.value() != guard->toPlainText())
            binding->m_state->text = guard->toPlainText();
    });
}

void TextFieldState::bindError(QLabel *label)
{
    label->setProperty("role", u"fieldError"_s);
    label->setText(errorText.value());
    label->setVisible(hasError());
    auto *binding = new FieldBinding(label, this);
    QPointer<QLabel> guard(label);
    binding->errorNotifier = std::make_unique<QPropertyNotifier>(
        errorText.addNotifier([this, guard] {
            if (!guard)
                return;
            guard->setText(errorText.value());
            guard->setVisible(hasError());
        }));
}
