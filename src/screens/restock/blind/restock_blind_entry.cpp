/*
 * Converts between a stored restocks row and a RestockEntry: fromRow reads every key as text, and
 * toRow writes back only category, name and date.
 */
#include "screens/restock/blind/restock_blind_entry.h"

#include "kit/state/record_id.h"
#include "kit/state/row_values.h"

RestockEntry RestockEntry::fromRow(const QVariantMap &row)
{
    RestockEntry entry;
    // Missing, null and "" alike: an entry not stored yet.
    if (hasRecordId(row))
        entry.id = row.value(QStringLiteral("id"));
    entry.type = rowText(row, typeKey());
    entry.category = rowText(row, categoryKey());
    entry.name = rowText(row, nameKey());
    entry.date = rowText(row, dateKey());
    return entry;
}

QVariantMap RestockEntry::toRow() const
{
    return {{categoryKey(), category}, {nameKey(), name}, {dateKey(), date}};
}
