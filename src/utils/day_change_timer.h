#pragma once

#include <QDate>
#include <QObject>
#include <QTimer>

// Says when the local date of Clock::now() has moved on while the program runs. Armed for the
// next local midnight, and looks again at least hourly: a timer does not count the hours a
// laptop sleeps.
class DayChangeTimer : public QObject
{
    Q_OBJECT

public:
    explicit DayChangeTimer(QObject *parent = nullptr);

Q_SIGNALS:
    void dayChanged(const QDate &today);

private:
    void check();
    void arm();

    QTimer m_timer;
    QDate m_today;
};
