#include "kit/state/live_list.h"

#include "backend/realtime_client.h"
#include "kit/state/bound_task.h"
#include "kit/state/record_id.h"
#include "kit/state/row_values.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <QCoroSignal>

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString syncName = u"liveListSync"_s;
// How long a read waits for a join already sent, so that it reads after it and once. A join that
// takes longer is followed by a second read.
constexpr qint64 joinWaitMs = 1500;

bool sameId(const QVariant &stored, const QVariant &id, const QString &idText)
{
    return stored.typeId() == id.typeId() ? stored == id : stored.toString() == idText;
}

// Ids are compared as stored (no copies); a text id and a number id that read alike match.
qsizetype indexOfId(const QList<QVariantMap> &rows, const QVariant &id)
{
    static const QString key = u"id"_s;
    const QString text = id.toString();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto it = rows.at(i).constFind(key);
        if (it != rows.at(i).cend() && sameId(*it, id, text))
            return i;
    }
    return -1;
}

// Whether the row held was written after the incoming one. Every update stamps updated_at and a
// new row has none, so a held stamp beats a missing one (an insert's message arriving after the
// row's first update was read). A list that does not read the stamp applies every change.
bool heldIsNewer(const QVariantMap &held, const QVariantMap &incoming)
{
    static const QString key = u"updated_at"_s;
    const QVariant mine = held.value(key);
    const QVariant theirs = incoming.value(key);
    if (isBlankValue(mine))
        return false;
    if (isBlankValue(theirs))
        return true;
    return compareRowValues(mine, theirs) > 0;
}

// One watched list: its live changes, and its reads made consistent with them.
class LiveListSync : public QObject
{
public:
    struct Read
    {
        QList<RealtimeChange> seen;
        quint64 number = 0;
    };

    LiveListSync(ListFetch fetch, LiveListShape shape, std::function<QList<QVariantMap>()> current)
        : QObject(fetch.owner),
          fetch(std::move(fetch)),
          shape(std::move(shape)),
          current(std::move(current))
    {
        setObjectName(syncName);
    }

    static LiveListSync *of(QObject *owner)
    {
        for (QObject *child : owner->children()) {
            if (child->objectName() == syncName) {
                if (auto *sync = dynamic_cast<LiveListSync *>(child))
                    return sync;
            }
        }
        return nullptr;
    }

    // Changes arriving together (one statement over many rows) are applied together, at the
    // next turn of the event loop: one walk of the list and one store for the lot.
    void onChange(const RealtimeChange &change)
    {
        for (const std::shared_ptr<Read> &read : std::as_const(reads))
            read->seen.append(change);
        pending.append(change);
        if (pending.size() == 1)
            QTimer::singleShot(0, this, [this] { applyPending(); });
    }

    void applyPending()
    {
        const QList<RealtimeChange> changes = std::exchange(pending, {});
        if (!changes.isEmpty())
            fetch.store(applyLiveChanges(current(), changes, shape));
    }

    // Changes made between a read and this join never came: read again. Before any read there
    // is nothing to do, the first read follows the join.
    void onJoined()
    {
        if (started > 0)
            runFor(this, readAgain(QPointer(this)));
    }

    static QCoro::Task<void> readAgain(QPointer<LiveListSync> self)
    {
        const ListFetch again = self->fetch;
        std::optional<QList<QVariantMap>> rows = co_await readListRows(again);
        if (rows && again.owner)
            again.store(std::move(*rows));
    }

    ListFetch fetch;
    LiveListShape shape;
    std::function<QList<QVariantMap>()> current;
    QList<std::shared_ptr<Read>> reads; // in flight
    QList<RealtimeChange> pending;      // arrived, applied at the next turn
    quint64 started = 0;                // reads begun, numbering them
    quint64 stored = 0;                 // the number of the last read whose rows were kept
};

// Subscribe, then read: a join that was sent is given a moment to be answered.
QCoro::Task<void> waitForJoin(QString table)
{
    QElapsedTimer clock;
    clock.start();
    while (RealtimeClient::instance().isJoining(table) && clock.elapsed() < joinWaitMs) {
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(20);
        co_await qCoro(&tick, &QTimer::timeout);
    }
}

} // namespace

bool withinRanges(const QVariantMap &row, const QList<RowRange> &ranges)
{
    // A bound compares as the backend was sent it: a time as its UTC text.
    const auto bound = [](const QVariant &value) {
        if (value.typeId() == QMetaType::QDateTime)
            return QVariant(value.toDateTime().toUTC().toString(Qt::ISODateWithMs));
        if (value.typeId() == QMetaType::QDate)
            return QVariant(value.toDate().toString(Qt::ISODate));
        return value;
    };
    const auto given = [](const QVariant &v) { return v.isValid() && !v.isNull(); };
    for (const RowRange &range : ranges) {
        const QVariant value = row.value(range.column);
        const bool hasFrom = given(range.from);
        const bool hasUntil = given(range.until);
        if ((hasFrom || hasUntil) && !given(value))
            return false;
        if (hasFrom && compareRowValues(value, bound(range.from)) < 0)
            return false;
        if (hasUntil && compareRowValues(value, bound(range.until)) >= 0)
            return false;
    }
    return true;
}

RowLess columnOrder(QList<std::pair<QString, bool>> columns)
{
    return [columns = std::move(columns)](const QVariantMap &a, const QVariantMap &b) {
        return rowLess(a, b, columns);
    };
}

QList<QVariantMap> applyLiveChange(QList<QVariantMap> rows, const RealtimeChange &change,
                                   const LiveListShape &shape)
{
    const QVariant id = change.id();
    const qsizetype at = indexOfId(rows, id);
    if (change.type != RealtimeChange::Type::Delete && at >= 0
        && heldIsNewer(rows.at(at), change.record))
        return rows;
    if (at >= 0) {
        static const QString key = u"id"_s;
        const QString text = id.toString();
        rows.removeIf([&](const QVariantMap &row) {
            const auto it = row.constFind(key);
            return it != row.cend() && sameId(*it, id, text);
        });
    }
    if (change.type == RealtimeChange::Type::Delete)
        return rows;
    if (shape.belongs && !shape.belongs(change.record))
        return rows;
    QVariantMap record = change.record;
    const auto place = std::upper_bound(rows.begin(), rows.end(), record, shape.lessThan);
    rows.insert(place, std::move(record));
    return rows;
}

QList<QVariantMap> applyLiveChanges(QList<QVariantMap> rows, const QList<RealtimeChange> &changes,
                                    const LiveListShape &shape)
{
    // Each changed id's last word: its record, or nothing once deleted. One statement may
    // change thousands of rows: the list is walked once, not once per change.
    struct Last
    {
        std::optional<QVariantMap> record;
        bool deleted = false; // the row held was deleted on the way: it no longer counts
    };
    QHash<QString, Last> last;
    for (const RealtimeChange &change : changes) {
        const QString id = change.id().toString();
        if (id.isEmpty())
            continue;
        Last &word = last[id];
        if (change.type == RealtimeChange::Type::Delete) {
            word = {std::nullopt, true};
            continue;
        }
        if (word.record && heldIsNewer(*word.record, change.record))
            continue;
        word.record = change.record;
    }
    // The rows no change touches stay in their order; a row read twice is kept once.
    QList<QVariantMap> kept;
    kept.reserve(rows.size());
    QHash<QString, QVariantMap> held;
    QSet<QString> seen;
    seen.reserve(rows.size());
    for (QVariantMap &row : rows) {
        const QString id = recordId(row);
        if (!id.isEmpty()) {
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (last.contains(id)) {
                held.insert(id, std::move(row));
                continue;
            }
        }
        kept.append(std::move(row));
    }
    // The changed rows that stay, each where its order puts it (after its equals).
    QList<QVariantMap> placed;
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        if (!it->record)
            continue;
        const QVariantMap &record = *it->record;
        const auto before = held.constFind(it.key());
        if (before != held.cend() && !it->deleted && heldIsNewer(*before, record)) {
            placed.append(*before);
            continue;
        }
        if (shape.belongs && !shape.belongs(record))
            continue;
        placed.append(record);
    }
    if (placed.isEmpty())
        return kept;
    std::stable_sort(placed.begin(), placed.end(), shape.lessThan);
    QList<QVariantMap> merged;
    merged.reserve(kept.size() + placed.size());
    std::merge(kept.cbegin(), kept.cend(), placed.cbegin(), placed.cend(), std::back_inserter(merged),
               shape.lessThan);
    return merged;
}

void watchLiveList(ListFetch fetch, LiveListShape shape,
                   std::function<QList<QVariantMap>()> current)
{
    QObject *owner = fetch.owner;
    if (!owner)
        return;
    const QString table = shape.table;
    auto *sync = new LiveListSync(std::move(fetch), std::move(shape), std::move(current));
    RealtimeClient &client = RealtimeClient::instance();
    QObject::connect(&client, &RealtimeClient::joined, sync, [sync, table](const QString &joined) {
        if (joined == table)
            sync->onJoined();
    });
    client.watch(table, sync, [sync](const RealtimeChange &change) { sync->onChange(change); });
}

QCoro::Task<std::optional<QList<QVariantMap>>> readListRows(ListFetch fetch)
{
    QPointer<LiveListSync> live = fetch.owner ? LiveListSync::of(fetch.owner) : nullptr;
    if (!live) {
        QList<QVariantMap> rows = co_await fetch.rows();
        co_return rows;
    }
    // Changes are kept from here on, while the read runs.
    auto read = std::make_shared<LiveListSync::Read>();
    live->reads.append(read);
    const QString table = live->shape.table;
    co_await waitForJoin(table);
    if (!live)
        co_return std::nullopt;
    read->number = ++live->started;

    QList<QVariantMap> rows;
    std::exception_ptr failure;
    try {
        QList<QVariantMap> got = co_await fetch.rows();
        rows = std::move(got);
    } catch (...) {
        failure = std::current_exception();
    }
    if (live)
        live->reads.removeOne(read);
    if (failure)
        std::rethrow_exception(failure);
    // A read started later was kept already: these rows are older than the list.
    if (!live || read->number < live->stored)
        co_return std::nullopt;
    live->stored = read->number;
    QList<QVariantMap> merged = applyLiveChanges(std::move(rows), read->seen, live->shape);
    co_return merged;
}

bool applyWrittenRow(QObject *owner, const QVariantMap &row, bool inserted)
{
    LiveListSync *sync = owner ? LiveListSync::of(owner) : nullptr;
    if (!sync)
        return false;
    RealtimeChange change;
    change.table = sync->shape.table;
    change.type = inserted ? RealtimeChange::Type::Insert : RealtimeChange::Type::Update;
    change.record = row;
    // Applied now, not with the changes waiting for the next turn: the list is right before the
    // form closes. A read under way keeps it like any change it saw.
    for (const std::shared_ptr<LiveListSync::Read> &read : std::as_const(sync->reads))
        read->seen.append(change);
    sync->fetch.store(applyLiveChange(sync->current(), change, sync->shape));
    return true;
}
