#pragma once

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

class MainController;
class MainNavigationRail;
class QVBoxLayout;

// The signed-in workspace: the rail, a thin divider and the chosen destination's screen,
// which is built anew whenever the choice changes.
class MainPage : public QWidget
{
    Q_OBJECT

public:
    explicit MainPage(QWidget *parent = nullptr);

    MainNavigationRail *rail() const { return m_rail; }
    QWidget *currentScreen() const { return m_screen; }

Q_SIGNALS:
    void screenRebuilt(int index);

private:
    void rebuildScreen();

    MainController *m_controller = nullptr;
    MainNavigationRail *m_rail = nullptr;
    QWidget *m_screenArea = nullptr;
    QVBoxLayout *m_screenLayout = nullptr;
    QPointer<QWidget> m_screen;
    QPropertyNotifier m_notifier;
};
