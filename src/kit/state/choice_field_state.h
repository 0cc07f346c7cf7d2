#pragma once

#include "kit/state/field_state.h"

// The state of a drop-down field, owned by a controller: the chosen item's value (a code such
// as "active"; empty: nothing chosen, the hint shows) and the error text shown under it.
class ChoiceFieldState : public FieldState
{
    Q_OBJECT

public:
    explicit ChoiceFieldState(QObject *parent = nullptr);
    explicit ChoiceFieldState(const QString &initialValue, QObject *parent = nullptr);

    QProperty<QString> value;

    // Loads a value: sets it and clears the error.
    void load(const QString &newValue = {});

    bool isModified() const override { return value.value() != m_loaded; }

private:
    QString m_loaded;
};
