#include "screens/order/rules/order_due_date.h"

namespace orderDueDate {

QTime cutOff()
{
    return QTime(15, 50);
}

bool isBusinessDay(const QDate &day, const QSet<QDate> &holidays)
{
    return day.dayOfWeek() != Qt::Saturday && day.dayOfWeek() != Qt::Sunday && !holidays.contains(day);
}

QDate defaultDueDate(const QDateTime &takenAt, const QSet<QDate> &holidays)
{
    QDate day = takenAt.date();
    if (isBusinessDay(day, holidays) && takenAt.time() < cutOff())
        return day;
    // A year of closed days would be a broken holiday table: stop there rather than loop on.
    for (int i = 0; i < 366; ++i) {
        day = day.addDays(1);
        if (isBusinessDay(day, holidays))
            return day;
    }
    return day;
}

} // namespace orderDueDate
