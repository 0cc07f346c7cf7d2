#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class TextFieldState;

// A filled text field with its label and, under it, the error text of its state. The label
// sits inside the field as its hint while the field is empty and unfocused, and floats above
// it otherwise.
class LabeledTextField : public QWidget
{
    Q_OBJECT

public:
    LabeledTextField(const QString &label, TextFieldState *state, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QLabel *errorLabel() const { return m_error; }
    QLabel *floatingLabel() const { return m_label; }
    // The hint shown while the field has focus but no text.
    void setHint(const QString &hint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateLabel();

    QString m_labelText;
    QString m_hint;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QLabel *m_error = nullptr;
};
