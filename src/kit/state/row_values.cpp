/*
 * Turns raw row values into what form fields need: text, a nested object, or a code checked
 * against a choice list. Blank or mistyped values give empty results or the fallback.
 */
#include "kit/state/row_values.h"

#include "kit/state/record_id.h"

#include <QLocale>

QString rowText(const QVariantMap &row, const QString &key)
{
    const QVariant value = row.value(key);
    if (isBlankValue(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    // Containers read as empty rather than as whatever toString makes of them.
    case QMetaType::QStringList:
        return {};
    case QMetaType::Double:
        // 3.0 from JSON reads "3", as typed.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

QVariantMap rowObject(const QVariantMap &row, const QString &key)
{
    const QVariant value = row.value(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QString rowChoice(const QVariantMap &row, const QString &key, const ChoiceLabels &choices,
                  const QString &fallback)
{
    const QString text = rowText(row, key);
    return choices.contains(text) ? text : fallback;
}
