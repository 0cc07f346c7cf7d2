/*
 * Declares the login form widget, which reads its state from an IntroController given at
 * construction. It exposes the ID and password fields, the password visibility action, the
 * remember button and the login button through read-only accessors. It keeps two property
 * notifiers in unique_ptr members that are destroyed together with the form.
 */
#pragma once

#include <QWidget>

#include <memory>

class IntroController;
class LabeledTextField;
class QAction;
class QLabel;
class QPropertyNotifier;
class QPushButton;
class QToolButton;

// The login form: logo, program name, ID and password fields, the remember toggle and the
// "로그인" button, built from IntroController's state.
class IntroBody : public QWidget
{
    Q_OBJECT

public:
    explicit IntroBody(IntroController *controller, QWidget *parent = nullptr);
    ~IntroBody() override;

    LabeledTextField *adminIdField() const { return m_idField; }
    LabeledTextField *adminPwdField() const { return m_pwdField; }
    QAction *pwdVisibilityAction() const { return m_eyeAction; }
    QToolButton *rememberButton() const { return m_rememberButton; }
    QPushButton *loginButton() const { return m_loginButton; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void runLogin();
    void renderLogo();
    void renderPwdHidden();
    void renderRemember();

    IntroController *m_controller;
    QLabel *m_logo = nullptr;
    LabeledTextField *m_idField = nullptr;
    LabeledTextField *m_pwdField = nullptr;
    QAction *m_eyeAction = nullptr;
    QToolButton *m_rememberButton = nullptr;
    QPushButton *m_loginButton = nullptr;
    // Owned by unique_ptr, so the notification it registers ends when the form is destroyed.
    std::unique_ptr<QPropertyNotifier> m_pwdHiddenWatch;
    std::unique_ptr<QPropertyNotifier> m_rememberWatch;
};
