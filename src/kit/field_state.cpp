/*
 * Only passes the parent to QObject, which then owns and deletes the state.
 */
#include "kit/field_state.h"

FieldState::FieldState(QObject *parent) : QObject(parent) {}
