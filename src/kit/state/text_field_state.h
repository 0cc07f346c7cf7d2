#pragma once

#include "kit/state/field_state.h"

// The state of one form field, owned by a controller: its text and the error text shown under
// it (empty: no error). Views bind widgets to it (FieldBinding::bind); the binding runs both
// ways and ends when either side is destroyed.
class TextFieldState : public FieldState
{
    Q_OBJECT

public:
    explicit TextFieldState(QObject *parent = nullptr);
    explicit TextFieldState(const QString &initialText, QObject *parent = nullptr);

    QProperty<QString> text;

    QString trimmed() const { return text.value().trimmed(); }
    // Empties the text and the error.
    void clear() { load(QString()); }
    // Loads a text from a record: sets it and clears the error.
    void load(const QString &newText);

    bool isModified() const override { return text.value() != m_loaded; }

private:
    QString m_loaded;
};
