/*
 * Tests Order::fromRow() and toRow() on stored rows. The data-driven case feeds rows with missing,
 * null, mistyped or non-numeric fields and expects each to open with defaults and to write back as
 * many lines as it read. lineFiguresFromStoredText() checks that figures stored as text reach the
 * billing math. roundTrip() builds an order in code, passes toRow() through JSON, reads it back
 * and expects the same fields, totals and JSON output.
 */
#include "screens/order/record/order.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Turns JSON text into a QVariantMap as a backend row arrives; invalid JSON or a non-object gives
// an empty map.
QVariantMap json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).toVariant().toMap();
}

} // namespace

// Orders written by this program and by other tools: every row opens, and a save writes back
// what it read.
class OrderRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oddRowsOpen_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("total");

        // An empty row still opens: status falls back to "received" and the total to 0.
        QTest::newRow("empty") << QVariantMap() << 0 << u"received"_s << 0LL;
        // Null in every field reads the same as the empty row.
        QTest::newRow("nulls") << json(R"({"id": 3, "customer": null, "delivery": null, "items": null,
                                           "status": null, "summary": null, "total_amount": null})")
                               << 0 << u"received"_s << 0LL;
        // An object where the item list belongs gives no lines, while status is still read.
        QTest::newRow("items not a list") << json(R"({"items": {"name": "x"}, "status": "shipped"})") << 0
                                          << u"shipped"_s << 0LL;
        // The number entry is skipped and the object kept, so one line.
        QTest::newRow("a line that is not an object") << json(R"({"items": [3, {"name": "우드"}]})") << 1
                                                      << u"received"_s << 0LL;
        // Numeric strings are parsed, and the stored total_amount text is read as the total.
        QTest::newRow("numbers as text") << json(R"({"items": [{"unit": "sqm", "width_cm": "120.5",
                                                     "height_cm": "150.3", "qty": "2", "unit_price": "35000"}],
                                                     "total_amount": "146300"})")
                                         << 1 << u"received"_s << 146300LL;
        // A word, a negative height and an object in the numeric fields still give one line, and a
        // list as total gives 0.
        QTest::newRow("garbage numbers") << json(R"({"items": [{"unit": "sqm", "width_cm": "넓게",
                                                     "height_cm": -5, "qty": {"a": 1}}], "total_amount": [1]})")
                                         << 1 << u"received"_s << 0LL;
    }

    void oddRowsOpen()
    {
        QFETCH(QVariantMap, row);
        QFETCH(int, lines);
        QFETCH(QString, status);
        QFETCH(qint64, total);
        const Order order = Order::fromRow(row);
        QCOMPARE(order.lines.size(), lines);
        QCOMPARE(order.status, status);
        QCOMPARE(order.totalAmount, total);
        // and it can be written again without throwing away what it has
        QCOMPARE(order.toRow().value(u"items"_s).toList().size(), lines);
    }

    void lineFiguresFromStoredText()
    {
        // 120.5 × 150.3 cm is 1.811 ㎡, billed as 1.9 (19 tenths); 1.9 × 35000 × 2 = 133000, and
        // totals() adds 10% VAT for 146300.
        const Order order = Order::fromRow(json(R"({"items": [{"unit": "sqm", "width_cm": "120.5",
            "height_cm": "150.3", "min_qty": 1, "qty": "2", "unit_price": "35000"}]})"));
        QCOMPARE(order.lines.at(0).billedTenths(), 19);
        QCOMPARE(order.lines.at(0).amount(), 133000);
        // The row has no total_amount, so this total comes from totals() over the lines.
        QCOMPARE(order.totals().total, 146300);
    }

    void roundTrip()
    {
        Order order;
        order.guestId = u"8a1e0c1e-0000-4000-8000-000000000001"_s;
        order.customer = {.name = u"한빛인테리어"_s, .bizNo = u"1234567890"_s, .rep = u"김대표"_s,
                          .tel = u"0212345678"_s, .managerName = u"이과장"_s, .managerContact = u"01012345678"_s};
        order.delivery = {.type = u"daesin_freight"_s, .branchId = u"b1"_s, .branchCode = u"101"_s,
                          .branch = u"성수"_s, .receiverName = u"박수령"_s, .receiverContact = u"01099998888"_s};
        order.dueDate = QDate(2026, 12, 21);
        order.status = u"producing"_s;
        order.memo = u"오전 배송"_s;
        // Sizes are kept in tenths of a cm, so 1205 stands for 120.5 cm and minTenths 15 for 1.5.
        order.lines.append({.productId = 12, .kind = u"blind"_s, .category = u"wood"_s, .name = u"우드 블라인드"_s,
                            .code = u"WD-1"_s, .unit = u"sqm"_s, .minTenths = 15, .color = u"월넛"_s,
                            .widthTenths = 1205, .heightTenths = 1503, .qty = 2, .option = u"좌측 조작"_s,
                            .unitPrice = 35000});
        // "m" keeps no height even when one was typed before the product changed
        order.lines.append({.kind = u"curtain"_s, .name = u"암막"_s, .unit = u"m"_s, .widthTenths = 2505,
                            .heightTenths = 2300, .qty = 1, .unitPrice = 12000});
        // An "ea" line is given a width here, which the row below expects not to be written.
        order.lines.append({.name = u"브라켓"_s, .unit = u"ea"_s, .widthTenths = 100, .qty = 3, .unitPrice = 1500});

        // The map goes through QJsonDocument so it holds the types JSON can carry, as a backend
        // row would.
        const QVariantMap row = QJsonDocument::fromVariant(order.toRow()).toVariant().toMap();
        // A save writes neither the order number nor total_amount.
        QVERIFY(!row.contains(Order::orderNoKey()));
        QVERIFY(!row.contains(u"total_amount"_s));
        const QVariantList items = row.value(u"items"_s).toList();
        // Index 1 is the "m" line and index 2 the "ea" line.
        QVERIFY(items.at(1).toMap().value(u"height_cm"_s).isNull());
        QVERIFY(items.at(2).toMap().value(u"width_cm"_s).isNull());

        const Order read = Order::fromRow(row);
        QCOMPARE(read.customer.name, order.customer.name);
        QCOMPARE(read.customer.managerContact, order.customer.managerContact);
        QCOMPARE(read.delivery.branch, u"성수"_s);
        QCOMPARE(read.delivery.receiverContact, order.delivery.receiverContact);
        QCOMPARE(read.dueDate, order.dueDate);
        QCOMPARE(read.status, u"producing"_s);
        QCOMPARE(read.lines.size(), 3);
        // Sizes are optional: a written width reads back as the same tenths, and the m line's
        // dropped height as nullopt.
        QCOMPARE(read.lines.at(0).widthTenths, std::optional<qint64>(1205));
        QCOMPARE(read.lines.at(0).minTenths, 15);
        // productId reads back as a variant holding 12.
        QCOMPARE(read.lines.at(0).productId.toLongLong(), 12);
        QCOMPARE(read.lines.at(1).heightTenths, std::nullopt);
        QCOMPARE(read.totals(), order.totals());
        // written back as it was read (compared as the JSON the backend receives)
        QCOMPARE(QJsonDocument::fromVariant(read.toRow()).toJson(), QJsonDocument::fromVariant(row).toJson());
    }
};

QTEST_GUILESS_MAIN(OrderRecordTest)
#include "tst_order_record.moc"
