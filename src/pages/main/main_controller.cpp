/*
 * Stores the selected rail index, and observers of selectedIndex react to the change.
 */
#include "pages/main/main_controller.h"

MainController::MainController(QObject *parent) : Controller(parent) {}

void MainController::changeSelectedIndex(int index)
{
    selectedIndex = index;
}
