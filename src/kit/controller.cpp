/*
 * Provides the empty default lifecycle hooks and frees the field states held in m_fields.
 */
#include "kit/controller.h"

#include "kit/field_state.h"

Controller::Controller(QObject *parent) : QObject(parent) {}

Controller::~Controller() = default;

void Controller::onInit() {}

void Controller::onClose() {}

void Controller::releaseFields()
{
    // m_fields is emptied before anything is deleted. A QPointer whose state is already gone
    // yields null, and deleting null does nothing.
    const QList<QPointer<FieldState>> fields = std::exchange(m_fields, {});
    for (const QPointer<FieldState> &state : fields)
        delete state.data();
}
