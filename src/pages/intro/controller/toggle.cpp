/*
 * Flips the two login-page boolean properties, which notifies their observers.
 */
#include "pages/intro/controller/intro_controller.h"

void IntroController::toggleIsAdminIdSaved()
{
    isAdminIdSaved = !isAdminIdSaved.value();
}

void IntroController::toggleIsPwdHidden()
{
    isPwdHidden = !isPwdHidden.value();
}
