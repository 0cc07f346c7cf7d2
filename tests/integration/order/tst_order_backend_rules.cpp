/*
 * Checks that the order figures the database computes on every write agree with those the program
 * computes in orderFigures, and that the database, not the client, owns an order's number,
 * amounts, summary and line results. insertOrder writes lines with plain SQL and reads back the
 * computed columns as one JSON object, and compare checks them line by line and in total.
 * insertThroughApi and the later tests go through SupabaseClient coroutines started with runFor
 * and wait on the event loop for their result. The orders table is saved in initTestCase and
 * restored in cleanupTestCase, and init restores the session before each test.
 */
#include "backend/supabase_client.h"
#include "backend/table_query.h"
#include "backend_fixture.h"
#include "kit/state/bound_task.h"
#include "screens/order/rules/order_figures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using orderFigures::Line;

namespace {

// Builds one order line in the shape the form stores. The tenths fields are divided by ten, so
// widthTenths 1205 becomes 120.5 cm and minTenths 15 becomes 1.5.
QJsonObject lineJson(const Line &line, const QString &name)
{
    QJsonObject json{{u"name"_s, name}, {u"unit"_s, line.unit}, {u"unit_price"_s, line.unitPrice},
                     {u"qty"_s, line.qty}, {u"min_qty"_s, line.minTenths / 10.0}};
    // Width is written for every unit, including "ea".
    json.insert(u"width_cm"_s, line.widthTenths / 10.0);
    // Height is not asked for "m" and "ea": it is null there, as the form stores it.
    json.insert(u"height_cm"_s, line.unit == u"sqm"_s ? QJsonValue(line.heightTenths / 10.0) : QJsonValue());
    return json;
}

} // namespace

// The database computes an order's lines, summary and amounts at every write and numbers orders
// per day; the program computes the same figures while the user types. Both must agree.
class OrderBackendRulesTest : public QObject
{
    Q_OBJECT

private:
    BackendFixture m_backend;

    // The first line is always named after the wood blind and the others "품목 1", "품목 2" and so on.
    // The summary text compare expects is built from that first name and the line count.
    QJsonObject insertOrder(const QList<Line> &lines)
    {
        QJsonArray items;
        for (qsizetype i = 0; i < lines.size(); ++i)
            items.append(lineJson(lines.at(i), i == 0 ? u"우드 블라인드"_s : u"품목 %1"_s.arg(i)));
        // The items go in as the first parameter, cast to jsonb. The CTE returns the inserted
        // row's items, summary and amounts as one JSON object in one round trip.
        const QString out = m_backend.sql(
            u"with o as (insert into public.orders (status, items) values ('received', :'v1'::jsonb)"
            " returning items, summary, supply_amount, vat_amount, total_amount)"
            " select json_build_object('items', items, 'summary', summary, 'supply', supply_amount,"
            " 'vat', vat_amount, 'total', total_amount) from o"_s,
            {QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact))});
        // If the statement gives no row, parsing fails and the object is empty. compare reports
        // that case first.
        return QJsonDocument::fromJson(out.toUtf8()).object();
    }

    void compare(const QList<Line> &lines)
    {
        const QJsonObject stored = insertOrder(lines);
        QVERIFY2(!stored.isEmpty(), "the insert gave no row");
        const QJsonArray items = stored.value(u"items"_s).toArray();
        QCOMPARE(items.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject item = items.at(i).toObject();
            // Billed quantities are compared in tenths after rounding, so a stored 1.8 that reads
            // back as 1.7999… still equals the program's 18.
            QCOMPARE(qRound64(item.value(u"billed"_s).toDouble() * 10), orderFigures::billedTenths(lines.at(i)));
            QCOMPARE(item.value(u"amount"_s).toInteger(), orderFigures::amount(lines.at(i)));
        }
        const orderFigures::Totals totals = orderFigures::totals(lines);
        QCOMPARE(stored.value(u"supply"_s).toInteger(), totals.supply);
        QCOMPARE(stored.value(u"vat"_s).toInteger(), totals.vat);
        QCOMPARE(stored.value(u"total"_s).toInteger(), totals.total);
        const QJsonObject summary = stored.value(u"summary"_s).toObject();
        // The summary text is derived from the first line's name and the number of lines, as
        // summaryText is given them.
        QCOMPARE(summary.value(u"text"_s).toString(), orderFigures::summaryText(u"우드 블라인드"_s, lines.size()));
        QCOMPARE(summary.value(u"pieces"_s).toInteger(), totals.pieces);
    }

    // The callback fills the shared optional, and has_value marks that the coroutine finished. Any
    // exception becomes an empty map, and so does a wait longer than 15 seconds, so callers test
    // for emptiness only.
    QVariantMap insertThroughApi(const QVariantMap &row)
    {
        auto stored = std::make_shared<std::optional<QVariantMap>>();
        QObject owner;
        auto insert = [](QVariantMap values) -> QCoro::Task<QVariantMap> {
            try {
                const QVariantMap result = co_await SupabaseClient::instance().from(u"orders"_s).insertReturning(values);
                co_return result;
            } catch (...) {
                co_return QVariantMap();
            }
        };
        runFor(&owner, insert(row), [stored](const QVariantMap &result) { *stored = result; });
        if (!QTest::qWaitFor([&] { return stored->has_value(); }, 15000))
            return {};
        return **stored;
    }

private Q_SLOTS:
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        m_backend.saveTable(u"orders"_s);
    }

    void cleanupTestCase() { m_backend.restoreTable(u"orders"_s); }

    void init() { m_backend.restoreSession(); }

    void sameFigures_data()
    {
        QTest::addColumn<QList<Line>>("lines");
        // Sizes with a tenth of a centimetre, 120.5 cm by 150.3 cm, exercise the rounding on both
        // sides.
        QTest::newRow("odd sizes") << QList<Line>{{.unit = u"sqm"_s, .widthTenths = 1205, .heightTenths = 1503,
                                                   .minTenths = 10, .unitPrice = 35000, .qty = 2}};
        // 30 cm by 40 cm is 0.12 ㎡ against a minimum of 1.5, so the minimum rule decides the
        // billed quantity.
        QTest::newRow("below the minimum") << QList<Line>{{.unit = u"sqm"_s, .widthTenths = 300,
                                                           .heightTenths = 400, .minTenths = 15,
                                                           .unitPrice = 20000, .qty = 3}};
        QTest::newRow("halves at .05") << QList<Line>{
            {.unit = u"m"_s, .widthTenths = 1005, .minTenths = 10, .unitPrice = 9999, .qty = 1},
            {.unit = u"sqm"_s, .widthTenths = 100, .heightTenths = 100, .minTenths = 15, .unitPrice = 10003,
             .qty = 3}};
        // 10 m by 5 m is 50 ㎡. 50 × 100,000,000 × 999 is about 5×10^12, far past the 32-bit range,
        // so both sides must keep amounts in 64 bits.
        QTest::newRow("999 pieces") << QList<Line>{{.unit = u"sqm"_s, .widthTenths = 10000, .heightTenths = 5000,
                                                    .minTenths = 10, .unitPrice = 100000000, .qty = 999},
                                                   {.unit = u"ea"_s, .minTenths = 10, .unitPrice = 1500,
                                                    .qty = 999}};
        QList<Line> hundred;
        // Units cycle sqm, m, ea by i % 3. Sizes, prices, minimums from 1.0 to 1.5, and quantities
        // from 1 to 9 all vary, so one case covers many combinations.
        for (int i = 0; i < 100; ++i)
            hundred.append({.unit = i % 3 == 0 ? u"sqm"_s : i % 3 == 1 ? u"m"_s : u"ea"_s,
                            .widthTenths = 1001 + i * 13, .heightTenths = 999 + i * 11,
                            .minTenths = 10 + i % 6, .unitPrice = 12345 + i * 101, .qty = 1 + i % 9});
        QTest::newRow("100 lines") << hundred;
    }

    void sameFigures()
    {
        QFETCH(QList<Line>, lines);
        compare(lines);
    }

    // What a program sends as number, figures or summary is not what is stored.
    void storedFiguresAreNotTheClients()
    {
        // Every figure here is forged. The order number, amounts, summary, and the line's amount
        // and billed values must all be replaced by what the database computes.
        const QVariantMap row{{u"status"_s, u"received"_s},
                              {u"order_no"_s, u"991231-777"_s},
                              {u"supply_amount"_s, 1},
                              {u"total_amount"_s, 1},
                              {u"summary"_s, QVariantMap{{u"text"_s, u"x"_s}}},
                              {u"items"_s, QVariantList{QVariantMap{{u"name"_s, u"롤스크린"_s}, {u"unit"_s, u"ea"_s},
                                                                     {u"unit_price"_s, 7000}, {u"qty"_s, 2},
                                                                     {u"amount"_s, 1}, {u"billed"_s, 9}}}}};
        const QVariantMap stored = insertThroughApi(row);
        QVERIFY(!stored.isEmpty());
        QVERIFY(stored.value(u"order_no"_s).toString() != u"991231-777"_s);
        // 7,000 × 2 gives a supply of 14,000, and adding 10% VAT of 1,400 gives a total of 15,400.
        QCOMPARE(stored.value(u"supply_amount"_s).toLongLong(), 14000);
        QCOMPARE(stored.value(u"total_amount"_s).toLongLong(), 15400);
        QCOMPARE(stored.value(u"summary"_s).toMap().value(u"text"_s).toString(), u"롤스크린"_s);
        const QVariantMap line = stored.value(u"items"_s).toList().value(0).toMap();
        QCOMPARE(line.value(u"amount"_s).toLongLong(), 14000);
        // An "ea" line is billed as 1.0 whatever billed value the client sent.
        QCOMPARE(line.value(u"billed"_s).toDouble(), 1.0);

        // A later update cannot change the number either.
        const QString id = stored.value(u"id"_s).toString();
        // Even a direct SQL update of order_no leaves the stored number as it was given on insert.
        m_backend.sql(u"update public.orders set order_no = '000000-000' where id = :'v1'::bigint"_s, {id});
        QCOMPARE(m_backend.sql(u"select order_no from public.orders where id = :'v1'::bigint"_s, {id}),
                 stored.value(u"order_no"_s).toString());
    }

    // Twenty programs saving at the same moment through the API get twenty numbers of the day,
    // none twice and none skipped.
    void numbersUnderConcurrentInserts()
    {
        // Orders and the day counters are cleared so that numbering starts again at 001 for today.
        m_backend.clearTable(u"orders"_s);
        m_backend.sql(u"delete from private.order_counters"_s);
        constexpr int count = 20;
        auto numbers = std::make_shared<QStringList>();
        auto failures = std::make_shared<int>(0);
        QObject owner;
        for (int i = 0; i < count; ++i) {
            auto insert = [](QVariantMap row) -> QCoro::Task<QString> {
                const QVariantMap stored = co_await SupabaseClient::instance().from(u"orders"_s).insertReturning(row);
                co_return stored.value(u"order_no"_s).toString();
            };
            // Every insert sends the same forged order_no, which the database must ignore.
            const QVariantMap row{{u"status"_s, u"received"_s},
                                  {u"order_no"_s, u"000000-001"_s},
                                  {u"items"_s, QVariantList{QVariantMap{{u"name"_s, u"콤비"_s}, {u"unit"_s, u"ea"_s},
                                                                         {u"unit_price"_s, 1000}, {u"qty"_s, 1}}}}};
            // Wraps the insert so that an exception turns into an empty number. The callback
            // counts that as a failure instead of losing the result.
            auto guarded = [insert](QVariantMap row) -> QCoro::Task<QString> {
                try {
                    const QString number = co_await insert(std::move(row));
                    co_return number;
                } catch (...) {
                    co_return QString();
                }
            };
            runFor(&owner, guarded(row), [numbers, failures](const QString &number) {
                if (number.isEmpty())
                    ++*failures;
                else
                    numbers->append(number);
            });
        }
        // Waits up to 30 seconds until every insert has reported, either as a number or as a
        // failure.
        QTRY_COMPARE_WITH_TIMEOUT(numbers->size() + *failures, count, 30000);
        QCOMPARE(*failures, 0);
        // The expected numbers are today's date in Seoul as YYMMDD, a dash, and a three-digit
        // sequence from 001 to 020. The zero padding makes the string sort match the numeric
        // order.
        const QString day = m_backend.sql(u"select to_char((now() at time zone 'Asia/Seoul')::date, 'YYMMDD')"_s);
        QStringList expected;
        for (int i = 1; i <= count; ++i)
            expected.append(day + u'-' + QString::number(i).rightJustified(3, u'0'));
        numbers->sort();
        QCOMPARE(*numbers, expected);
    }

    void productUsedByAnOrderIsKept()
    {
        const QString product = m_backend.insertRow(u"products"_s, {{u"kind"_s, u"blind"_s},
                                                                   {u"category"_s, u"wood"_s},
                                                                   {u"name"_s, u"주문 시험 우드"_s}});
        // The order refers to the product only through product_id inside its items JSON, not
        // through a column.
        m_backend.sql(u"insert into public.orders (status, items) values ('received',"
                      " jsonb_build_array(jsonb_build_object('product_id', :'v1'::bigint, 'unit', 'ea',"
                      " 'unit_price', 1, 'qty', 1)))"_s,
                      {product});
        auto removed = std::make_shared<std::optional<bool>>();
        QObject owner;
        // A refused delete throws, and that exception becomes false.
        auto remove = [](QString id) -> QCoro::Task<bool> {
            try {
                co_await SupabaseClient::instance().from(u"products"_s).eq(u"id"_s, id).remove();
                co_return true;
            } catch (...) {
                co_return false;
            }
        };
        runFor(&owner, remove(product), [removed](bool ok) { *removed = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(removed->has_value(), 15000);
        QVERIFY2(!**removed, "the product an order uses was deleted");
        QCOMPARE(m_backend.sql(u"select count(*) from public.products where id = :'v1'::bigint"_s, {product}),
                 u"1"_s);
        // Orders go first, because the product cannot be deleted while an order still names it.
        m_backend.clearTable(u"orders"_s);
        m_backend.sql(u"delete from public.products where id = :'v1'::bigint"_s, {product});
    }
};

QTEST_MAIN(OrderBackendRulesTest)
#include "tst_order_backend_rules.moc"
