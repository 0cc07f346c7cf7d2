#pragma once

#include "kit/widgets/form_scaffold.h"

class RestockBlindController;

// Adds a blind restock entry, or changes or deletes the one in the controller's form state.
// The mode is fixed when the dialog is built: editing when the form holds a stored entry.
class RestockBlindAlertDialog : public FormScaffold
{
    Q_OBJECT

public:
    explicit RestockBlindAlertDialog(QWidget *parent = nullptr);

    // Shows the dialog over the window; a click outside does not close it.
    static void open();

    static constexpr int minContentWidth = 320;
    static constexpr int maxContentWidth = 400;

private:
    RestockBlindAlertDialog(RestockBlindController *controller, QWidget *parent);
};
