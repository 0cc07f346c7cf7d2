#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// Values the box format can hold that have no plain Qt counterpart. They are read from old or
// foreign box files and written back with the tag they came from.

// A big integer, kept as its decimal text (an optional '-' and digits).
struct StoreBigInteger
{
    QString digits;
    friend bool operator==(const StoreBigInteger &a, const StoreBigInteger &b) { return a.digits == b.digits; }
};

// A date and time without a zone, read as local time.
struct StoreLocalDateTime
{
    QDateTime value;
    friend bool operator==(const StoreLocalDateTime &a, const StoreLocalDateTime &b) { return a.value == b.value; }
};

Q_DECLARE_METATYPE(StoreBigInteger)
Q_DECLARE_METATYPE(StoreLocalDateTime)
