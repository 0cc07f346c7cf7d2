/*
 * Holds a drop-down's chosen code beside the code last loaded; load resets both and the error, so
 * the field reads as unmodified until the value changes.
 */
#include "kit/state/choice_field_state.h"

ChoiceFieldState::ChoiceFieldState(QObject *parent) : FieldState(parent) {}

ChoiceFieldState::ChoiceFieldState(const QString &initialValue, QObject *parent)
    : FieldState(parent),
      value(initialValue),
      m_loaded(initialValue)
{}

void ChoiceFieldState::load(const QString &newValue)
{
    m_loaded = newValue;
    value = newValue;
    errorText = QString();
}
