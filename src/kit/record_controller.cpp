/*
 * Ties a feature's list and form to one backend table described by RecordConfig. listFetch builds
 * the read that fetchList runs and watchList keeps live; load and clear move a row between the
 * record property and the form. insert, update and remove each hand runRemoteOperation a query
 * coroutine. A saved row reaches the list through putSaved: through the owner's live watch when
 * one exists, otherwise by applying the same change directly.
 */
#include "kit/record_controller.h"

#include "backend/supabase_client.h"
#include "kit/loaded_write.h"
#include "kit/record_id.h"

#include <QPointer>

#include <stdexcept>

using namespace Qt::StringLiterals;

RecordController::RecordController(QObject *owner, RecordConfig config)
    : m_owner(owner), m_config(std::move(config))
{}

LiveListShape RecordController::shape() const
{
    // Live changes are placed by the same columns the fetch orders by, so a changed row lands
    // where a fresh read would put it.
    return {.table = m_config.table, .lessThan = columnOrder(m_config.order)};
}

void RecordController::watchList()
{
    // Only the property pointer is captured, so each change reads the list's latest value.
    QProperty<QList<QVariantMap>> *list = m_config.list;
    watchLiveList(listFetch(), shape(), [list] { return list->value(); });
}

ListFetch RecordController::listFetch()
{
    QProperty<QList<QVariantMap>> *list = m_config.list;
    return {
        .feature = m_config.feature,
        .owner = m_owner,
        .rows = [table = m_config.table, order = m_config.order]() -> QCoro::Task<QList<QVariantMap>> {
            // Built before the first suspension: the captures are not read after it.
            TableQuery query = SupabaseClient::instance().from(table);
            query.select(u"*"_s);
            // Each pair is a column and whether it sorts ascending; the backend applies them in
            // the configured order.
            for (const auto &[column, ascending] : order)
                query.order(column, ascending);
            QList<QVariantMap> rows = co_await query.list();
            co_return rows;
        },
        .store = [list](QList<QVariantMap> rows) { *list = std::move(rows); },
        .then = [this] {
            // Unless keepFormOnRead is set, a finished read empties both the record and the form.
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
    // The record is set before fillForm runs, so recordId already reflects the row while the form
    // fills.
    m_config.fillForm(row);
}

void RecordController::clear()
{
    *m_config.record = QVariantMap();
    m_config.clearForm();
}

std::optional<QVariant> RecordController::recordId() const
{
    const QVariantMap record = m_config.record->value();
    // A record that hasRecordId rejects gives nothing; update and remove then throw inside their
    // queries.
    if (!hasRecordId(record))
        return std::nullopt;
    return record.value(u"id"_s);
}

void RecordController::putSaved(const QVariantMap &row, bool inserted)
{
    // When the owner has a live watch, applyWrittenRow stores the row into the list and returns
    // true.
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
    // checkInput validates first; the query gets the cleaned input in ctx.input and adds the audit
    // field.
    return runRemoteOperation({
        .feature = m_config.feature,
        .kind = RemoteKind::Insert,
        .validate = m_config.checkInput,
        .query = [this, owner = QPointer<QObject>(m_owner),
                  table = m_config.table](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            const QVariantMap row = ctx.withAudit(ctx.input);
            const QVariantMap stored =
                co_await SupabaseClient::instance().from(table).insertReturning(row);
            // The feature controller (and this, inside it) may be gone once the form closed.
            if (owner)
                putSaved(stored, true);
            co_return QueryOutcome::Done;
        },
    });
}

QCoro::Task<bool> RecordController::update()
{
    // The id and the loaded row are captured when update() is called, not when the query runs, so
    // a form reloaded meanwhile does not change which row is written.
    return runRemoteOperation({
        .feature = m_config.feature,
        .kind = RemoteKind::Update,
        .validate = m_config.checkInput,
        .query = [this, owner = QPointer<QObject>(m_owner), table = m_config.table,
                  id = recordId(), loaded = m_config.record->value()](
                     RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            if (!id)
                throw std::runtime_error("update of a record without id");
            const QVariantMap row = ctx.withAudit(ctx.input);
            const TableQuery query = SupabaseClient::instance().from(table).eq(u"id"_s, *id);
            const LoadedUpdate update = co_await updateLoadedRow(query, loaded, row);
            // The list changes only for a Done update that returned a row and only while the owner
            // lives.
            if (update.outcome == QueryOutcome::Done && owner && !update.row.isEmpty())
                putSaved(update.row, false);
            co_return update.outcome;
        },
    });
}

QCoro::Task<bool> RecordController::remove()
{
    return runRemoteOperation({
        .feature = m_config.feature,
        .kind = RemoteKind::Delete,
        .validate = {},
        .query = [table = m_config.table, id = recordId(),
                  loaded = m_config.record->value()](RemoteContext) -> QCoro::Task<QueryOutcome> {
            // This query never calls back into the controller, so it captures neither this nor the
            // owner.
            if (!id)
                throw std::runtime_error("delete of a record without id");
            const TableQuery query = SupabaseClient::instance().from(table).eq(u"id"_s, *id);
            const QueryOutcome outcome = co_await removeLoaded(query, loaded);
            co_return outcome;
        },
    });
}
