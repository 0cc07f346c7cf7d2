/*
 * Checks the live-list helpers that merge realtime changes into a list sorted by name.
 * withinRanges handles period filters, applyLiveChange applies one change, applyLiveChanges
 * applies changes seen during a read, and watchLiveList works with readListRows against a local
 * realtime server. Rows, changes and expected lists are written as short keys that rowOf, changeOf
 * and keysOf turn into maps and back. Changes carry updated_at stamps, and a change older than the
 * row it meets is dropped.
 */
#include "../../gui/kit/gate.h"
#include "realtime_stand_in.h"

#include "backend/realtime_client.h"
#include "backend/supabase_client.h"
#include "kit/state/bound_task.h"
#include "kit/state/live_list.h"
#include "kit/state/record_id.h"

#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const QString kTable = u"holidays"_s;

// "3" is {id 3, name "n3"}; "3:b@7" is id 3 named "b", written at second 7 (updated_at).
QVariantMap rowOf(const QString &key)
{
    const QStringList idAndRest = key.split(u':');
    QVariantMap row{{u"id"_s, idAndRest.at(0).toInt()}};
    QString name = u"n"_s + idAndRest.at(0);
    if (idAndRest.size() > 1) {
        const QStringList nameAndTime = idAndRest.at(1).split(u'@');
        name = nameAndTime.at(0);
        // The second is zero-padded to two digits, so @7 gives 09:00:07.5; keys without @ get no
        // updated_at at all.
        if (nameAndTime.size() > 1)
            row.insert(u"updated_at"_s,
                       u"2026-12-15T09:00:%1.5+00:00"_s.arg(nameAndTime.at(1).toInt(), 2, 10, QChar(u'0')));
    }
    row.insert(u"name"_s, name);
    return row;
}

QList<QVariantMap> rowsOf(const QStringList &keys)
{
    QList<QVariantMap> rows;
    for (const QString &key : keys)
        rows.append(rowOf(key));
    return rows;
}

QStringList keysOf(const QList<QVariantMap> &rows)
{
    QStringList keys;
    for (const QVariantMap &row : rows)
        keys.append(recordId(row) + u':' + row.value(u"name"_s).toString());
    return keys;
}

// "+4:d@3" an insert, "~2:b@5" an update, "-2" a delete.
RealtimeChange changeOf(const QString &text)
{
    RealtimeChange change;
    change.table = kTable;
    const QChar kind = text.at(0);
    // A delete carries only the id, in oldRecord. Any leading character other than - or + is read
    // as an update.
    if (kind == u'-') {
        change.type = RealtimeChange::Type::Delete;
        change.oldRecord = {{u"id"_s, text.mid(1).toInt()}};
        return change;
    }
    change.type = kind == u'+' ? RealtimeChange::Type::Insert : RealtimeChange::Type::Update;
    change.record = rowOf(text.mid(1));
    return change;
}

LiveListShape shape()
{
    // Rows are kept in ascending name order, which is why every expected list below is sorted by
    // name rather than by id.
    return {.table = kTable, .lessThan = columnOrder({{u"name"_s, true}})};
}

} // namespace

class TestLiveList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesDuringAReadGoOnTop_data();
    void changesDuringAReadGoOnTop();
    void aBurstIsAppliedAsOneByOne();
    void readKeepsWhatArrivedMeanwhile();
    void rangesKeepTheirRows_data();
    void rangesKeepTheirRows();
    void aRowMovedOutOfTheRangeLeaves();
};

void TestLiveList::rangesKeepTheirRows_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("from");
    QTest::addColumn<QVariant>("until");
    QTest::addColumn<bool>("within");

    // 2026-12-18 00:00 in Seoul is 2026-12-17 15:00 UTC.
    const QDateTime from(QDate(2026, 12, 18), QTime(0, 0), QTimeZone(9 * 3600));
    const QDateTime until = from.addDays(1);
    // An invalid QVariant used as a bound leaves that side of the range open.
    const QVariant f(from), u(until), open;
    // The start is inclusive and the end exclusive, compared as instants. For example, 09:30 at
    // +09:00 on the start day is 00:30 UTC, inside the window.
    QTest::newRow("the first instant is in") << QVariant(u"2026-12-17T15:00:00+00:00"_s) << f << u << true;
    QTest::newRow("one microsecond before is out")
        << QVariant(u"2026-12-17T14:59:59.999999+00:00"_s) << f << u << false;
    QTest::newRow("the same instant in another zone is in")
        << QVariant(u"2026-12-18T09:30:00+09:00"_s) << f << u << true;
    QTest::newRow("the end is out") << QVariant(u"2026-12-18T15:00:00+00:00"_s) << f << u << false;
    QTest::newRow("a null value is out") << QVariant() << f << u << false;
    QTest::newRow("open above") << QVariant(u"2030-01-01T00:00:00+00:00"_s) << f << open << true;
    QTest::newRow("open below") << QVariant(u"2000-01-01T00:00:00+00:00"_s) << open << u << true;
    // Numbers are compared as numbers; compared as text, 900 would sort after 1000 and wrongly
    // count as inside.
    QTest::newRow("numbers as numbers") << QVariant(900) << QVariant(1000) << QVariant(20000) << false;
    QTest::newRow("numbers as numbers, in") << QVariant(9000) << QVariant(1000) << QVariant(20000) << true;
    QTest::newRow("dates") << QVariant(u"2026-12-31"_s) << QVariant(QDate(2026, 12, 1)) << QVariant(QDate(2027, 1, 1))
                           << true;
}

void TestLiveList::rangesKeepTheirRows()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, from);
    QFETCH(QVariant, until);
    QFETCH(bool, within);

    QVariantMap row{{u"id"_s, 1}};
    if (value.isValid())
        row.insert(u"at"_s, value);
    QCOMPARE(withinRanges(row, {{u"at"_s, from, until}}), within);
}

// A live list with a period: a row changed to a time outside leaves, one changed into it comes in.
void TestLiveList::aRowMovedOutOfTheRangeLeaves()
{
    LiveListShape ranged = shape();
    ranged.belongs = [](const QVariantMap &row) {
        return withinRanges(row, {{u"at"_s, QVariant(u"2026-12-01T00:00:00Z"_s), QVariant(u"2026-12-08T00:00:00Z"_s)}});
    };
    QVariantMap a = rowOf(u"1:a"_s);
    a.insert(u"at"_s, u"2026-12-02T00:00:00+00:00"_s);
    QVariantMap b = rowOf(u"2:b"_s);
    b.insert(u"at"_s, u"2026-12-03T00:00:00+00:00"_s);

    RealtimeChange out;
    out.table = kTable;
    out.type = RealtimeChange::Type::Update;
    out.record = a;
    out.record.insert(u"at"_s, u"2026-11-30T23:59:59+00:00"_s);
    // Moved to one second before the start, row 1 is dropped even though it was listed.
    QCOMPARE(keysOf(applyLiveChange({a, b}, out, ranged)), QStringList{u"2:b"_s});

    RealtimeChange in = out;
    in.record.insert(u"at"_s, u"2026-12-07T23:59:59+00:00"_s);
    // Moved to one second before the end, a row not in the list is added in name order, so an
    // update can also bring rows in.
    QCOMPARE(keysOf(applyLiveChange({b}, in, ranged)), (QStringList{u"1:a"_s, u"2:b"_s}));
    RealtimeChange inserted = in;
    inserted.type = RealtimeChange::Type::Insert;
    inserted.record.insert(u"at"_s, u"2026-12-08T00:00:00+00:00"_s);
    // An insert exactly at the end falls outside the exclusive bound and is not added.
    QCOMPARE(keysOf(applyLiveChange({b}, inserted, ranged)), QStringList{u"2:b"_s});
}

void TestLiveList::changesDuringAReadGoOnTop_data()
{
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("expected");

    const QStringList read{u"1:a@1"_s, u"2:b@1"_s, u"3:c@1"_s};
    // The update's stamp (4) is newer than the read's (1), so the rename applies and row 1 moves
    // to the end in name order.
    QTest::newRow("rename after the read: the new name, in its place")
        << read << QStringList{u"~1:d@4"_s} << QStringList{u"2:b"_s, u"3:c"_s, u"1:d"_s};
    // The read already had row 2 at second 6, so the update from second 4 is older and is ignored.
    QTest::newRow("an older change than the row read: the row stays")
        << QStringList{u"1:a@1"_s, u"3:c@1"_s, u"2:x@6"_s} << QStringList{u"~2:b@4"_s}
        << QStringList{u"1:a"_s, u"3:c"_s, u"2:x"_s};
    // The insert carries no stamp while the row read has one, and the stamped row is kept.
    QTest::newRow("an insert's message after the row's first update was read: the row stays")
        << QStringList{u"1:a@5"_s} << QStringList{u"+1:z"_s} << QStringList{u"1:a"_s};
    // With no stamp on the row read, nothing shows it is newer, so the change replaces it.
    QTest::newRow("no stamp on the row read: the change wins")
        << QStringList{u"1:a"_s, u"2:x"_s} << QStringList{u"~2:b@4"_s}
        << QStringList{u"1:a"_s, u"2:b"_s};
    QTest::newRow("delete seen during the read of a row it returned")
        << read << QStringList{u"-2"_s} << QStringList{u"1:a"_s, u"3:c"_s};
    QTest::newRow("insert the read missed") << read << QStringList{u"+4:bb@3"_s}
                                            << QStringList{u"1:a"_s, u"2:b"_s, u"4:bb"_s, u"3:c"_s};
    QTest::newRow("insert the read has too: once")
        << QStringList{u"1:a@1"_s, u"4:bb"_s} << QStringList{u"+4:bb"_s}
        << QStringList{u"1:a"_s, u"4:bb"_s};
    QTest::newRow("an id read twice: once") << QStringList{u"1:a"_s, u"2:b"_s, u"2:b"_s, u"3:c"_s}
                                            << QStringList() << QStringList{u"1:a"_s, u"2:b"_s, u"3:c"_s};
    // Applied in sequence: row 4 is inserted as e, renamed to aa and moved to the front, then row
    // 1 is deleted.
    QTest::newRow("changes in their order: insert, rename, delete")
        << read << QStringList{u"+4:e@2"_s, u"~4:aa@3"_s, u"-1"_s}
        << QStringList{u"4:aa"_s, u"2:b"_s, u"3:c"_s};
}

void TestLiveList::changesDuringAReadGoOnTop()
{
    QFETCH(QStringList, read);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, expected);

    QList<RealtimeChange> seen;
    for (const QString &change : changes)
        seen.append(changeOf(change));
    QCOMPARE(keysOf(applyLiveChanges(rowsOf(read), seen, shape())), expected);
}

// Many changes at once (one statement over many rows) end as the same list as applying them one
// by one: inserts, renames that move rows, deletes, an older message after a newer one.
void TestLiveList::aBurstIsAppliedAsOneByOne()
{
    // A fixed seed keeps the 300 rows and 900 changes the same on every run.
    std::mt19937 random(28);
    QList<QVariantMap> rows;
    for (int id = 1; id <= 300; ++id)
        rows.append(rowOf(u"%1:%2@1"_s.arg(id).arg(QChar(u'a' + int(random() % 26)))));
    // Sorting first means both paths start from the same name-ordered list that the shape keeps.
    std::stable_sort(rows.begin(), rows.end(), shape().lessThan);
    QList<RealtimeChange> changes;
    for (int i = 0; i < 900; ++i) {
        // Ids reach 400 while rows stop at 300, so some deletes and updates name rows that are not
        // there.
        const int id = 1 + int(random() % 400);
        const QString name(QChar(u'a' + int(random() % 26)));
        switch (random() % 4) {
        case 0:
            changes.append(changeOf(u"-%1"_s.arg(id)));
            break;
        case 1:
            changes.append(changeOf(u"+%1:%2"_s.arg(id).arg(name)));
            break;
        default:
            // Seconds 2..59: now and then a stamp older than one before it.
            changes.append(changeOf(u"~%1:%2@%3"_s.arg(id).arg(name).arg(2 + int(random() % 58))));
        }
    }
    QList<QVariantMap> oneByOne = rows;
    for (const RealtimeChange &change : std::as_const(changes))
        oneByOne = applyLiveChange(oneByOne, change, shape());
    // The batch result must equal folding applyLiveChange over the same changes, in order.
    QCOMPARE(keysOf(applyLiveChanges(rows, changes, shape())), keysOf(oneByOne));
}

// Through the realtime client: a change that arrives while a read runs is applied to the list at
// once and again on top of the read's rows; a read overtaken by a later one is dropped.
void TestLiveList::readKeepsWhatArrivedMeanwhile()
{
    RealtimeStandIn server;
    QVERIFY(server.listen());
    // Points the global backend client at the local server with a session token set; the token is
    // cleared again at the end.
    SupabaseClient::instance().initialize(server.backendUrl(), u"anon"_s);
    SupabaseClient::instance().setSessionToken(u"token"_s);

    auto owner = std::make_unique<QObject>();
    QList<QVariantMap> list;
    Gate first;
    Gate second;
    // Each read copies the current gate when it starts, so switching this pointer between the two
    // calls gives each read its own gate.
    Gate *gate = &first;
    const ListFetch fetch{
        .feature = u"휴무일"_s,
        .owner = owner.get(),
        .rows = [&gate]() -> QCoro::Task<QList<QVariantMap>> {
            Gate *mine = gate;
            const bool ok = co_await mine->wait(true);
            Q_UNUSED(ok);
            // Both reads saw the rows before the rename.
            co_return rowsOf({u"1:a@1"_s, u"2:b@1"_s, u"3:c@1"_s});
        },
        .store = [&list](QList<QVariantMap> rows) { list = std::move(rows); },
    };
    watchLiveList(fetch, shape(), [&list] { return list; });
    // Waiting for the join ensures the change sent below does not arrive before the subscription
    // exists.
    QTRY_VERIFY(RealtimeClient::instance().isJoined(kTable));

    int stored = 0;
    const auto read = [&] {
        // runFor ties the read to owner, and the rows are stored only when the optional holds a
        // value.
        runFor(owner.get(), readListRows(fetch), [&](std::optional<QList<QVariantMap>> rows) {
            if (rows) {
                list = std::move(*rows);
                ++stored;
            }
        });
    };
    read(); // waits at the first gate
    gate = &second;
    read(); // at the second
    // The list is still empty, yet the update shows up as row 1 named d, so an update for an
    // absent row adds it.
    server.sendChange(kTable, u"UPDATE"_s, rowOf(u"1:d@4"_s));
    QTRY_COMPARE(keysOf(list), QStringList{u"1:d"_s}); // applied at once to what was there

    second.open();
    QTRY_COMPARE(stored, 1);
    // The read returns rows stamped at second 1, and the change from second 4 is applied again on
    // top, so row 1 is renamed and moves last.
    QCOMPARE(keysOf(list), (QStringList{u"2:b"_s, u"3:c"_s, u"1:d"_s}));
    // The first read started earlier: its rows are older than the list's.
    first.open();
    QTRY_COMPARE(first.ends, 1);
    // A short wait gives any late delivery from the first read time to arrive; stored must stay 1
    // and the list unchanged.
    QTest::qWait(50);
    QCOMPARE(stored, 1);
    QCOMPARE(keysOf(list), (QStringList{u"2:b"_s, u"3:c"_s, u"1:d"_s}));

    // The owner goes first, then the global session token is cleared so it does not carry into
    // later tests.
    owner.reset();
    SupabaseClient::instance().setSessionToken(QString());
}

QTEST_MAIN(TestLiveList)
#include "tst_live_list.moc"
