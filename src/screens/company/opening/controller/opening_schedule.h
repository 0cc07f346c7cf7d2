#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

// One day of the week's opening schedule, as the opening tab shows it.
struct CompanyOpeningDay
{
    QString title;   // "MM.dd(요일)"
    QString content; // the hours text, "정기휴무" or "<holiday> 휴무"
    bool isClosed = false;

    bool operator==(const CompanyOpeningDay &) const = default;
};

namespace companyOpening {

// Three lines: opening hours, lunch break, order cut-off.
QString regularHoursText();

// "월".."일" for Qt's day numbers 1 (Monday) to 7 (Sunday); empty for anything else.
QString weekdayName(int dayOfWeek);

// Date text -> content, later rows winning. Rows are used as stored: a date in any other form
// than "yyyy-MM-dd" simply never matches a day.
QHash<QString, QString> holidayMap(const QList<QVariantMap> &holidays);

// Open on a weekday that is not a holiday, from hour 9 through hour 17.
bool checkIsOpen(const QDateTime &time, const QHash<QString, QString> &holidays);

// Seven days starting with the day of now.
QList<CompanyOpeningDay> openingList(const QDateTime &now, const QHash<QString, QString> &holidays);

} // namespace companyOpening
