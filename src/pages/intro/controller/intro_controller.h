#pragma once

#include "kit/state/controller.h"
#include "kit/state/text_field_state.h"

#include <QCoroTask>
#include <QProperty>
#include <QString>
#include <QVariantMap>

class Box;

// State and operations of the login page. The field error texts live in the field states
// (adminIdErrorText() and adminPwdErrorText() give them by their page names).
class IntroController : public Controller
{
    Q_OBJECT

public:
    explicit IntroController(QObject *parent = nullptr);
    ~IntroController() override;

    // Restores the remembered login ID.
    void onInit() override;

    TextFieldState *adminIdField() const { return m_adminIdField; }
    TextFieldState *adminPwdField() const { return m_adminPwdField; }
    QProperty<QString> &adminIdErrorText();
    QProperty<QString> &adminPwdErrorText();

    QProperty<bool> isAdminIdSaved{false};
    QProperty<bool> isPwdHidden{true};

    // Box "setting" (saved_admin_id) and box "secure" (admin, session_token); null when not open.
    Box *settingBox() const;
    Box *secureBox() const;

    // --- Login (login.cpp) ---
    // Checks that both fields hold something; sets or clears the two error texts.
    bool isLoginValid();
    // Signs in with the trimmed ID and password and stores the session. Never throws.
    // {"success": true} or {"success": false, "errorMessage": text}; a success whose remembered
    // ID could not be written also carries "warningMessage".
    QCoro::Task<QVariantMap> login();
    // What the "로그인" button and Enter in the password field run: overlay, validation, login,
    // then the main page or a "Fail" snackbar. True when the main page was opened.
    QCoro::Task<bool> loginAction();

    // --- Toggle (toggle.cpp) ---
    void toggleIsAdminIdSaved();
    void toggleIsPwdHidden();

private:
    TextFieldState *const m_adminIdField = field<TextFieldState>();
    TextFieldState *const m_adminPwdField = field<TextFieldState>();
};
