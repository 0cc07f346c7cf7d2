#include "kit/check_field_state.h"

#include "kit/field_binding.h"

#include <QAbstractButton>

CheckFieldState::CheckFieldState(QObject *parent) : QObject(parent) {}

CheckFieldState::CheckFieldState(bool initiallyChecked, QObject *parent)
    : QObject(parent), checked(initiallyChecked)
{
}

void CheckFieldState::reset(bool on)
{
    checked = on;
    errorText = QString();
}

void CheckFieldState::bind(QAbstractButton *button)
{
    FieldBinding::bindChecked(button, checked, this);
    FieldBinding::bindErrorMark(button, errorText, this);
}

void CheckFieldState::bindError(QLabel *label)
{
    FieldBinding::bindErrorLabel(label, errorText, this);
}
