/*
 * Defines a repeatable write stream: changesOf derives a step's changes from its number alone,
 * apply sends them to a box as one remove, put or putAll, and expectedAfter replays the same
 * changes into a map to predict what the box holds.
 */
#include "put_stream_ops.h"

#include "store/box.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace {

// What step i writes: one deletion, one put, or two puts in one write.
struct Change
{
    QString key;
    QVariant value; // invalid for a deletion
};

QList<Change> changesOf(int step)
{
    // Keys cycle over k0 to k22; step 5 gives 35 % 23 = 12, so key k12, and is a deletion; step 23
    // matches both tests below, and the deletion check wins because it comes first.
    const QString key = u"k%1"_s.arg(step * 7 % 23);
    if (step % 6 == 5)
        return {{key, QVariant()}};
    const QVariant value = QVariantList{qint64(step), u"v%1"_s.arg(step)};
    if (step % 10 == 3)
        return {{key, value}, {u"pair"_s, value}};
    return {{key, value}};
}

} // namespace

namespace PutStream {

void apply(Box &box, int step)
{
    const QList<Change> changes = changesOf(step);
    if (!changes.first().value.isValid()) {
        box.remove(changes.first().key);
    } else if (changes.size() == 1) {
        box.put(changes.first().key, changes.first().value);
    } else {
        QVariantMap entries;
        for (const Change &c : changes)
            entries.insert(c.key, c.value);
        box.putAll(entries);
    }
}

QMap<QString, QVariant> expectedAfter(int count)
{
    QMap<QString, QVariant> entries;
    for (int step = 0; step < count; ++step) {
        for (const Change &c : changesOf(step)) {
            if (c.value.isValid())
                entries.insert(c.key, c.value);
            else
                entries.remove(c.key);
        }
    }
    return entries;
}

} // namespace PutStream
