#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// One row of table "restocks" (the blind tab reads and writes those of type "blind"). Its
// stored keys are named here and nowhere else.
struct RestockEntry
{
    // Null while the dialog adds a new entry.
    QVariant id;
    QString type;
    // A code of blindCategories(), or whatever another tool stored.
    QString category;
    QString name;
    // Free text: a date such as "01.15(목)" or a status word (단종, 품절, 확인중).
    QString date;

    static QString table() { return QStringLiteral("restocks"); }
    static QString typeKey() { return QStringLiteral("type"); }
    static QString categoryKey() { return QStringLiteral("category"); }
    static QString nameKey() { return QStringLiteral("name"); }
    static QString dateKey() { return QStringLiteral("date"); }
    // The type of the blind tab's rows.
    static QString blindType() { return QStringLiteral("blind"); }

    // A missing or null value reads as empty text; numbers and booleans as written.
    static RestockEntry fromRow(const QVariantMap &row);
    // The columns the dialog writes (category, name, date); the id selects the row and the type
    // is the list's, neither written by an update.
    QVariantMap toRow() const;
};
