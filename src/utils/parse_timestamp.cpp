/*
 * Parses ISO-8601-like text with one regular expression, validates the date and time, turns 24:00
 * into the next midnight, and converts offsets to UTC. The QVariant overload rejects null or
 * invalid values and defers to the text overload.
 */
#include "utils/parse_timestamp.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

std::optional<QDateTime> parseTimestamp(const QString &text)
{
    static const QRegularExpression pattern(
        uR"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
        uR"((?:[Tt ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        uR"(( ?[Zz]| ?[+-]\d\d(?::?\d\d)?)?)?$)"_s);
    // The groups are: 1 year (signed, 4 to 6 digits), 2 month, 3 day, 4 to 6 the time, 7 the
    // fraction and 8 the zone. Separators are optional, so "20240305" also matches.
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;

    const auto number = [&match](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    if (!date.isValid())
        return std::nullopt;

    // Missing time groups read as 0, so a bare date is midnight.
    const int hour = number(4);
    const int minute = number(5);
    const int second = number(6);
    // The fraction is cut or padded to milliseconds: ".123456" gives 123 and ".5" gives 500.
    const int millisecond = match.captured(7).left(3).leftJustified(3, u'0').toInt();
    QDate day = date;
    QTime time(hour, minute, second, millisecond);
    if (hour == 24 && minute == 0 && second == 0 && millisecond == 0) {
        day = date.addDays(1); // 24:00 is the end of the day, i.e. midnight after it
        time = QTime(0, 0);
    }
    if (!time.isValid())
        return std::nullopt;

    const QString zone = match.captured(8).trimmed();
    if (zone.isEmpty()) {
        // A local time that does not exist, such as one skipped by a daylight-saving change, is
        // invalid and gives nothing.
        const QDateTime local(day, time, Qt::LocalTime);
        return local.isValid() ? std::optional(local) : std::nullopt;
    }
    int offsetSeconds = 0;
    if (zone != "Z"_L1 && zone != "z"_L1) {
        // "+09:30" and "+0930" both become "0930", read as 9 hours 30 minutes.
        const QString digits = zone.mid(1).remove(u':');
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
        if (minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60 * (zone.startsWith(u'-') ? -1 : 1);
    }
    // The wall time is read as UTC and the offset is subtracted: "10:00+09:00" gives 01:00 UTC.
    return QDateTime(day, time, Qt::UTC).addSecs(-offsetSeconds);
}

std::optional<QDateTime> parseTimestamp(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return parseTimestamp(value.toString());
}
