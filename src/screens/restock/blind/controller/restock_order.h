#pragma once

#include <QList>
#include <QVariantMap>

// Restock order: entries whose date does not start with an ASCII digit (status words such as
// 단종/품절/확인중, or no date) come first, then dated entries; within each group by the date
// text, then by name, both compared by UTF-16 code units.
bool restockLessThan(const QVariantMap &a, const QVariantMap &b);

// Sorts in restock order; entries equal in date and name keep their relative order.
void sortRestocks(QList<QVariantMap> &rows);
