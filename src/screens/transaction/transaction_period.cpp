/*
 * Turns a TransactionPeriod into its first and last day relative to a given today, into its combo
 * box label, and into the text shown for its range.
 */
#include "screens/transaction/transaction_period.h"

using namespace Qt::StringLiterals;

std::pair<QDate, QDate> TransactionPeriod::days(const QDate &today) const
{
    switch (kind) {
    case Today:
        return {today, today};
    case LastWeek:
        // Seven days in all, today included.
        return {today.addDays(-6), today};
    case ThisMonth:
        // From the 1st to the last day of today's month.
        return {QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth())};
    case Custom: {
        // A missing start falls back to today and a missing end to the start; a reversed pair is
        // swapped.
        const QDate first = from.isValid() ? from : today;
        const QDate last = to.isValid() ? to : first;
        return first <= last ? std::pair{first, last} : std::pair{last, first};
    }
    case All:
        break;
    }
    // All yields two invalid dates.
    return {};
}

QString TransactionPeriod::label(Kind kind)
{
    switch (kind) {
    case Today:
        return u"오늘"_s;
    case LastWeek:
        return u"최근 7일"_s;
    case ThisMonth:
        return u"이번 달"_s;
    case Custom:
        return u"직접 선택"_s;
    case All:
        return u"전체"_s;
    }
    return {};
}

QString TransactionPeriod::rangeText(const QDate &today) const
{
    if (kind == All)
        return u"전체 기간"_s;
    const auto [first, last] = days(today);
    return first.toString(Qt::ISODate) + u" ~ "_s + last.toString(Qt::ISODate);
}
