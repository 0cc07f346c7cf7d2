/*
 * Only the base constructor; the error text and its helpers are inline in the class.
 */
#include "kit/state/field_state.h"

FieldState::FieldState(QObject *parent) : QObject(parent) {}
