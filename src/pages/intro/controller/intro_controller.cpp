/*
 * Sets up the login page controller. onInit loads a remembered ID from the setting box into the ID
 * field and marks it as saved. The box accessors look each box up by name on every call.
 */
#include "pages/intro/controller/intro_controller.h"

#include "kit/state/text_field_state.h"
#include "session/session.h"
#include "store/box.h"
#include "store/local_store.h"
#include "store/store_error.h"

using namespace Qt::StringLiterals;

IntroController::IntroController(QObject *parent) : Controller(parent) {}

IntroController::~IntroController() = default;

void IntroController::onInit()
{
    Box *box = settingBox();
    if (!box)
        return;
    QString saved;
    try {
        saved = box->get(Session::savedAdminIdKey()).toString();
    } catch (const StoreError &) {
        // A read failure leaves the field empty and the toggle off, as if nothing had been saved.
        return;
    }
    if (saved.isEmpty())
        return;
    m_adminIdField->load(saved);
    isAdminIdSaved = true;
}

QProperty<QString> &IntroController::adminIdErrorText()
{
    return m_adminIdField->errorText;
}

QProperty<QString> &IntroController::adminPwdErrorText()
{
    return m_adminPwdField->errorText;
}

Box *IntroController::settingBox() const
{
    return LocalStore::instance().box(Session::settingBoxName());
}

Box *IntroController::secureBox() const
{
    return LocalStore::instance().box(Session::secureBoxName());
}
