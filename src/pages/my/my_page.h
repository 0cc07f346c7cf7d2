#pragma once

#include <QWidget>

class MyCompanyTab;
class MyPersonalTab;
class QPushButton;
class QTabWidget;
class QToolButton;

// "내 정보": the signed-in administrator's details in two tabs, with the back control and
// "로그아웃" in the title bar.
class MyPage : public QWidget
{
    Q_OBJECT

public:
    explicit MyPage(QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    MyCompanyTab *companyTab() const { return m_companyTab; }
    MyPersonalTab *personalTab() const { return m_personalTab; }
    QPushButton *logoutButton() const { return m_logoutButton; }

    // Signs out: deletes the session, discards the login state and shows the login page alone.
    // True when the login page shows; false (with a "Fail" snackbar) when it could not be done.
    static bool logout();

private:
    void renderIcons();

    QToolButton *m_backButton = nullptr;
    QPushButton *m_logoutButton = nullptr;
    QTabWidget *m_tabs = nullptr;
    MyCompanyTab *m_companyTab = nullptr;
    MyPersonalTab *m_personalTab = nullptr;
};
