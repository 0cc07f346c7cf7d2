#pragma once

#include <QCoroTask>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QStringList>

// The catalogue's blind product names of one category, which the restock dialog's name field
// offers while the user types. Discontinued products are offered too: the schedule is where
// "단종" is written against a product's name. Only a convenience: a failed read leaves no names
// and shows nothing.
class RestockProductNames : public QObject
{
    Q_OBJECT

public:
    explicit RestockProductNames(QObject *parent = nullptr);

    // The names of the category last asked for, trimmed and in name order; empty while its
    // read runs, after it failed and for a category outside the list.
    QProperty<QStringList> names;

    // Reads the names of a blind category code; an empty code reads nothing. A read overtaken
    // by a later one leaves the names to it. True when this read's names were stored.
    QCoro::Task<bool> fetch(QString category);

    // Where the names come from (table "products"), named here for the restock screen only.
    static QString table() { return QStringLiteral("products"); }
    static QString kindKey() { return QStringLiteral("kind"); }
    static QString categoryKey() { return QStringLiteral("category"); }
    static QString nameKey() { return QStringLiteral("name"); }
    static QString blindKind() { return QStringLiteral("blind"); }

private:
    quint64 m_generation = 0;
};
