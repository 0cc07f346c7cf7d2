#pragma once

#include <QObject>
#include <QPointer>

class WindowHost;

// Listens to the main window and signs the administrator out when it closes.
class MyAppState : public QObject
{
    Q_OBJECT

public:
    explicit MyAppState(QObject *parent = nullptr);
    ~MyAppState() override;

    void initState(WindowHost *window);
    void dispose();
    // Deletes the admin record and its session token from box "secure". The box writes before
    // it returns, so the deletion is on disk even when the process ends right after.
    void onWindowClose();

private:
    QPointer<WindowHost> m_window;
};
