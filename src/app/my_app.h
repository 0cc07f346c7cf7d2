#pragma once

#include <QObject>
#include <QString>

class DragScroll;
class MyAppState;
class WindowHost;

// The root: registers the controllers, carries the themes and the Korean locale, and opens
// the first page ("/main" when box "secure" holds an admin record with its token, else
// "/intro"), and signs out when the backend refuses the session.
class MyApp : public QObject
{
    Q_OBJECT

public:
    explicit MyApp(QObject *parent = nullptr);
    ~MyApp() override;

    // themeMode: "light" or "dark" to override the platform's choice; empty follows it.
    void run(WindowHost *window, const QString &themeMode = {});

    static QString firstRoute();
    static QString applicationTitle();
    static QString expiredText();

private:
    void onSessionRejected();

    MyAppState *m_state = nullptr;
    DragScroll *m_dragScroll = nullptr;
};
