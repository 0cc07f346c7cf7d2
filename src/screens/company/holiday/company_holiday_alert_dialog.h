#pragma once

#include "kit/widgets/form_scaffold.h"

class CompanyHolidayController;

// Adds a holiday, or changes or deletes the one in the controller's form state. The mode is
// fixed when the dialog is built: editing when the form holds a stored holiday.
class CompanyHolidayAlertDialog : public FormScaffold
{
    Q_OBJECT

public:
    explicit CompanyHolidayAlertDialog(QWidget *parent = nullptr);

    // Shows the dialog over the window; a click outside does not close it.
    static void open();

    static constexpr int contentWidth = 320;

private:
    CompanyHolidayAlertDialog(CompanyHolidayController *controller, QWidget *parent);
};
