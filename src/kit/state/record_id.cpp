/*
 * Reads a record's "id" as text; a missing key or a null value gives an empty string.
 */
#include "kit/state/record_id.h"

using namespace Qt::StringLiterals;

bool isBlankValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

QString recordId(const QVariantMap &record)
{
    const QVariant id = record.value(u"id"_s);
    return isBlankValue(id) ? QString() : id.toString();
}
