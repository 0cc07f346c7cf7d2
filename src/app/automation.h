#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;

// A scripted run for screenshots, demos and start-up timing, read from the environment
// variable SOLMARU_AUTOMATION once the window has painted its first frame. Steps, separated by
// ';': "click:OBJECTNAME" (the first visible widget of that name), "tab:OBJECTNAME=INDEX" (shows
// that tab of the visible tab widget of that name), "expect:OBJECTNAME" (such a
// widget is visible), "mark:TEXT" (prints TEXT on its own line to standard output), "wait:MS",
// "theme:light|dark", "resize:WxH", "grab:FILE.png" (the window as a PNG), "close" (closes the
// window as the user would) and "quit". A click, tab, theme or resize step is followed by a 400 ms
// pause so the window settles; "quit" and "close" end the run. "quit" exits with code 3 when
// a step failed.
class Automation : public QObject
{
    Q_OBJECT

public:
    Automation(const QString &script, QWidget *window, QObject *parent = nullptr);

    static QString scriptFromEnvironment();
    void start();

Q_SIGNALS:
    void stepFailed(const QString &step);

private:
    void runNext();
    bool runStep(const QString &step);

    QStringList m_steps;
    QPointer<QWidget> m_window;
    int m_next = 0;
    bool m_failed = false;
};
