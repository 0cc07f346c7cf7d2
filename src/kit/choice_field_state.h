#pragma once

#include <QObject>
#include <QProperty>
#include <QString>

class QComboBox;
class QLabel;

// The state of a drop-down field, owned by a controller: the chosen item's value (a code such
// as "active"; empty: nothing chosen, the hint shows) and the error text shown under it.
class ChoiceFieldState : public QObject
{
    Q_OBJECT

public:
    explicit ChoiceFieldState(QObject *parent = nullptr);
    explicit ChoiceFieldState(const QString &initialValue, QObject *parent = nullptr);

    QProperty<QString> value;
    QProperty<QString> errorText;

    bool hasError() const { return !errorText.value().isEmpty(); }
    void setError(const QString &message) { errorText = message; }
    void clearError() { errorText = QString(); }
    // Sets the value and clears the error.
    void reset(const QString &newValue = {});

    // Two-way: the box shows the item whose data is the value; choosing an item sets it.
    void bind(QComboBox *box);
    void bindError(QLabel *label);
};
