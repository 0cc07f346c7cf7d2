/*
 * Keeps a sorted row list current under realtime changes. columnOrder builds the ordering from
 * compareValues, and applyLiveChange removes a row by id and puts it back in order. watchLiveList
 * subscribes the owner to the table, applies each change to current(), and reads the rows again
 * after a reconnect.
 */
#include "kit/live_list.h"

#include "backend/realtime_client.h"
#include "kit/bound_task.h"
#include "kit/record_id.h"
#include "kit/row_values.h"

#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// <0, 0, >0; a missing or null value sorts after every other one.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool blankA = isBlankValue(a);
    const bool blankB = isBlankValue(b);
    // If only a is blank the result is 1, if only b is blank it is -1, and if both are blank it is
    // 0. A blank value therefore sorts after the other.
    if (blankA || blankB)
        return int(blankA) - int(blankB);
    bool okA = false;
    bool okB = false;
    const double numberA = a.toDouble(&okA);
    const double numberB = b.toDouble(&okB);
    // Values compare as numbers only when neither is a string, so the strings "10" and "9" fall
    // through to text order, where "10" comes first.
    if (okA && okB && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
        return numberA < numberB ? -1 : numberA > numberB ? 1 : 0;
    // A bool set against a non-numeric value compares by truth, so false comes before true.
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    const QString textA = a.toString();
    const QString textB = b.toString();
    // Time stamps from the list read and from the realtime service may differ in their digits.
    if (textA.size() > 10 && textB.size() > 10 && textA.at(4) == u'-' && textB.at(4) == u'-') {
        const QDateTime timeA = QDateTime::fromString(textA, Qt::ISODateWithMs);
        const QDateTime timeB = QDateTime::fromString(textB, Qt::ISODateWithMs);
        if (timeA.isValid() && timeB.isValid())
            return timeA < timeB ? -1 : timeB < timeA ? 1 : 0;
    }
    // The last resort is a case-sensitive compare of the text.
    return textA.compare(textB);
}

int compareIds(const QVariantMap &a, const QVariantMap &b)
{
    return compareValues(a.value(u"id"_s), b.value(u"id"_s));
}

// Ids are compared as stored (no copies); a text id and a number id that read alike match.
qsizetype indexOfId(const QList<QVariantMap> &rows, const QVariant &id)
{
    static const QString key = u"id"_s;
    const QString text = id.toString();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto it = rows.at(i).constFind(key);
        if (it == rows.at(i).cend())
            continue;
        // When the types match, the values are compared directly. Otherwise they are compared as
        // text, so the number 7 matches "7". A row that has no id is skipped.
        if (it->typeId() == id.typeId() ? *it == id : it->toString() == text)
            return i;
    }
    return -1;
}

} // namespace

RowLess columnOrder(QList<std::pair<QString, bool>> columns)
{
    return [columns = std::move(columns)](const QVariantMap &a, const QVariantMap &b) {
        // The first column whose values differ decides the order, and later columns only break
        // ties.
        for (const auto &[column, ascending] : columns) {
            const QVariant va = a.value(column);
            const QVariant vb = b.value(column);
            const int order = compareValues(va, vb);
            if (order == 0)
                continue;
            // Nulls last in either direction.
            if (isBlankValue(va) || isBlankValue(vb))
                return order < 0;
            return ascending ? order < 0 : order > 0;
        }
        // When every column ties, the lower id comes first, so equal rows keep a fixed order.
        return compareIds(a, b) < 0;
    };
}

QList<QVariantMap> applyLiveChange(QList<QVariantMap> rows, const RealtimeChange &change,
                                   const LiveListShape &shape)
{
    // Any existing copy is removed first. An update is therefore a removal plus an insertion, and
    // a row that no longer belongs simply leaves.
    const qsizetype at = indexOfId(rows, change.id());
    if (at >= 0)
        rows.removeAt(at);
    if (change.type == RealtimeChange::Type::Delete)
        return rows;
    if (shape.belongs && !shape.belongs(change.record))
        return rows;
    QVariantMap record = change.record;
    // upper_bound requires rows to be sorted by lessThan already. It places the record after every
    // row that compares equal to it.
    const auto place = std::upper_bound(rows.begin(), rows.end(), record, shape.lessThan);
    rows.insert(place, std::move(record));
    return rows;
}

void watchLiveList(ListFetch fetch, LiveListShape shape,
                   std::function<QList<QVariantMap>()> current)
{
    QObject *owner = fetch.owner;
    if (!owner)
        return;
    const QString table = shape.table;
    RealtimeClient::instance().watch(
        table, owner,
        [shape, current, store = fetch.store](const RealtimeChange &change) {
            store(applyLiveChange(current(), change, shape));
        },
        [fetch] {
            // The owner may be gone by the time the connection returns. runFor hands rows to store
            // only when the read succeeds.
            if (!fetch.owner)
                return;
            runFor(fetch.owner, fetch.rows(),
                   [fetch](QList<QVariantMap> rows) { fetch.store(std::move(rows)); });
        });
}
