#pragma once

#include <QObject>
#include <QProperty>
#include <QString>

// What every form field's state has: the error text shown under the field (empty: no error).
// TextFieldState, DateFieldState, ChoiceFieldState and CheckFieldState add the value.
class FieldState : public QObject
{
    Q_OBJECT

public:
    explicit FieldState(QObject *parent = nullptr);

    QProperty<QString> errorText;

    bool hasError() const { return !errorText.value().isEmpty(); }
    void setError(const QString &message) { errorText = message; }
    void clearError() { errorText = QString(); }

    // The value differs from the one it was made with or last loaded (load, clear); typing a
    // value back to that one makes it unmodified again.
    virtual bool isModified() const = 0;
};
