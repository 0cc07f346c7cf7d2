/*
 * Keeps a field's live text beside its last loaded text, and binds both the text and its error
 * mark to a line edit or a plain text edit through FieldBinding.
 */
#include "kit/text_field_state.h"

#include "kit/field_binding.h"

#include <QLineEdit>
#include <QPlainTextEdit>

TextFieldState::TextFieldState(QObject *parent) : FieldState(parent) {}

TextFieldState::TextFieldState(const QString &initialText, QObject *parent)
    : FieldState(parent),
      text(initialText),
      m_loaded(initialText)
{}

// The baseline is reset here, so a freshly loaded value does not count as modified.
void TextFieldState::load(const QString &newText)
{
    m_loaded = newText;
    text = newText;
    errorText = QString();
}

void TextFieldState::bind(QLineEdit *edit)
{
    FieldBinding::bindText(edit, text, this);
    FieldBinding::bindErrorMark(edit, errorText, this);
}

void TextFieldState::bind(QPlainTextEdit *edit)
{
    FieldBinding::bindText(edit, text, this);
    FieldBinding::bindErrorMark(edit, errorText, this);
}
