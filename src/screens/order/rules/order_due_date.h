#pragma once

#include <QDate>
#include <QDateTime>
#include <QSet>

namespace orderDueDate {

// Orders taken from this time on ship on the next business day.
QTime cutOff();

bool isBusinessDay(const QDate &day, const QSet<QDate> &holidays);

// The day an order is taken when that is a business day and it is taken before the cut-off,
// else the next business day (weekends and company holidays skipped).
QDate defaultDueDate(const QDateTime &takenAt, const QSet<QDate> &holidays);

} // namespace orderDueDate
