#include "kit/state/record_rows_model.h"

#include "kit/state/record_id.h"

#include <QSet>

namespace {
// More rows coming or going than this, and the rows are simply replaced: one reset is cheaper
// than thousands of single inserts, and there is no place left to keep.
qsizetype resetThreshold(qsizetype rows)
{
    return qMax<qsizetype>(64, rows / 4);
}

// The id as stored, without copying it out of the row.
const QVariant &idOf(const QVariantMap &row)
{
    static const QString key = QStringLiteral("id");
    static const QVariant none;
    const auto it = row.constFind(key);
    return it == row.cend() ? none : *it;
}

// Rows are matched by id: a second row with an id already seen is dropped (the first stays), or
// the diff below would lose count and a view would end with a row the model does not have.
void dropRepeatedIds(QList<QVariantMap> &rows)
{
    QSet<QString> seen;
    seen.reserve(rows.size());
    qsizetype named = 0;
    for (const QVariantMap &row : std::as_const(rows)) {
        const QString id = recordId(row);
        if (!id.isEmpty()) {
            seen.insert(id);
            ++named;
        }
    }
    if (seen.size() == named)
        return;
    seen.clear();
    rows.removeIf([&seen](const QVariantMap &row) {
        const QString id = recordId(row);
        if (id.isEmpty())
            return false;
        if (seen.contains(id))
            return true;
        seen.insert(id);
        return false;
    });
}

bool sameIds(const QList<QVariantMap> &a, const QList<QVariantMap> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (idOf(a.at(i)) != idOf(b.at(i)))
            return false;
    }
    return true;
}
} // namespace

void RecordRowsModel::setRows(QList<QVariantMap> rows)
{
    dropRepeatedIds(rows);
    // The same rows in the same order (a list read again): only their values may differ.
    if (!m_rows.isEmpty() && sameIds(m_rows, rows)) {
        qsizetype first = 0;
        while (first < rows.size() && m_rows.at(first) == rows.at(first))
            ++first;
        qsizetype last = rows.size() - 1;
        while (last > first && m_rows.at(last) == rows.at(last))
            --last;
        m_rows = std::move(rows);
        if (first < m_rows.size())
            Q_EMIT dataChanged(index(int(first), 0), index(int(last), qMax(0, columnCount() - 1)));
        return;
    }
    // The rows alike at both ends are shared copies most of the time: cheap to compare.
    qsizetype head = 0;
    const qsizetype common = qMin(m_rows.size(), rows.size());
    while (head < common && m_rows.at(head) == rows.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < common - head
           && m_rows.at(m_rows.size() - 1 - tail) == rows.at(rows.size() - 1 - tail))
        ++tail;
    const qsizetype newEnd = rows.size() - tail;

    QSet<QString> wanted;
    for (qsizetype i = head; i < newEnd; ++i)
        wanted.insert(recordId(rows.at(i)));
    QSet<QString> ahead;
    for (qsizetype i = head; i < m_rows.size() - tail; ++i)
        ahead.insert(recordId(m_rows.at(i)));
    const qsizetype coming = (wanted - ahead).size();
    const qsizetype going = (ahead - wanted).size();
    if (m_rows.isEmpty() || rows.isEmpty() || coming + going > resetThreshold(rows.size())) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }

    // Rows that are gone, from the last so the positions before stay valid.
    for (qsizetype i = m_rows.size() - tail - 1; i >= head; --i) {
        const QString id = recordId(m_rows.at(i));
        if (wanted.contains(id))
            continue;
        ahead.remove(id);
        beginRemoveRows({}, int(i), int(i));
        m_rows.removeAt(i);
        endRemoveRows();
    }

    // Then walk the new order: keep, change, insert; a row found further on has moved. Changed
    // rows next to each other are reported as one range.
    qsizetype changedFrom = -1;
    qsizetype changedTo = -1;
    const auto reportChanged = [&] {
        if (changedFrom >= 0)
            Q_EMIT dataChanged(index(int(changedFrom), 0),
                               index(int(changedTo), qMax(0, columnCount() - 1)));
        changedFrom = changedTo = -1;
    };
    qsizetype at = head;
    for (qsizetype i = head; i < newEnd; ++i) {
        const QString id = recordId(rows.at(i));
        while (at < m_rows.size() - tail && recordId(m_rows.at(at)) != id && ahead.contains(id)) {
            reportChanged();
            const QString shown = recordId(m_rows.at(at));
            if (i + 1 < newEnd && recordId(rows.at(i + 1)) == shown) {
                // This row moved up: take it out further down, it is inserted here below.
                qsizetype from = at + 1;
                while (recordId(m_rows.at(from)) != id)
                    ++from;
                ahead.remove(id);
                beginRemoveRows({}, int(from), int(from));
                m_rows.removeAt(from);
                endRemoveRows();
                break;
            }
            // The shown row moved down: take it out here, it is inserted where it now belongs.
            ahead.remove(shown);
            beginRemoveRows({}, int(at), int(at));
            m_rows.removeAt(at);
            endRemoveRows();
        }
        if (at < m_rows.size() - tail && recordId(m_rows.at(at)) == id) {
            ahead.remove(id);
            if (m_rows.at(at) != rows.at(i)) {
                m_rows[at] = rows.at(i);
                if (changedFrom < 0)
                    changedFrom = at;
                changedTo = at;
            } else {
                reportChanged();
            }
        } else {
            reportChanged();
            beginInsertRows({}, int(at), int(at));
            m_rows.insert(at, rows.at(i));
            endInsertRows();
        }
        ++at;
    }
    reportChanged();
    // Keep the new list itself, so the next comparison finds shared copies.
    m_rows = std::move(rows);
}

QVariantMap RecordRowsModel::record(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row);
}

int RecordRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}
