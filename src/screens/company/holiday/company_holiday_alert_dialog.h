#pragma once

#include <QPointer>
#include <QWidget>

class CompanyHolidayController;
class QLineEdit;

// Adds a holiday, or changes or deletes the one in the controller's form state. The mode is
// fixed when the dialog is built: editing when the form holds a stored holiday.
class CompanyHolidayAlertDialog : public QWidget
{
    Q_OBJECT

public:
    explicit CompanyHolidayAlertDialog(QWidget *parent = nullptr);

    // Shows the dialog over the window; a click outside does not close it.
    static void open();

    bool isEditing() const { return m_editing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openDatePicker();
    void submit();
    void remove();

    QPointer<CompanyHolidayController> m_controller;
    bool m_editing = false;
    QLineEdit *m_dateEdit = nullptr;
};
