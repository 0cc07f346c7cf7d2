/*
 * Tests the plain-value rules behind an order form: one line's billed quantity and amount from its
 * unit, size, minimum, price and qty, the sum of lines into supply, VAT and total, typed sizes
 * read as tenths of a cm, the summary text, and the default due date counted over weekends,
 * holidays and a cut-off time. Each function is called directly on plain values, with no order
 * record or form involved.
 */
#include "screens/order/rules/order_due_date.h"
#include "screens/order/rules/order_figures.h"

#include <QTest>

using namespace Qt::StringLiterals;
using orderFigures::Line;

// The figures and the due date an order form shows while the user types.
class OrderRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineFigures_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<qint64>("width");  // tenths of a cm
        QTest::addColumn<qint64>("height"); // tenths of a cm
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<qint64>("qty");
        QTest::addColumn<qint64>("billed"); // tenths
        QTest::addColumn<qint64>("amount");

        // 120.5 × 150.3 = 18,111.15 cm² = 1.811 ㎡ → 1.9
        QTest::newRow("sqm rounds up") << u"sqm"_s << 1205LL << 1503LL << 10LL << 35000LL << 2LL << 19LL << 133000LL;
        // exactly 2.0 ㎡ stays 2.0, not 2.1
        QTest::newRow("sqm exact") << u"sqm"_s << 1000LL << 2000LL << 10LL << 10000LL << 1LL << 20LL << 20000LL;
        // 2.0001 ㎡ → 2.1
        QTest::newRow("sqm just over") << u"sqm"_s << 1000LL << 2001LL << 10LL << 10000LL << 1LL << 21LL << 21000LL;
        // 50 × 50 cm is 0.25 ㎡, under the 1.5 minimum, so 15 tenths are billed: 1.5 × 20000 × 3 =
        // 90000.
        QTest::newRow("sqm below minimum") << u"sqm"_s << 500LL << 500LL << 15LL << 20000LL << 3LL << 15LL << 90000LL;
        // 1000 × 500 cm is 50 ㎡, 500 tenths; 50 × 100,000,000 × 999 = 4,995,000,000,000, past the
        // 32-bit range, so the figures need 64-bit values.
        QTest::newRow("sqm largest") << u"sqm"_s << 10000LL << 5000LL << 10LL << 100000000LL << 999LL << 500LL
                                     << 4995000000000LL;
        // 1.5 × 10,001 = 15,001.5 → 15,002 (halves up)
        QTest::newRow("half won up") << u"sqm"_s << 100LL << 100LL << 15LL << 10001LL << 1LL << 15LL << 15002LL;
        // 1.5 × 10,003 × 1 = 15,004.5 → 15,005; × 3 = 45,013.5 → 45,014
        QTest::newRow("half won up x3") << u"sqm"_s << 100LL << 100LL << 15LL << 10003LL << 3LL << 15LL << 45014LL;
        // m bills the width alone: 250.5 cm is 2.505 m, rounded up to 2.6; 2.6 × 12000 = 31200.
        QTest::newRow("m rounds up") << u"m"_s << 2505LL << 0LL << 10LL << 12000LL << 1LL << 26LL << 31200LL;
        // 100.5 cm is 1.005 m, up to 1.1; 1.1 × 9999 = 10998.9, rounded to 10999.
        QTest::newRow("m at .05") << u"m"_s << 1005LL << 0LL << 10LL << 9999LL << 1LL << 11LL << 10999LL;
        QTest::newRow("m height ignored") << u"m"_s << 2000LL << 99999LL << 10LL << 1000LL << 1LL << 20LL << 2000LL;
        // 50 cm is 0.5 m, under the 1.5 minimum: 1.5 × 1000 × 2 = 3000.
        QTest::newRow("m minimum") << u"m"_s << 500LL << 0LL << 15LL << 1000LL << 2LL << 15LL << 3000LL;
        // ea bills 10 tenths, one piece, whatever the size and minimum: 1500 × 999 = 1498500.
        QTest::newRow("ea is one") << u"ea"_s << 12345LL << 5000LL << 30LL << 1500LL << 999LL << 10LL << 1498500LL;
        // An unrecognised unit is billed like ea.
        QTest::newRow("unknown unit per piece") << u"yard"_s << 1000LL << 1000LL << 10LL << 700LL << 2LL << 10LL << 1400LL;
        // With qty 0 the amount is 0, while billed stays 10 tenths (1.0 ㎡).
        QTest::newRow("no qty") << u"sqm"_s << 1000LL << 1000LL << 10LL << 700LL << 0LL << 10LL << 0LL;
        // A negative price gives 0 rather than a credit, and billed is still one piece.
        QTest::newRow("negative price is none") << u"ea"_s << 0LL << 0LL << 0LL << -500LL << 2LL << 10LL << 0LL;
    }

    void lineFigures()
    {
        QFETCH(QString, unit);
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(qint64, minimum);
        QFETCH(qint64, price);
        QFETCH(qint64, qty);
        QFETCH(qint64, billed);
        QFETCH(qint64, amount);
        // Members not named keep Line's defaults.
        const Line line{.unit = unit, .widthTenths = width, .heightTenths = height, .minTenths = minimum,
                        .unitPrice = price, .qty = qty};
        QCOMPARE(orderFigures::billedTenths(line), billed);
        QCOMPARE(orderFigures::amount(line), amount);
    }

    void totalsRoundVatDown()
    {
        // supply 15,009 → VAT 1,500.9 → 1,500
        const QList<Line> lines{{.unit = u"ea"_s, .unitPrice = 15009, .qty = 1}};
        QCOMPARE(orderFigures::totals(lines),
                 (orderFigures::Totals{.supply = 15009, .vat = 1500, .total = 16509, .pieces = 1}));
        // No lines give a default Totals.
        QCOMPARE(orderFigures::totals({}), orderFigures::Totals{});
    }

    // Sums 100 varied lines to check that totals() agrees with each amount() and takes VAT as
    // supply divided by 10; qty 1 + i % 5 cycles 1 to 5, so 20 cycles × 15 = 300 pieces.
    void hundredLines()
    {
        QList<Line> lines;
        qint64 supply = 0;
        for (int i = 0; i < 100; ++i) {
            lines.append({.unit = u"sqm"_s, .widthTenths = 1000 + i * 7, .heightTenths = 1500 + i * 3,
                          .minTenths = 10, .unitPrice = 30001 + i, .qty = 1 + i % 5});
            supply += orderFigures::amount(lines.last());
        }
        const orderFigures::Totals totals = orderFigures::totals(lines);
        QCOMPARE(totals.supply, supply);
        QCOMPARE(totals.vat, supply / 10);
        QCOMPARE(totals.total, supply + supply / 10);
        QCOMPARE(totals.pieces, 300);
    }

    void tenthsFromText_data()
    {
        QTest::addColumn<QString>("text");
        // Only plain ASCII digits with at most one decimal place and no sign are accepted; the
        // rows below probe each of these.
        QTest::addColumn<qint64>("tenths"); // -1: refused
        QTest::newRow("whole") << u"120"_s << 1200LL;
        QTest::newRow("one decimal") << u"120.5"_s << 1205LL;
        // Spaces around the number are ignored.
        QTest::newRow("spaces") << u" 80.1 "_s << 801LL;
        QTest::newRow("two decimals") << u"120.55"_s << -1LL;
        QTest::newRow("negative") << u"-5"_s << -1LL;
        QTest::newRow("blank") << u""_s << -1LL;
        QTest::newRow("comma") << u"1,200"_s << -1LL;
        QTest::newRow("letters") << u"12a"_s << -1LL;
        QTest::newRow("full-width digits") << u"１２"_s << -1LL;
    }

    void tenthsFromText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, tenths);
        const std::optional<qint64> read = orderFigures::tenthsFromText(text);
        QCOMPARE(read.value_or(-1), tenths);
        // Each accepted value must survive tenthsText() and a second read, so the text form keeps
        // the tenth.
        if (read)
            QCOMPARE(orderFigures::tenthsFromText(orderFigures::tenthsText(*read)), read);
    }

    void summary()
    {
        // The first name plus the count of the other lines; one line gives the name alone and a
        // blank name shows as "-".
        QCOMPARE(orderFigures::summaryText(u"우드 블라인드"_s, 3), u"우드 블라인드 외 2건"_s);
        QCOMPARE(orderFigures::summaryText(u"우드 블라인드"_s, 1), u"우드 블라인드"_s);
        QCOMPARE(orderFigures::summaryText(u"  "_s, 2), u"- 외 1건"_s);
    }

    void dueDate_data()
    {
        QTest::addColumn<QDateTime>("takenAt");
        QTest::addColumn<QList<QDate>>("holidays");
        QTest::addColumn<QDate>("due");

        // 2026-12-18 is a Friday.
        const QDate friday(2026, 12, 18);
        // The cut-off is 15:50: 15:49:59 keeps the same day and 15:50 moves on.
        QTest::newRow("weekday morning") << QDateTime(friday, QTime(9, 0)) << QList<QDate>{} << friday;
        QTest::newRow("one minute before cut-off") << QDateTime(friday, QTime(15, 49, 59)) << QList<QDate>{}
                                                   << friday;
        QTest::newRow("at cut-off: next business day is Monday")
            << QDateTime(friday, QTime(15, 50)) << QList<QDate>{} << QDate(2026, 12, 21);
        // Weekend days move to Monday, 2026-12-21.
        QTest::newRow("saturday") << QDateTime(QDate(2026, 12, 19), QTime(10, 0)) << QList<QDate>{}
                                  << QDate(2026, 12, 21);
        QTest::newRow("sunday evening") << QDateTime(QDate(2026, 12, 20), QTime(23, 0)) << QList<QDate>{}
                                        << QDate(2026, 12, 21);
        // A holiday on a Friday moves past the weekend to Monday 12-28.
        QTest::newRow("holiday today") << QDateTime(QDate(2026, 12, 25), QTime(10, 0))
                                       << QList<QDate>{QDate(2026, 12, 25)} << QDate(2026, 12, 28);
        // The next day after the cut-off is the holiday, then the weekend, so the due date is
        // Monday 12-28.
        QTest::newRow("after cut-off before a holiday and the weekend")
            << QDateTime(QDate(2026, 12, 24), QTime(16, 0)) << QList<QDate>{QDate(2026, 12, 25)}
            << QDate(2026, 12, 28);
        // Friday after the cut-off skips the weekend and two holidays, landing on Wednesday.
        QTest::newRow("holidays after a weekend")
            << QDateTime(friday, QTime(17, 0)) << QList<QDate>{QDate(2026, 12, 21), QDate(2026, 12, 22)}
            << QDate(2026, 12, 23);
        // After the cut-off on 12-31, 1-1 is a holiday and 1-2 and 1-3 the weekend, so the due
        // date is 1-4.
        QTest::newRow("over the new year") << QDateTime(QDate(2026, 12, 31), QTime(16, 30))
                                           << QList<QDate>{QDate(2027, 1, 1)} << QDate(2027, 1, 4);
    }

    void dueDate()
    {
        QFETCH(QDateTime, takenAt);
        QFETCH(QList<QDate>, holidays);
        QFETCH(QDate, due);
        // The holiday list becomes the QSet the rules take.
        const QSet<QDate> closed(holidays.cbegin(), holidays.cend());
        QCOMPARE(orderDueDate::defaultDueDate(takenAt, closed), due);
        // Each expected due date must itself be a business day.
        QVERIFY(orderDueDate::isBusinessDay(due, closed));
    }
};

QTEST_GUILESS_MAIN(OrderRulesTest)
#include "tst_order_rules.moc"
