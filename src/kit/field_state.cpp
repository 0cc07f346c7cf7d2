#include "kit/field_state.h"

#include "kit/field_binding.h"

FieldState::FieldState(QObject *parent) : QObject(parent) {}

void FieldState::bindError(QLabel *label)
{
    FieldBinding::bindErrorLabel(label, errorText, this);
}
