/*
 * Checks that the database's payment views agree with the program's order-payment rule. Each test
 * starts from empty orders and transactions and exactly two customers, which init() sets up. The
 * order() and deposit() helpers insert rows through SQL, and viewState() and balance() read the
 * two views back as "a|b|…" text. The tests check one order's state against orderPayment::state,
 * and customer balances across orders, deposits and a deleted customer. They also check that the
 * views can be read through the client API only with a session.
 */
#include "backend/supabase_client.h"
#include "backend/table_query.h"
#include "backend_fixture.h"
#include "kit/state/bound_task.h"
#include "screens/order/rules/order_payment.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Fixed ids for the two customers, so init() and cleanupTestCase() can insert and delete exactly
// these rows.
const QString hanbit = u"00000000-0000-4000-8000-00000000a001"_s;
const QString duri = u"00000000-0000-4000-8000-00000000a002"_s;

} // namespace

// What customers owe and what each order has been paid are the database's views (run with the
// reader's rights); the program's rule for an order's state must say the same.
class PaymentViewsTest : public QObject
{
    Q_OBJECT

private:
    // sql() returns the query's result as text. The comparisons with "2" and "f" below rely on
    // that.
    BackendFixture m_backend;

    // An order of one piece at `price` (VAT on top) for a customer; gives its id.
    QString order(const QString &guest, const QString &name, qint64 price, const QString &status = u"received"_s)
    {
        // The :'v1'… placeholders are filled from the list in order. An empty guest becomes a null
        // guest_id through nullif. With one piece at 10000, the views count 11000 owed, as
        // balances() expects.
        return m_backend.sql(
            u"insert into public.orders (guest_id, customer, status, items) values (nullif(:'v1', '')::uuid,"
            " jsonb_build_object('name', :'v2'::text), :'v3',"
            " jsonb_build_array(jsonb_build_object('unit', 'ea', 'unit_price', :'v4'::bigint, 'qty', 1)))"
            " returning id"_s,
            {guest, name, status, QString::number(price)});
    }

    // Empty strings for guest, partner type or order id become nulls through nullif. That is how a
    // deposit with no partner, or one for no particular order, is written. The date and method are
    // fixed because no test reads them.
    void deposit(const QString &guest, const QString &name, qint64 amount, const QString &orderId,
                 const QString &kind = u"deposit"_s, const QString &partnerType = u"guest"_s)
    {
        m_backend.sql(u"insert into public.transactions (occurred_on, kind, partner_type, partner_id, partner_name,"
                      " amount, method, order_id) values ('2026-12-10', :'v1', nullif(:'v2', ''),"
                      " nullif(:'v3', '')::uuid, :'v4', :'v5'::bigint, 'transfer', nullif(:'v6', '')::bigint)"_s,
                      {kind, partnerType, guest, name, QString::number(amount), orderId});
    }

    // Gives "state|paid_amount", for example "partial|5000". It is empty when the view has no row
    // for the order.
    QString viewState(const QString &orderId)
    {
        return m_backend.sql(u"select state || '|' || paid_amount from public.order_payments where order_id = :'v1'::bigint"_s,
                             {orderId});
    }

    // A live customer's key is its id. After the customer is deleted, the key becomes "name:" plus
    // the name the entries were taken with, as balances() shows.
    QString balance(const QString &key)
    {
        return m_backend.sql(u"select name || '|' || order_total || '|' || deposit_total || '|' || receivable"
                             " from public.guest_balances where balance_key = :'v1'"_s,
                             {key});
    }

private Q_SLOTS:
    // Saves both tables so cleanupTestCase() can put back what was there before this test run
    // emptied them.
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        for (const QString &table : {u"transactions"_s, u"orders"_s})
            m_backend.saveTable(table);
    }

    void cleanupTestCase()
    {
        // Clears what the tests inserted before the saved tables are restored.
        m_backend.sql(u"delete from public.transactions; delete from public.guests where id in (:'v1', :'v2')"_s,
                      {hanbit, duri});
        for (const QString &table : {u"orders"_s, u"transactions"_s})
            m_backend.restoreTable(table);
    }

    // Every test starts with no orders or transactions, and with only the two fixed customers
    // under their current names.
    void init()
    {
        m_backend.restoreSession();
        m_backend.sql(u"delete from public.transactions; delete from public.orders;"
                      " delete from public.guests where id in (:'v1', :'v2');"
                      " insert into public.guests (id, status, biz) values"
                      " (:'v1', 'active', '{\"name\": \"한빛인테리어\"}'), (:'v2', 'active', '{\"name\": \"두리커튼\"}')"_s,
                      {hanbit, duri});
    }

    void orderState_data()
    {
        // The integer total is price + price / 10, so 10000 gives 11000 and 50000 gives 55000.
        QTest::addColumn<qint64>("price"); // total = price + 10 %
        QTest::addColumn<QList<qint64>>("deposits");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("code");
        // Walking through the rows against a total of 11000: 0 paid is unpaid, 5000 is partial,
        // and 5000 + 6000 = 11000 is paid. A cancelled order paid 55000 is still paid, so status
        // does not change the code.
        QTest::newRow("nothing paid") << 10000LL << QList<qint64>{} << u"received"_s << u"unpaid"_s;
        QTest::newRow("part paid") << 10000LL << QList<qint64>{5000} << u"received"_s << u"partial"_s;
        QTest::newRow("paid in two") << 10000LL << QList<qint64>{5000, 6000} << u"shipped"_s << u"paid"_s;
        QTest::newRow("overpaid") << 10000LL << QList<qint64>{20000} << u"shipped"_s << u"paid"_s;
        QTest::newRow("cancelled, paid") << 50000LL << QList<qint64>{55000} << u"cancelled"_s << u"paid"_s;
    }

    void orderState()
    {
        QFETCH(qint64, price);
        QFETCH(QList<qint64>, deposits);
        QFETCH(QString, status);
        QFETCH(QString, code);
        const QString id = order(hanbit, u"한빛인테리어"_s, price, status);
        qint64 paid = 0;
        for (qint64 amount : deposits) {
            deposit(hanbit, u"한빛인테리어"_s, amount, id);
            paid += amount;
        }
        // a withdrawal and a deposit of another order never count
        deposit(QString(), u"원단공장"_s, 99999, id, u"withdrawal"_s, u"supplier"_s);
        // paid sums only this order's deposits. The 99999 withdrawal is left out, so the view's
        // paid_amount must match it.
        const orderPayment::State program = orderPayment::state(price + price / 10, paid);
        QCOMPARE(orderPayment::code(program), code);
        QCOMPARE(viewState(id), code + u'|' + QString::number(paid));
    }

    // Worked numbers for the first customer. The 10000 order gives 11000 and the cancelled 50000
    // order adds nothing, so order_total is 11000. Deposits are 5000 + 3000 = 8000, leaving 3000
    // receivable. The name comes from the customer row, not the order's old name.
    void balances()
    {
        const QString first = order(hanbit, u"한빛 (옛 이름)"_s, 10000);
        order(hanbit, u"한빛인테리어"_s, 50000, u"cancelled"_s);
        deposit(hanbit, u"한빛인테리어"_s, 5000, first);
        deposit(hanbit, u"한빛인테리어"_s, 3000, QString()); // a deposit for no particular order
        const QString second = order(duri, u"두리커튼"_s, 20000, u"shipped"_s);
        deposit(duri, u"두리커튼"_s, 7000, second);
        deposit(QString(), u"임대료 환급"_s, 1000, QString(), u"deposit"_s, QString()); // no partner

        // cancelled orders are not owed; every deposit counts; the name is the customer's now
        QCOMPARE(balance(hanbit), u"한빛인테리어|11000|8000|3000"_s);
        // 20000 + 10% = 22000 owed, less 7000 paid, leaves 15000.
        QCOMPARE(balance(duri), u"두리커튼|22000|7000|15000"_s);
        // Only two rows: the deposit with no partner forms no balance of its own.
        QCOMPARE(m_backend.sql(u"select count(*) from public.guest_balances"_s), u"2"_s);

        // a deleted customer's entries stay together under the name they were taken with
        m_backend.sql(u"delete from public.guests where id = :'v1'"_s, {duri});
        // The balance stays whole under the name key after the customer row is gone.
        QCOMPARE(balance(u"name:두리커튼"_s), u"두리커튼|22000|7000|15000"_s);
        // After the delete, no transaction still holds a partner id for that customer name.
        QCOMPARE(m_backend.sql(u"select count(*) from public.transactions where partner_id is not null"
                               " and partner_type = 'guest' and partner_name = '두리커튼'"_s),
                 u"0"_s);
    }

    // The signed-in program reads the views through the API; a caller without a session does not.
    void rightsOfTheReader()
    {
        // One 10000 order gives a receivable of 11000 for the first customer.
        order(hanbit, u"한빛인테리어"_s, 10000);
        // Shared so the callback can fill it after the coroutine finishes; an empty optional means
        // no answer yet.
        auto read = std::make_shared<std::optional<QString>>();
        QObject owner;
        // Every outcome turns into text. No row gives "none" and any thrown error gives "failed",
        // so a refused read fails the comparison instead of the wait.
        auto fetch = [](QString key) -> QCoro::Task<QString> {
            try {
                const std::optional<QVariantMap> row = co_await SupabaseClient::instance()
                                                           .from(u"guest_balances"_s)
                                                           .select(u"receivable"_s)
                                                           .eq(u"balance_key"_s, key)
                                                           .maybeSingle();
                co_return row ? row->value(u"receivable"_s).toString() : u"none"_s;
            } catch (...) {
                co_return u"failed"_s;
            }
        };
        // The task is tied to owner; the callback stores the value that QTRY then polls for.
        runFor(&owner, fetch(hanbit), [read](const QString &value) { *read = value; });
        QTRY_VERIFY_WITH_TIMEOUT(read->has_value(), 15000);
        QCOMPARE(**read, u"11000"_s);

        // The anonymous role must not hold select on either view; the query's boolean comes back
        // as "f".
        const QString anon = m_backend.sql(
            u"select has_table_privilege('anon', 'public.guest_balances', 'select')"
            " or has_table_privilege('anon', 'public.order_payments', 'select')"_s);
        QCOMPARE(anon, u"f"_s);
    }

    // A partial label shows the paid amount with thousands separators. The paid label ignores the
    // amount, here 99.
    void labels()
    {
        QCOMPARE(orderPayment::label(orderPayment::State::Unpaid, 0), u"미입금"_s);
        QCOMPARE(orderPayment::label(orderPayment::State::Partial, 12000), u"부분입금 12,000원"_s);
        QCOMPARE(orderPayment::label(orderPayment::State::Paid, 99), u"입금완료"_s);
    }
};

QTEST_MAIN(PaymentViewsTest)
#include "tst_payment_views.moc"
