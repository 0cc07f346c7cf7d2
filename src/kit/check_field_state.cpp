/*
 * Builds check box states and connects them to a button through FieldBinding: the tick both ways,
 * and the error as a mark on the button.
 */
#include "kit/check_field_state.h"

#include "kit/field_binding.h"

#include <QAbstractButton>

CheckFieldState::CheckFieldState(QObject *parent) : FieldState(parent) {}

// m_loaded keeps the tick the state started from, next to the live checked value.
CheckFieldState::CheckFieldState(bool initiallyChecked, QObject *parent)
    : FieldState(parent),
      checked(initiallyChecked),
      m_loaded(initiallyChecked)
{}

// Updates both the loaded and the current tick and clears any error, so a freshly loaded record
// shows no stale error.
void CheckFieldState::load(bool on)
{
    m_loaded = on;
    checked = on;
    errorText = QString();
}

void CheckFieldState::bind(QAbstractButton *button)
{
    FieldBinding::bindChecked(button, checked, this);
    FieldBinding::bindErrorMark(button, errorText, this);
}
