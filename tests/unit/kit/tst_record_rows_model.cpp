/*
 * Tests RecordRowsModel::setRows, which takes a fresh list of records and updates the model by
 * matching ids rather than positions. Rows is a minimal subclass with one column showing each
 * record's "name". rowsOf turns short keys into records, and keysOf turns the model back into
 * keys, so each case is written as lists like "1","2*". One test counts the reset, insert, remove
 * and change signals a new list causes, and checks that persistent indexes follow their rows. The
 * other checks that a repeated id is dropped, and that a view counting rows from signals keeps in
 * step with rowCount.
 */
#include "kit/state/record_id.h"
#include "kit/state/record_rows_model.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class Rows : public RecordRowsModel
{
public:
    int columnCount(const QModelIndex &parent = {}) const override
    {
        // A flat list: only the root has a column; rows have no children.
        return parent.isValid() ? 0 : 1;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Roles other than display give an invalid QVariant.
        return role == Qt::DisplayRole ? record(index.row()).value(u"name"_s) : QVariant();
    }
};

// "3" is {id 3, name "n3"}; "3*" the same row changed.
QList<QVariantMap> rowsOf(const QStringList &keys)
{
    QList<QVariantMap> rows;
    for (const QString &key : keys) {
        QString id = key;
        const bool changed = id.endsWith(u'*');
        // The star is chopped before toInt, so "3*" gives id 3 and the name "changed 3".
        if (changed)
            id.chop(1);
        rows.append(QVariantMap{{u"id"_s, id.toInt()},
                                {u"name"_s, QString((changed ? u"changed "_s : u"n"_s) + id)}});
    }
    return rows;
}

// The inverse of rowsOf: recordId of each row, plus "*" when its name starts with "changed", so
// the result compares directly with the table's lists.
QStringList keysOf(const Rows &model)
{
    QStringList keys;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QVariantMap row = model.record(r);
        keys.append(
            recordId(row)
            + (row.value(u"name"_s).toString().startsWith(u"changed"_s) ? u"*"_s : QString()));
    }
    return keys;
}

} // namespace

class TestRecordRowsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesOnlyWhatDiffers_data();
    void changesOnlyWhatDiffers();
    void holdsEachIdOnce_data();
    void holdsEachIdOnce();
};

// Adjacent changes make one report, so rows 2 and 3 changed together count 1. A moved row counts
// 2. Starting from no rows, or ending with none, gives a reset and no row signals.
void TestRecordRowsModel::changesOnlyWhatDiffers_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<int>("signals"); // inserted + removed + changed reports

    const QStringList five{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    QTest::newRow("same rows read again") << five << five << false << 0;
    QTest::newRow("insert in the middle")
        << five << QStringList{u"1"_s, u"2"_s, u"9"_s, u"3"_s, u"4"_s, u"5"_s} << false << 1;
    QTest::newRow("insert first") << five
                                  << QStringList{u"9"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}
                                  << false << 1;
    QTest::newRow("delete") << five << QStringList{u"1"_s, u"2"_s, u"4"_s, u"5"_s} << false << 1;
    QTest::newRow("change in place")
        << five << QStringList{u"1"_s, u"2"_s, u"3*"_s, u"4"_s, u"5"_s} << false << 1;
    QTest::newRow("two neighbours changed: one report")
        << five << QStringList{u"1"_s, u"2*"_s, u"3*"_s, u"4"_s, u"5"_s} << false << 1;
    QTest::newRow("moved down") << five << QStringList{u"1"_s, u"3"_s, u"4"_s, u"2*"_s, u"5"_s}
                                << false << 2;
    QTest::newRow("moved up") << five << QStringList{u"1"_s, u"4*"_s, u"2"_s, u"3"_s, u"5"_s}
                              << false << 2;
    // Worked count: 8 put in front, 2 removed, 3 changed and 9 added at the end are four separate
    // reports.
    QTest::newRow("insert, delete and change")
        << five << QStringList{u"8"_s, u"1"_s, u"3*"_s, u"4"_s, u"5"_s, u"9"_s} << false << 4;
    QTest::newRow("first rows: reset") << QStringList() << five << true << 0;
    QTest::newRow("all gone: reset") << five << QStringList() << true << 0;
}

void TestRecordRowsModel::changesOnlyWhatDiffers()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, reset);
    QFETCH(int, signals);

    Rows model;
    // The first fill happens before the spies exist, so its signals are not counted.
    model.setRows(rowsOf(before));
    // A view's selection: the rows that stay must still be found where they went.
    QList<QPersistentModelIndex> kept;
    for (int r = 0; r < model.rowCount(); ++r)
        kept.append(model.index(r, 0));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setRows(rowsOf(after));

    QCOMPARE(keysOf(model), after);
    QCOMPARE(resets.size(), reset ? 1 : 0);
    QCOMPARE(int(inserted.size() + removed.size() + changed.size()), signals);
    // After a reset, persistent indexes are not checked.
    if (reset)
        return;
    // Rows 1 and 5 stay in every case: a selection on them survives, still on them.
    for (qsizetype i = 0; i < kept.size(); ++i) {
        // The id is rebuilt from the before list at the same position i as the kept index.
        const QString id = recordId(rowsOf(before).at(i));
        if (id != u"1"_s && id != u"5"_s)
            continue;
        QVERIFY2(kept.at(i).isValid(), qPrintable(id));
        // The index must still point at the same id, not merely be valid.
        QCOMPARE(recordId(model.record(kept.at(i).row())), id);
    }
}

void TestRecordRowsModel::holdsEachIdOnce_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("expected");

    // In every row, expected is after with later repeats removed. The first occurrence of an id is
    // the one kept, as "2*" before the trailing "2" shows.
    const QStringList five{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    QTest::newRow("first rows with a repeat") << QStringList() << QStringList{u"1"_s, u"2"_s, u"2"_s, u"3"_s}
                                              << QStringList{u"1"_s, u"2"_s, u"3"_s};
    QTest::newRow("a read that doubled a row")
        << five << QStringList{u"1"_s, u"2"_s, u"3"_s, u"3"_s, u"4"_s, u"5"_s} << five;
    QTest::newRow("the repeat far away, the rest changed")
        << five << QStringList{u"1"_s, u"2*"_s, u"3"_s, u"4"_s, u"5"_s, u"2"_s}
        << QStringList{u"1"_s, u"2*"_s, u"3"_s, u"4"_s, u"5"_s};
    QTest::newRow("a new row twice among the old")
        << five << QStringList{u"1"_s, u"9"_s, u"2"_s, u"3"_s, u"9"_s, u"4"_s, u"5"_s}
        << QStringList{u"1"_s, u"9"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
}

// Rows are matched by id: a second row with the same id is dropped, and the model's signals
// keep a view in step with it (a view that counted a row the model lacks showed one too many).
void TestRecordRowsModel::holdsEachIdOnce()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, expected);

    Rows model;
    // The tester checks the model's consistency on every change and reports a failure through
    // QtTest.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows(rowsOf(before));
    // viewRows stands in for a view: it starts from the count after the first fill and then
    // follows only the signals.
    int viewRows = model.rowCount();
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex &, int first, int last) { viewRows += last - first + 1; });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [&](const QModelIndex &, int first, int last) { viewRows -= last - first + 1; });
    // On a reset, a view reads the count again.
    connect(&model, &QAbstractItemModel::modelReset, this, [&] { viewRows = model.rowCount(); });

    model.setRows(rowsOf(after));
    QCOMPARE(keysOf(model), expected);
    QCOMPARE(viewRows, model.rowCount());
    // And back: the list without the repeat changes nothing more.
    model.setRows(rowsOf(expected));
    QCOMPARE(keysOf(model), expected);
    QCOMPARE(viewRows, model.rowCount());
}

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRecordRowsModel)
#include "tst_record_rows_model.moc"
