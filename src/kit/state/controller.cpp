/*
 * Gives every controller empty onInit and onClose hooks, an unsaved-changes check over the fields
 * it made, and the release of those fields.
 */
#include "kit/state/controller.h"

#include "kit/state/field_state.h"

#include <algorithm>

Controller::Controller(QObject *parent) : QObject(parent) {}

Controller::~Controller() = default;

void Controller::onInit() {}

void Controller::onClose() {}

bool Controller::hasUnsavedChanges() const
{
    // A field already deleted leaves a null QPointer and counts as unmodified.
    return std::any_of(m_fields.cbegin(), m_fields.cend(), [](const QPointer<FieldState> &state) {
        return state && state->isModified();
    });
}

void Controller::releaseFields()
{
    // The list is emptied first, so a second call deletes nothing and hasUnsavedChanges then sees
    // no field.
    const QList<QPointer<FieldState>> fields = std::exchange(m_fields, {});
    for (const QPointer<FieldState> &state : fields)
        delete state.data();
}
