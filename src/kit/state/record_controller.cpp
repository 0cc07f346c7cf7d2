/*
 * Turns one RecordConfig into a feature's list read, record read, insert, update and delete. Each
 * record operation is passed through adapted and run by runRemoteOperation. Its query lambda
 * captures copies of the config values plus a QPointer to the owner, so it calls back into this
 * (load, putSaved) only while the owner lives. A saved row reaches the list through putSaved,
 * using the same shape() that watchList hands to the live subscription, so a save and its live
 * change place the row alike. Update and delete capture the loaded row's query and stamp when they
 * start.
 */
#include "kit/state/record_controller.h"

#include "backend/supabase_client.h"
#include "kit/state/loaded_write.h"
#include "kit/state/record_id.h"
#include "kit/state/row_values.h"

#include <QPointer>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// With no refusal configured this yields nothing, and every caller then rethrows the original
// BackendError.
std::optional<QString> refusalText(const std::function<std::optional<QString>(const BackendError &)> &refusal,
                                   const BackendError &error)
{
    return refusal ? refusal(error) : std::nullopt;
}

} // namespace

RecordController::RecordController(QObject *owner, RecordConfig config)
    : m_owner(owner), m_config(std::move(config))
{}

LiveListShape RecordController::shape() const
{
    // A feature's own lessThan wins over the backend order. Without it, columnOrder(order) sorts
    // by the configured columns, nulls last, then by id.
    LiveListShape shape{.table = m_config.table,
                        .lessThan = m_config.lessThan ? m_config.lessThan : columnOrder(m_config.order)};
    // belongs stays empty when there is neither scope nor ranges, which the live list takes as
    // every row of the table belonging.
    if (!m_config.scope.isEmpty() || m_config.ranges) {
        shape.belongs = [scope = m_config.scope, ranges = m_config.ranges](const QVariantMap &row) {
            // Each scope pair must match by text: rowText of the column against value.toString().
            // A row that fails any pair is not the feature's.
            for (const auto &[column, value] : scope)
                if (rowText(row, column) != value.toString())
                    return false;
            // ranges() is called anew for each row checked, so a changed period applies to the
            // next live change without rebuilding the shape.
            return !ranges || withinRanges(row, ranges());
        };
    }
    return shape;
}

// The id plus every scope filter, so an update or delete can only touch a row inside this
// feature's scope.
std::optional<TableQuery> RecordController::loadedRowQuery() const
{
    const std::optional<QVariant> id = recordId();
    if (!id)
        return std::nullopt;
    TableQuery query = SupabaseClient::instance().from(m_config.table);
    query.eq(u"id"_s, *id);
    for (const auto &[column, value] : m_config.scope)
        query.eq(column, value);
    return query;
}

void RecordController::watchList()
{
    // The current() callback reads the property each time it is called, so the watch always sees
    // the list as it stands now.
    QProperty<QList<QVariantMap>> *list = m_config.list;
    watchLiveList(listFetch(), shape(), [list] { return list->value(); });
}

ListFetch RecordController::listFetch()
{
    QProperty<QList<QVariantMap>> *list = m_config.list;
    return {
        .feature = m_config.feature,
        .owner = m_owner,
        .rows = [table = m_config.table, columns = m_config.listColumns, order = m_config.order,
                 scope = m_config.scope,
                 lessThan = m_config.lessThan,
                 sortRows = m_config.sortRows, ranges = m_config.ranges]() -> QCoro::Task<QList<QVariantMap>> {
            // Built before the first suspension.
            TableQuery query = SupabaseClient::instance().from(table);
            query.select(columns);
            for (const auto &[column, value] : scope)
                query.eq(column, value);
            // A bound that is invalid or null adds no filter, leaving that side of the range open
            // as RowRange defines.
            if (ranges) {
                for (const RowRange &range : ranges()) {
                    if (range.from.isValid() && !range.from.isNull())
                        query.gte(range.column, range.from);
                    if (range.until.isValid() && !range.until.isNull())
                        query.lt(range.column, range.until);
                }
            }
            // With a local lessThan no server order is requested, since the rows are sorted here
            // after the read.
            if (!lessThan) {
                for (const auto &[column, ascending] : order)
                    query.order(column, ascending);
            }
            // The sort outlives this frame's captures only through copies.
            const std::function<void(QList<QVariantMap> &)> sort = sortRows;
            const RowLess less = lessThan;
            QList<QVariantMap> rows = co_await query.list();
            // sortRows takes precedence. Otherwise stable_sort keeps rows that lessThan ranks
            // equal in the order the backend returned them.
            if (sort)
                sort(rows);
            else if (less)
                std::stable_sort(rows.begin(), rows.end(), less);
            co_return rows;
        },
        .store = [list](QList<QVariantMap> rows) { *list = std::move(rows); },
        .then = [this] {
            // Runs after a stored read; it empties the form and record unless the feature keeps a
            // half-typed form across reads.
            if (!m_config.keepFormOnRead)
                clear();
        },
    };
}

QCoro::Task<bool> RecordController::fetchList()
{
    return runListFetch(listFetch());
}

void RecordController::load(const QVariantMap &row)
{
    *m_config.record = row;
    m_config.fillForm(row);
}

RemoteOperation RecordController::adapted(RemoteOperation operation) const
{
    return m_config.adapt ? m_config.adapt(std::move(operation)) : operation;
}

QCoro::Task<bool> RecordController::fetchRecord(QString id)
{
    return runRemoteOperation(adapted({
        .feature = m_config.feature,
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = [this, owner = QPointer<QObject>(m_owner), table = m_config.table, scope = m_config.scope,
                  id](RemoteContext) -> QCoro::Task<QueryOutcome> {
            TableQuery query = SupabaseClient::instance().from(table);
            query.select(u"*"_s);
            query.eq(u"id"_s, id);
            for (const auto &[column, value] : scope)
                query.eq(column, value);
            const std::optional<QVariantMap> row = co_await query.maybeSingle();
            if (!row)
                co_return QueryOutcome::NotFound;
            // A row found after the owner was discarded fails the operation rather than loading
            // into a destroyed form. A missing row is still reported as NotFound first.
            if (!owner)
                throw std::runtime_error("record read after its controller was discarded");
            load(*row);
            co_return QueryOutcome::Done;
        },
    }));
}

void RecordController::clear()
{
    *m_config.record = QVariantMap();
    m_config.clearForm();
}

std::optional<QVariant> RecordController::recordId() const
{
    const QVariantMap record = m_config.record->value();
    if (!hasRecordId(record))
        return std::nullopt;
    return record.value(u"id"_s);
}

void RecordController::putSaved(const QVariantMap &row, bool inserted)
{
    // A watched list takes the row through applyWrittenRow, so a read already under way keeps it
    // too.
    if (applyWrittenRow(m_owner, row, inserted))
        return;
    // Not watched: the same change applied here.
    RealtimeChange change;
    change.table = m_config.table;
    change.type = inserted ? RealtimeChange::Type::Insert : RealtimeChange::Type::Update;
    change.record = row;
    *m_config.list = applyLiveChange(m_config.list->value(), change, shape());
}

QCoro::Task<bool> RecordController::insert()
{
    return runRemoteOperation(adapted({
        .feature = m_config.feature,
        .kind = RemoteKind::Insert,
        .validate = m_config.checkInput,
        .query = [this, owner = QPointer<QObject>(m_owner), table = m_config.table,
                  scope = m_config.scope, refusal = m_config.refusal](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            // Scope values overwrite any input column of the same name, so an insert always lands
            // inside the feature's scope.
            QVariantMap scoped = ctx.input;
            for (const auto &[column, value] : scope)
                scoped.insert(column, value);
            const QVariantMap row = ctx.withAudit(scoped);
            QVariantMap stored;
            std::optional<QString> refused;
            try {
                stored = co_await SupabaseClient::instance().from(table).insertReturning(row);
            } catch (const BackendError &error) {
                // A refusal with text becomes an OperationFailure carrying that text. Any other
                // backend error propagates unchanged.
                refused = refusalText(refusal, error);
                if (!refused)
                    throw;
            }
            if (refused)
                throw OperationFailure(*refused);
            // The feature controller (and this, inside it) may be gone once the form closed.
            if (owner)
                putSaved(stored, true);
            co_return QueryOutcome::Done;
        },
    }));
}

QCoro::Task<bool> RecordController::update()
{
    return runRemoteOperation(adapted({
        .feature = m_config.feature,
        .kind = RemoteKind::Update,
        .validate = m_config.checkInput,
        .query = [this, owner = QPointer<QObject>(m_owner), target = loadedRowQuery(),
                  loaded = m_config.record->value(),
                  refusal = m_config.refusal](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            if (!target)
                throw std::runtime_error("update of a record without id");
            const QVariantMap row = ctx.withAudit(ctx.input);
            const TableQuery query = *target;
            LoadedUpdate update;
            std::optional<QString> refused;
            try {
                update = co_await updateLoadedRow(query, loaded, row);
            } catch (const BackendError &error) {
                refused = refusalText(refusal, error);
                if (!refused)
                    throw;
            }
            if (refused)
                throw OperationFailure(*refused);
            // Only a Done update that returned a stored row goes into the list. Conflict and
            // NotFound are handed back to runRemoteOperation unchanged.
            if (update.outcome == QueryOutcome::Done && owner && !update.row.isEmpty())
                putSaved(update.row, false);
            co_return update.outcome;
        },
    }));
}

QCoro::Task<bool> RecordController::remove()
{
    return runRemoteOperation(adapted({
        .feature = m_config.feature,
        .kind = RemoteKind::Delete,
        .validate = {},
        .query = [target = loadedRowQuery(), loaded = m_config.record->value(),
                  refusal = m_config.refusal](RemoteContext) -> QCoro::Task<QueryOutcome> {
            if (!target)
                throw std::runtime_error("delete of a record without id");
            const TableQuery query = *target;
            QueryOutcome outcome = QueryOutcome::Done;
            std::optional<QString> refused;
            try {
                // Done when the stamped delete removed the row. Otherwise Conflict if the row
                // still exists and NotFound if it is gone.
                outcome = co_await removeLoaded(query, loaded);
            } catch (const BackendError &error) {
                // A delete the database refuses (a row others still use) says why.
                refused = refusalText(refusal, error);
                if (!refused)
                    throw;
            }
            if (refused)
                throw OperationFailure(*refused);
            co_return outcome;
        },
    }));
}
