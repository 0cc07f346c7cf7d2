#pragma once

#include "backend/realtime_change.h"
#include "kit/remote_operation.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <utility>

using RowLess = std::function<bool(const QVariantMap &a, const QVariantMap &b)>;

// How a list is ordered and which rows it holds, so a changed row finds its place.
struct LiveListShape
{
    QString table;
    RowLess lessThan;
    // The filters of the list's read; empty: every row of the table.
    std::function<bool(const QVariantMap &row)> belongs = {};
};

// The order of TableQuery::order (column, ascending; nulls last), then id ascending, as the
// list read pages it. Dates compare as dates, numbers as numbers.
RowLess columnOrder(QList<std::pair<QString, bool>> columns);

// The list after one change: a new row goes to its sorted place (after its equals), a changed
// row is replaced and moved where its order puts it, a deleted row goes. A change to a row the
// list does not hold is an insert when the row belongs, else nothing.
QList<QVariantMap> applyLiveChange(QList<QVariantMap> rows, const RealtimeChange &change,
                                   const LiveListShape &shape);

// Keeps the list of fetch.owner current while it lives: each change of the table is applied to
// current() and handed to fetch.store; after a lost connection the rows are read again with
// fetch.rows. Both happen without overlay or snackbar, and a failed read leaves the list as it was.
void watchLiveList(ListFetch fetch, LiveListShape shape,
                   std::function<QList<QVariantMap>()> current);
