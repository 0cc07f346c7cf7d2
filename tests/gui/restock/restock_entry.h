#pragma once

#include <QVariantMap>

// A blind restock row as the backend gives it; an invalid value leaves that column out.
inline QVariantMap restockEntry(qint64 id, const QVariant &category, const QVariant &name,
                                const QVariant &date)
{
    QVariantMap row{{QStringLiteral("id"), id}, {QStringLiteral("type"), QStringLiteral("blind")}};
    if (category.isValid())
        row.insert(QStringLiteral("category"), category);
    if (name.isValid())
        row.insert(QStringLiteral("name"), name);
    if (date.isValid())
        row.insert(QStringLiteral("date"), date);
    return row;
}
