/*
 * Keeps the date it last saw and a single-shot timer. Each timeout, check emits dayChanged if the
 * date of Clock::now differs, then re-arms for just past the next midnight, at most an hour ahead.
 */
#include "utils/day_change_timer.h"

#include "utils/clock.h"

#include <algorithm>

namespace {

constexpr qint64 longestWait = 60 * 60 * 1000;
// Fire a little after midnight, so the new date has surely begun.
constexpr qint64 pastMidnight = 50;

} // namespace

DayChangeTimer::DayChangeTimer(QObject *parent) : QObject(parent), m_today(Clock::now().date())
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DayChangeTimer::check);
    arm();
}

void DayChangeTimer::check()
{
    const QDate today = Clock::now().date();
    if (today != m_today) {
        m_today = today;
        Q_EMIT dayChanged(today);
    }
    arm();
}

void DayChangeTimer::arm()
{
    const QDateTime now = Clock::now();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    // At 23:59:59.990 the wait is 10 + 50 = 60 ms. At 09:00 it would be 15 hours, so it is cut to
    // one hour.
    const qint64 wait = std::clamp(now.msecsTo(midnight) + pastMidnight, pastMidnight, longestWait);
    m_timer.start(int(wait));
}
