#include "screens/company/opening/controller/opening_schedule.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace companyOpening {

namespace {

const QString dateKeyFormat = u"yyyy-MM-dd"_s;

bool isWeekend(const QDate &date)
{
    return date.dayOfWeek() == Qt::Saturday || date.dayOfWeek() == Qt::Sunday;
}

// Only text values count; a number or an object in the column is not a date or a name.
QString textOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

QString regularHoursText()
{
    return u"09:00 ~ 17:00\n12:00 ~ 13:00 점심시간\n15:50 주문마감"_s;
}

QString weekdayName(int dayOfWeek)
{
    static const QStringList names{u"월"_s, u"화"_s, u"수"_s, u"목"_s, u"금"_s, u"토"_s, u"일"_s};
    if (dayOfWeek < 1 || dayOfWeek > names.size())
        return {};
    return names.at(dayOfWeek - 1);
}

QHash<QString, QString> holidayMap(const QList<QVariantMap> &holidays)
{
    QHash<QString, QString> map;
    for (const QVariantMap &holiday : holidays) {
        const QString date = textOf(holiday.value(u"date"_s));
        if (date.isEmpty())
            continue;
        map.insert(date, textOf(holiday.value(u"content"_s)));
    }
    return map;
}

bool checkIsOpen(const QDateTime &time, const QHash<QString, QString> &holidays)
{
    const QDate date = time.date();
    if (holidays.contains(date.toString(dateKeyFormat)))
        return false;
    if (isWeekend(date))
        return false;
    const int hour = time.time().hour();
    return hour >= 9 && hour <= 17;
}

QList<CompanyOpeningDay> openingList(const QDateTime &now, const QHash<QString, QString> &holidays)
{
    QList<CompanyOpeningDay> days;
    days.reserve(7);
    for (int i = 0; i < 7; ++i) {
        // Calendar days rather than 24-hour steps, so a clock change can never skip or repeat a day.
        const QDate day = now.date().addDays(i);
        CompanyOpeningDay entry;
        entry.title = day.toString(u"MM.dd"_s) + u'(' + weekdayName(day.dayOfWeek()) + u')';
        const auto holiday = holidays.constFind(day.toString(dateKeyFormat));
        if (holiday != holidays.constEnd()) {
            // A row without a name still closes the day; show the plain word rather than " 휴무".
            entry.content = holiday->isEmpty() ? u"휴무"_s : *holiday + u" 휴무"_s;
            entry.isClosed = true;
        } else if (isWeekend(day)) {
            entry.content = u"정기휴무"_s;
            entry.isClosed = true;
        } else {
            entry.content = regularHoursText();
            entry.isClosed = false;
        }
        days.append(entry);
    }
    return days;
}

} // namespace companyOpening
