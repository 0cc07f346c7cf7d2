#pragma once

#include <QObject>
#include <QProperty>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The state of one form field, owned by a controller: its text and the error text shown under
// it (empty: no error). Views bind widgets to it; the binding runs both ways and ends when
// either side is destroyed.
class TextFieldState : public QObject
{
    Q_OBJECT

public:
    explicit TextFieldState(QObject *parent = nullptr);
    explicit TextFieldState(const QString &initialText, QObject *parent = nullptr);

    QProperty<QString> text;
    QProperty<QString> errorText;

    QString trimmed() const { return text.value().trimmed(); }
    bool hasError() const { return !errorText.value().isEmpty(); }
    void setError(const QString &message) { errorText = message; }
    void clearError() { errorText = QString(); }
    // Empties the text and the error.
    void clear();

    void bind(QLineEdit *edit);
    void bind(QPlainTextEdit *edit);
    // The label shows the error text and hides while there is none.
    void bindError(QLabel *label);
};
