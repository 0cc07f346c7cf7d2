#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>

// Only the ASCII digits of a text; nothing or null gives the empty text.
QString digitsOnly(const QString &text);
QString digitsOnly(const QVariant &value);

// Splits digits into consecutive groups of the given sizes joined by '-'; the sizes must add
// up to the length of the digits.
QString joinGroups(const QString &digits, std::initializer_list<int> sizes);
