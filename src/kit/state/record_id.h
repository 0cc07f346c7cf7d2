#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Whether a stored value is there at all: a JSON null and a missing key read the same.
bool isBlankValue(const QVariant &value);

// The record's "id" as text; empty while a form adds a new record (no id, null or "").
QString recordId(const QVariantMap &record);

// A form edits when its record has an id.
inline bool hasRecordId(const QVariantMap &record)
{
    return !recordId(record).isEmpty();
}
