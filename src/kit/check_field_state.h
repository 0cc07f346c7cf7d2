#pragma once

#include <QObject>
#include <QProperty>
#include <QString>

class QAbstractButton;
class QLabel;

// The state of a check box ("상단 고정"), owned by a controller: ticked or not, and an error
// text for the rare form that asks for a tick.
class CheckFieldState : public QObject
{
    Q_OBJECT

public:
    explicit CheckFieldState(QObject *parent = nullptr);
    explicit CheckFieldState(bool initiallyChecked, QObject *parent = nullptr);

    QProperty<bool> checked;
    QProperty<QString> errorText;

    void toggle() { checked = !checked.value(); }
    void setError(const QString &message) { errorText = message; }
    void clearError() { errorText = QString(); }
    // Sets the tick and clears the error.
    void reset(bool on = false);

    // Two-way; the button is made checkable.
    void bind(QAbstractButton *button);
    void bindError(QLabel *label);
};
