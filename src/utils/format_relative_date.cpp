/*
 * Parses the timestamp, measures its distance from Clock::now(), and picks a label by that
 * distance.
 */
#include "utils/format_relative_date.h"

#include "utils/clock.h"
#include "utils/parse_timestamp.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QString formatRelativeDateTime(const QVariant &value)
{
    const auto then = parseTimestamp(value);
    if (!then)
        return {};

    // Integer division truncates toward zero, so any future time counts as under a minute.
    const qint64 elapsedMs = then->msecsTo(Clock::now());
    // After 90 minutes, minutes is 90 and passes this check, then hours is 1, giving "1시간 전".
    const qint64 minutes = elapsedMs / 60000;
    if (minutes < 1)
        return u"방금"_s;
    if (minutes < 60)
        return QString::number(minutes) + u"분 전"_s;
    const qint64 hours = elapsedMs / 3600000;
    if (hours < 24)
        return QString::number(hours) + u"시간 전"_s;
    // From 24 hours on, the label is the date and time in the computer's zone instead of a count.
    return QLocale::c().toString(then->toLocalTime(), u"yy-MM-dd\nHH:mm:ss"_s);
}
