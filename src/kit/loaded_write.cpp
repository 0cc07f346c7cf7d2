/*
 * Writes a row only if it still has the updated_at it had when loaded. When no row is touched, the
 * row is read again by its plain query to tell a conflicting change from a deletion.
 */
#include "kit/loaded_write.h"

#include "kit/record_id.h"

using namespace Qt::StringLiterals;

TableQuery unchangedSince(TableQuery rowQuery, const QVariantMap &loaded)
{
    const QVariant stamp = loaded.value(u"updated_at"_s);
    // A row that was never stamped holds null, and an equality filter against null would match
    // nothing, so it is tested with isNull.
    if (isBlankValue(stamp))
        rowQuery.isNull(u"updated_at"_s);
    else
        rowQuery.eq(u"updated_at"_s, stamp);
    return rowQuery;
}

QCoro::Task<QueryOutcome> loadedWriteOutcome(TableQuery rowQuery, int touched)
{
    // A touched row means the stamp still matched, so the write went through.
    if (touched > 0)
        co_return QueryOutcome::Done;
    // More than one row for an id filter is an error of its own, not a conflict.
    const std::optional<QVariantMap> still = co_await rowQuery.select(u"id"_s).maybeSingle();
    co_return still ? QueryOutcome::Conflict : QueryOutcome::NotFound;
}

QCoro::Task<QueryOutcome> updateLoaded(TableQuery rowQuery, QVariantMap loaded, QVariantMap row)
{
    const int touched = co_await unchangedSince(rowQuery, loaded).update(row);
    // rowQuery reaches unchangedSince by value, so it still has no stamp filter when it is passed
    // here for the follow-up read.
    const QueryOutcome outcome = co_await loadedWriteOutcome(rowQuery, touched);
    co_return outcome;
}

QCoro::Task<QueryOutcome> removeLoaded(TableQuery rowQuery, QVariantMap loaded)
{
    const int touched = co_await unchangedSince(rowQuery, loaded).remove();
    const QueryOutcome outcome = co_await loadedWriteOutcome(rowQuery, touched);
    co_return outcome;
}
