#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <utility>

// A list's order: columns (ascending or not; a missing or null value last either way), then id
// ascending. The list read sorts its rows with it and a live change finds its place with it, so
// a row stands where a read would put it.
using RowOrderColumns = QList<std::pair<QString, bool>>;

// <0, 0, >0; a missing or null value sorts after every other one. Numbers compare as numbers,
// time stamps as instants (the list read and the realtime service write different digits), the
// rest as text.
int compareRowValues(const QVariant &a, const QVariant &b);
// Whether a comes before b.
bool rowLess(const QVariantMap &a, const QVariantMap &b, const RowOrderColumns &columns);
// Puts rows in that order; equal rows keep theirs. Each row's values are read once.
void sortRows(QList<QVariantMap> &rows, const RowOrderColumns &columns);
