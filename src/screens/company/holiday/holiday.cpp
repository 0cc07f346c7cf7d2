#include "holiday.h"

#include "kit/record_id.h"
#include "kit/row_values.h"

Holiday Holiday::fromRow(const QVariantMap &row)
{
    Holiday holiday;
    const QVariant id = row.value(QStringLiteral("id"));
    if (!isBlankValue(id))
        holiday.id = id;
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
    return QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
}

bool Holiday::isPastOn(const QDate &today) const
{
    const QDate stored = day();
    return stored.isValid() && stored < today;
}
