/*
 * Holds a check box's tick beside the tick it was made with or last loaded, which isModified
 * compares against.
 */
#include "kit/state/check_field_state.h"

CheckFieldState::CheckFieldState(QObject *parent) : FieldState(parent) {}

CheckFieldState::CheckFieldState(bool initiallyChecked, QObject *parent)
    : FieldState(parent),
      checked(initiallyChecked),
      m_loaded(initiallyChecked)
{}

void CheckFieldState::load(bool on)
{
    // m_loaded is set before checked, so anything reacting to checked already sees the field as
    // unmodified.
    m_loaded = on;
    checked = on;
    errorText = QString();
}
