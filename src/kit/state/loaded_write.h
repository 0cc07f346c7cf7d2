#pragma once

#include "kit/state/remote_context.h"

#include "backend/table_query.h"

#include <QCoroTask>
#include <QVariantMap>

// Writes to a record the form loaded. The database stamps updated_at on every write, so a write
// filtered on the stamp the form loaded touches nothing once a colleague changed the row.

// rowQuery (the filters that select the record) narrowed to the stamp of the loaded record:
// "is null" when it had none.
TableQuery unchangedSince(TableQuery rowQuery, const QVariantMap &loaded);

// Done when rows were touched; otherwise Conflict while rowQuery still finds the row and NotFound
// when it is gone.
QCoro::Task<QueryOutcome> loadedWriteOutcome(TableQuery rowQuery, int touched);

// The conditional update and delete of the loaded record. An update that touches nothing while
// the stored row already holds every value it sends (an earlier save of the same form that wrote
// but whose answer was lost) is Done, not a Conflict.
QCoro::Task<QueryOutcome> updateLoaded(TableQuery rowQuery, QVariantMap loaded, QVariantMap row);
// The outcome of updateLoadedRow and, when Done, the row as stored after it.
struct LoadedUpdate
{
    QueryOutcome outcome = QueryOutcome::Done;
    QVariantMap row;
};
// updateLoaded, giving back the stored row whole so the list can show it at once.
QCoro::Task<LoadedUpdate> updateLoadedRow(TableQuery rowQuery, QVariantMap loaded, QVariantMap row);
QCoro::Task<QueryOutcome> removeLoaded(TableQuery rowQuery, QVariantMap loaded);
