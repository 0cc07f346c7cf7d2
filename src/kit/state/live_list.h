#pragma once

#include "backend/realtime_change.h"
#include "backend/row_order.h"
#include "kit/state/remote_operation.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

using RowLess = std::function<bool(const QVariantMap &a, const QVariantMap &b)>;

// The part of one column a list keeps to: from <= value < until, a null bound open. A row without
// the value is outside (as the backend's filter sees it).
struct RowRange
{
    QString column;
    QVariant from;
    QVariant until;
};

// Whether the row lies within every range (time stamps compare as instants, numbers as numbers).
bool withinRanges(const QVariantMap &row, const QList<RowRange> &ranges);

// How a list is ordered and which rows it holds, so a changed row finds its place.
struct LiveListShape
{
    QString table;
    RowLess lessThan;
    // The filters of the list's read; empty: every row of the table.
    std::function<bool(const QVariantMap &row)> belongs = {};
};

// The order of TableQuery::list (column, ascending; nulls last), then id ascending. Dates
// compare as dates, numbers as numbers.
RowLess columnOrder(QList<std::pair<QString, bool>> columns);

// The list after one change: a new row goes to its sorted place (after its equals), a changed
// row is replaced and moved where its order puts it, a deleted row goes. A change to a row the
// list does not hold is an insert when the row belongs, else nothing. A change older than the
// row held (both carry updated_at) is passed over.
QList<QVariantMap> applyLiveChange(QList<QVariantMap> rows, const RealtimeChange &change,
                                   const LiveListShape &shape);
// The rows with many changes applied on top, in their order, as applyLiveChange would one by
// one but in one walk of the list (the changes of a read that ran meanwhile, a burst of changes
// from one statement); a row the list holds twice is kept once.
QList<QVariantMap> applyLiveChanges(QList<QVariantMap> rows, const QList<RealtimeChange> &changes,
                                    const LiveListShape &shape);

// Keeps the list of fetch.owner current while it lives: the changes of the table are applied to
// current() and handed to fetch.store, those arriving together at once at the next turn of the
// event loop. Call it before the first read (subscribe, then read).
// Every read of the list through runListFetch then waits briefly for a join under way, keeps the
// changes that arrive while it runs and applies them to its rows, and is dropped when a read
// started later was stored first. After a join that follows a read (a late first join, or a
// join again after a lost connection or a channel error) the rows are read again without
// overlay or snackbar; a failed read leaves the list as it was. One watched list per owner.
void watchLiveList(ListFetch fetch, LiveListShape shape,
                   std::function<QList<QVariantMap>()> current);

// The rows of fetch, consistent with the live changes when its owner watches its list; nothing
// when a newer read has been stored meanwhile (the caller stores nothing).
QCoro::Task<std::optional<QList<QVariantMap>>> readListRows(ListFetch fetch);

// A row this program has just written (the stored row a save gave back), put into the list of
// owner the way its live change is: in its sorted place, and kept by a read under way. False
// when owner watches no list.
bool applyWrittenRow(QObject *owner, const QVariantMap &row, bool inserted);
