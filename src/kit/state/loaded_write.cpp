#include "kit/state/loaded_write.h"

#include "kit/state/record_id.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Whether a stored value is the one sent: JSON objects and arrays by their members, numbers by
// value (5 and 5.0, "5" for a number column), the rest as text.
bool sameValue(const QVariant &sent, const QVariant &stored)
{
    if (isBlankValue(sent) || isBlankValue(stored))
        return isBlankValue(sent) && isBlankValue(stored);
    if (sent.typeId() == QMetaType::QVariantMap || stored.typeId() == QMetaType::QVariantMap) {
        const QVariantMap a = sent.toMap();
        const QVariantMap b = stored.toMap();
        QStringList keys = a.keys() + b.keys();
        keys.removeDuplicates();
        for (const QString &key : std::as_const(keys)) {
            if (!sameValue(a.value(key), b.value(key)))
                return false;
        }
        return true;
    }
    if (sent.typeId() == QMetaType::QVariantList || stored.typeId() == QMetaType::QVariantList) {
        const QVariantList a = sent.toList();
        const QVariantList b = stored.toList();
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!sameValue(a.at(i), b.at(i)))
                return false;
        }
        return true;
    }
    if (sent.typeId() == QMetaType::Bool || stored.typeId() == QMetaType::Bool)
        return sent.typeId() == stored.typeId() && sent.toBool() == stored.toBool();
    bool numberA = false;
    bool numberB = false;
    const double a = sent.toDouble(&numberA);
    const double b = stored.toDouble(&numberB);
    if (numberA && numberB
        && (sent.typeId() != QMetaType::QString || stored.typeId() != QMetaType::QString))
        return a == b;
    return sent.toString() == stored.toString();
}

// The stored row holds every value the update sends (its stamp aside, which the database sets).
bool holdsSent(const QVariantMap &stored, const QVariantMap &sent)
{
    for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
        if (it.key() == u"updated_at"_s)
            continue;
        if (!stored.contains(it.key()) || !sameValue(it.value(), stored.value(it.key())))
            return false;
    }
    return true;
}

} // namespace

TableQuery unchangedSince(TableQuery rowQuery, const QVariantMap &loaded)
{
    const QVariant stamp = loaded.value(u"updated_at"_s);
    if (isBlankValue(stamp))
        rowQuery.isNull(u"updated_at"_s);
    else
        rowQuery.eq(u"updated_at"_s, stamp);
    return rowQuery;
}

QCoro::Task<QueryOutcome> loadedWriteOutcome(TableQuery rowQuery, int touched)
{
    if (touched > 0)
        co_return QueryOutcome::Done;
    // More than one row for an id filter is an error of its own, not a conflict.
    const std::optional<QVariantMap> still = co_await rowQuery.select(u"id"_s).maybeSingle();
    co_return still ? QueryOutcome::Conflict : QueryOutcome::NotFound;
}

namespace {

// The conditional update; with whole, the stored row comes back entire (for a list to show).
QCoro::Task<LoadedUpdate> runUpdateLoaded(TableQuery rowQuery, QVariantMap loaded, QVariantMap row,
                                          bool whole)
{
    const TableQuery unchanged = unchangedSince(rowQuery, loaded);
    int touched = 0;
    if (whole) {
        const QList<QVariantMap> written = co_await unchanged.updateReturning(row);
        touched = int(written.size());
        if (touched > 0)
            co_return LoadedUpdate{QueryOutcome::Done, written.first()};
    } else {
        touched = co_await unchanged.update(row);
        if (touched > 0)
            co_return LoadedUpdate{QueryOutcome::Done, {}};
    }
    // An earlier save of this form may have written with its answer lost (a proxy's 502-504, a
    // time-out): the stamp moved, but the row holds what the form sends. That is saved, not a
    // colleague's change.
    QStringList columns;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key() != u"updated_at"_s)
            columns.append(it.key());
    }
    if (columns.isEmpty()) {
        const QueryOutcome outcome = co_await loadedWriteOutcome(rowQuery, touched);
        co_return LoadedUpdate{outcome, {}};
    }
    TableQuery storedQuery = rowQuery;
    if (whole)
        storedQuery.select(u"*"_s);
    else
        storedQuery.select(columns.contains(u"id"_s) ? columns.join(u',') : u"id,"_s + columns.join(u','));
    // More than one row for an id filter is an error of its own, not a conflict.
    const std::optional<QVariantMap> stored = co_await storedQuery.maybeSingle();
    if (!stored)
        co_return LoadedUpdate{QueryOutcome::NotFound, {}};
    if (!holdsSent(*stored, row))
        co_return LoadedUpdate{QueryOutcome::Conflict, {}};
    co_return LoadedUpdate{QueryOutcome::Done, whole ? *stored : QVariantMap()};
}

} // namespace

QCoro::Task<QueryOutcome> updateLoaded(TableQuery rowQuery, QVariantMap loaded, QVariantMap row)
{
    const LoadedUpdate update = co_await runUpdateLoaded(std::move(rowQuery), std::move(loaded),
                                                         std::move(row), false);
    co_return update.outcome;
}

QCoro::Task<LoadedUpdate> updateLoadedRow(TableQuery rowQuery, QVariantMap loaded, QVariantMap row)
{
    LoadedUpdate update = co_await runUpdateLoaded(std::move(rowQuery), std::move(loaded),
                                                   std::move(row), true);
    co_return update;
}

QCoro::Task<QueryOutcome> removeLoaded(TableQuery rowQuery, QVariantMap loaded)
{
    const int touched = co_await unchangedSince(rowQuery, loaded).remove();
    const QueryOutcome outcome = co_await loadedWriteOutcome(rowQuery, touched);
    co_return outcome;
}
