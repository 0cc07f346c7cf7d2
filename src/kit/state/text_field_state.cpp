/*
 * Remembers the loaded text beside the live text, so isModified compares against the last load,
 * not against construction.
 */
#include "kit/state/text_field_state.h"

TextFieldState::TextFieldState(QObject *parent) : FieldState(parent) {}

TextFieldState::TextFieldState(const QString &initialText, QObject *parent)
    : FieldState(parent),
      text(initialText),
      m_loaded(initialText)
{}

void TextFieldState::load(const QString &newText)
{
    m_loaded = newText;
    text = newText;
    errorText = QString();
}
