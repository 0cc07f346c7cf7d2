#pragma once

#include "kit/state/field_state.h"

// The state of a check box ("상단 고정"), owned by a controller: ticked or not, and an error
// text for the rare form that asks for a tick.
class CheckFieldState : public FieldState
{
    Q_OBJECT

public:
    explicit CheckFieldState(QObject *parent = nullptr);
    explicit CheckFieldState(bool initiallyChecked, QObject *parent = nullptr);

    QProperty<bool> checked;

    void toggle() { checked = !checked.value(); }
    // Loads a tick: sets it and clears the error.
    void load(bool on = false);

    bool isModified() const override { return checked.value() != m_loaded; }

private:
    bool m_loaded = false;
};
