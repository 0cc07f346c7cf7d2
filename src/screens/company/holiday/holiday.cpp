/*
 * Reads and writes holiday rows and reads the stored date text as a day.
 */
#include "screens/company/holiday/holiday.h"

#include "kit/state/record_id.h"
#include "kit/state/row_values.h"

Holiday Holiday::fromRow(const QVariantMap &row)
{
    Holiday holiday;
    // Missing, null and "" alike: a holiday not stored yet.
    if (hasRecordId(row))
        holiday.id = row.value(QStringLiteral("id"));
    holiday.date = rowText(row, dateKey());
    holiday.content = rowText(row, contentKey());
    return holiday;
}

QVariantMap Holiday::toRow() const
{
    return {{dateKey(), date}, {contentKey(), content}};
}

QDate Holiday::day() const
{
    // Strict format: text that does not match exactly, such as a single-digit month, gives an
    // invalid QDate.
    return QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
}

bool Holiday::isPastOn(const QDate &today) const
{
    const QDate stored = day();
    // An invalid date is never past, so a row with an unreadable date keeps normal styling.
    return stored.isValid() && stored < today;
}
