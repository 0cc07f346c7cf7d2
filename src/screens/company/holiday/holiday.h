#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// One row of table "holidays". Its stored keys are named here and nowhere else.
struct Holiday
{
    // Null while the form adds a new holiday.
    QVariant id;
    // As stored: "yyyy-MM-dd" when written by this program, anything a colleague's tool wrote
    // otherwise, so such a row still shows and can be fixed or deleted.
    QString date;
    QString content;

    static QString table() { return QStringLiteral("holidays"); }
    static QString dateKey() { return QStringLiteral("date"); }
    static QString contentKey() { return QStringLiteral("content"); }

    // The date when it reads as "yyyy-MM-dd"; invalid otherwise.
    QDate day() const;
    // Dated before today; today's holiday and a date that does not read are not past.
    bool isPastOn(const QDate &today) const;

    // A missing or null value reads as empty text; numbers and booleans as written.
    static Holiday fromRow(const QVariantMap &row);
    // The columns a save writes (date, content); the id selects the row, never written.
    QVariantMap toRow() const;
};
