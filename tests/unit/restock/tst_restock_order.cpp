/*
 * Checks sortRestocks and restockLessThan on restock rows. An empty or missing date sorts first.
 * Next come dates that start with anything but an ASCII digit, then dated rows. Text is compared
 * by raw UTF-16 code units with case kept, and ties fall back to the name, read as empty when
 * missing. The helpers build rows and read back their ids, so each expected order is a list of
 * ids.
 */
#include "screens/restock/blind/controller/restock_order.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A row identified by its id; a null date or name leaves the column out of the record.
QVariantMap row(const QString &id, const QString &date, const QString &name = u"x"_s)
{
    QVariantMap r{{u"id"_s, id}};
    if (!date.isNull())
        r.insert(u"date"_s, date);
    if (!name.isNull())
        r.insert(u"name"_s, name);
    return r;
}

// Reduces sorted rows to their ids, so a whole ordering is checked with one comparison.
QStringList idsOf(const QList<QVariantMap> &rows)
{
    QStringList ids;
    for (const QVariantMap &r : rows)
        ids << r.value(u"id"_s).toString();
    return ids;
}

} // namespace

class TestRestockOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsInRestockOrder_data();
    void sortsInRestockOrder();
    void nullDateCountsAsEmpty();
};

void TestRestockOrder::sortsInRestockOrder_data()
{
    QTest::addColumn<QList<QVariantMap>>("rows");
    QTest::addColumn<QStringList>("expected");

    // The empty date comes first, then the words, then the dates 01.02, 01.15 and 12.01 in text
    // order.
    QTest::newRow("status words and empty date before dates")
        << QList<QVariantMap>{row(u"a"_s, u"품절"_s), row(u"b"_s, u"01.15(목)"_s),
                              row(u"c"_s, u"단종"_s), row(u"d"_s, u"12.01(월)"_s),
                              row(u"e"_s, u"01.02(금)"_s), row(u"f"_s, u""_s)}
        << QStringList{u"f"_s, u"c"_s, u"a"_s, u"e"_s, u"b"_s, u"d"_s};

    QTest::newRow("same date ordered by name")
        << QList<QVariantMap>{row(u"woo"_s, u"03.01(금)"_s, u"우드 블라인드"_s),
                              row(u"roll"_s, u"03.01(금)"_s, u"롤스크린 화이트"_s)}
        << QStringList{u"roll"_s, u"woo"_s};

    QTest::newRow("same status word ordered by name")
        << QList<QVariantMap>{row(u"2"_s, u"확인중"_s, u"콤비 B"_s),
                              row(u"1"_s, u"확인중"_s, u"콤비 A"_s),
                              row(u"0"_s, u"단종"_s, u"콤비 C"_s)}
        << QStringList{u"0"_s, u"1"_s, u"2"_s};

    // A row with no date key at all sorts ahead of status words.
    QTest::newRow("missing date sorts first of all")
        << QList<QVariantMap>{row(u"dated"_s, u"01.01(수)"_s), row(u"word"_s, u"단종"_s),
                              row(u"none"_s, QString())}
        << QStringList{u"none"_s, u"word"_s, u"dated"_s};

    QTest::newRow("missing name sorts as empty name")
        << QList<QVariantMap>{row(u"named"_s, u"단종"_s, u"A"_s),
                              row(u"unnamed"_s, u"단종"_s, QString())}
        << QStringList{u"unnamed"_s, u"named"_s};

    // Only ASCII digits make a date; a leading space or a full-width digit is a word.
    QTest::newRow("only ASCII digit starts a date")
        << QList<QVariantMap>{row(u"ascii"_s, u"01.01"_s), row(u"space"_s, u" 01.02"_s),
                              row(u"wide"_s, u"１２.01"_s), row(u"latin"_s, u"TBD"_s)}
        << QStringList{u"space"_s, u"latin"_s, u"wide"_s, u"ascii"_s};

    // Plain text order puts '.' (0x2E) below '0' (0x30), so "1.5" lands between "09.30" and
    // "10.01".
    QTest::newRow("dates compare as text, not as numbers")
        << QList<QVariantMap>{row(u"oct"_s, u"10.01"_s), row(u"sep"_s, u"09.30"_s),
                              row(u"short"_s, u"1.5"_s), row(u"jan"_s, u"01.05"_s)}
        << QStringList{u"jan"_s, u"sep"_s, u"short"_s, u"oct"_s};

    // A surrogate pair (U+1F600 = D83D DE00) sorts before U+FF01 by code unit, after it by code point.
    QTest::newRow("code units, not code points")
        << QList<QVariantMap>{row(u"fullwidth"_s, u"확인중"_s, u"\uFF01"_s),
                              row(u"emoji"_s, u"확인중"_s, u"\U0001F600"_s)}
        << QStringList{u"emoji"_s, u"fullwidth"_s};

    // 'T' (0x54) is below 't' (0x74), so the upper-case word sorts first.
    QTest::newRow("case sensitive, upper before lower")
        << QList<QVariantMap>{row(u"lower"_s, u"tbd"_s), row(u"upper"_s, u"TBD"_s)}
        << QStringList{u"upper"_s, u"lower"_s};

    // An empty list must come back empty.
    QTest::newRow("empty list") << QList<QVariantMap>{} << QStringList{};
}

void TestRestockOrder::sortsInRestockOrder()
{
    QFETCH(QList<QVariantMap>, rows);
    QFETCH(QStringList, expected);

    // Sorts in place, so rows then holds the result.
    sortRestocks(rows);
    QCOMPARE(idsOf(rows), expected);

    // The comparison must be a strict ordering: no element is before itself.
    for (const QVariantMap &r : rows)
        QVERIFY(!restockLessThan(r, r));
}

void TestRestockOrder::nullDateCountsAsEmpty()
{
    // The backend sends JSON null for an empty column.
    QVariantMap withNull = row(u"null"_s, QString());
    // A date key holding an invalid QVariant must sort like an empty date, ahead of the status
    // word.
    withNull.insert(u"date"_s, QVariant());
    QList<QVariantMap> rows{row(u"word"_s, u"단종"_s), withNull};
    sortRestocks(rows);
    QCOMPARE(idsOf(rows), (QStringList{u"null"_s, u"word"_s}));
}

QTEST_APPLESS_MAIN(TestRestockOrder)
#include "tst_restock_order.moc"
