/*
 * Tests the deposit and withdrawal screen's controller against a local backend, writing rows
 * straight into the database through SQL helpers and comparing what the controller lists, stores
 * and offers. init fixes the clock to 10:00 on the test day, so periods and default dates are
 * predictable; the transactions table is saved at the start, emptied before every test and
 * restored at the end. Each test gets a fresh controller, and run wraps every operation so the
 * snackbar and overlay recordings hold only that operation's output and the overlay is checked to
 * be gone afterwards. Orders made by the helper are remembered and deleted before each test.
 */
#include "backend_fixture.h"
#include "gui_support.h"
#include "test_window.h"
#include "screens/transaction/controller/transaction_controller.h"

#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "utils/clock.h"

#include <QCoroTask>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString feature = u"입출금"_s;
// The day the tests live on: the periods are counted from it.
const QDate today(2026, 6, 17);

// The four controller operations that run() performs, mapped to their coroutines by start.
enum class Op { Fetch, Insert, Update, Delete };

// Takes each row's memo in list order, so tests compare the list's content and order by memo text
// alone.
QStringList memos(const QList<QVariantMap> &rows)
{
    QStringList out;
    for (const QVariantMap &row : rows)
        out << row.value(u"memo"_s).toString();
    return out;
}

} // namespace

// The deposit and withdrawal operations against the local backend: the period's read, rows
// written, conflicts with a colleague's write, the live list, the partner's orders with what is
// unpaid, the administrators' names, the balances and a customer's ledger rows.
class TransactionControllerTest : public QObject
{
    Q_OBJECT

private:
    BackendFixture m_backend;
    std::unique_ptr<TestWindow> m_window;
    TransactionController *m_controller = nullptr;
    QString m_guest;
    QString m_supplier;
    QStringList m_orders;

    QCoro::Task<bool> start(Op op)
    {
        // The switch covers every enumerator and each case returns, so the end is unreachable.
        switch (op) {
        case Op::Fetch:
            return m_controller->fetchTransactionList();
        case Op::Insert:
            return m_controller->insertTransaction();
        case Op::Update:
            return m_controller->updateTransaction();
        case Op::Delete:
            return m_controller->deleteTransaction();
        }
        Q_UNREACHABLE();
    }

    bool run(Op op)
    {
        // Clears both recordings first, so the checks after run see only this operation's
        // snackbars and overlay texts.
        m_window->snacks.clear();
        m_window->overlayTexts.clear();
        const bool result = QCoro::waitFor(start(op));
        // QVERIFY2 returns from the function it sits in, so it runs inside a lambda returning
        // void; a visible overlay records a failure while run still returns the operation's
        // result.
        [] { QVERIFY2(!Overlay::isShowing(), "the overlay outlived the operation"); }();
        return result;
    }

    bool runPeriod(TransactionPeriod period)
    {
        // Changing the period reads again, so the result is that read's outcome.
        return QCoro::waitFor(m_controller->setPeriod(period));
    }

    void openForm()
    {
        // Waits until earlier dialogs are gone, then opens a plain widget as the form's dialog;
        // tests later check whether a refused write left exactly one dialog open.
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        Navigator::instance().showDialog([] { return new QWidget; }, false);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
    }

    QString entry(const QDate &day, const QString &kind, const QString &memo, qint64 amount = 10000,
                  const QString &guest = QString(), const QString &orderId = QString())
    {
        // Inserts one entry through the bound variables v1 to v6; an empty guest leaves partner
        // type and id null, an empty order leaves order_id null, and the partner name and method
        // are always the fixed values. Returns the new row's id as text.
        return m_backend.sql(
            u"insert into public.transactions (occurred_on, kind, partner_type, partner_id, partner_name, amount,"
            " method, order_id, memo) values (:'v1'::date, :'v2', case when :'v3' = '' then null else 'guest' end,"
            " nullif(:'v3', '')::uuid, '거래처', :'v4'::bigint, 'transfer', nullif(:'v5', '')::bigint, :'v6')"
            " returning id"_s,
            {day.toString(Qt::ISODate), kind, guest, QString::number(amount), orderId, memo});
    }

    QString order(const QString &guest, const QString &name, qint64 price, const QString &status,
                  const QString &orderedAt)
    {
        // Inserts an order with a single item of quantity 1 at the given unit price; an empty
        // guest leaves guest_id null.
        const QString id = m_backend.sql(
            u"insert into public.orders (guest_id, customer, status, ordered_at, items) values"
            " (nullif(:'v1', '')::uuid, jsonb_build_object('name', :'v2'::text), :'v3', :'v5'::timestamptz,"
            " jsonb_build_array(jsonb_build_object('name', '콤비', 'unit', 'ea', 'unit_price', :'v4'::bigint,"
            " 'qty', 1))) returning id"_s,
            {guest, name, status, QString::number(price), orderedAt});
        // The id is kept so dropOrders deletes the order before the next test and at the end.
        m_orders << id;
        return id;
    }

    void dropOrders()
    {
        for (const QString &id : std::as_const(m_orders))
            m_backend.sql(u"delete from public.orders where id = :'v1'::bigint"_s, {id});
        m_orders.clear();
    }

    QVariantMap listed(const QString &id) const
    {
        // Finds a row in the controller's current list by id, or an empty map when it is not
        // listed.
        for (const QVariantMap &row : m_controller->transactionList.value())
            if (row.value(u"id"_s).toString() == id)
                return row;
        return {};
    }

    // occurred_on, kind, partner_type, partner_id, partner_name, amount, method, order_id, memo,
    // created_by, updated_by; by id
    QList<QStringList> stored() const
    {
        // The coalesces turn nulls into empty strings, so an unset field compares equal to an
        // empty string in the expected lists.
        return m_backend.rows(u"select occurred_on::text, kind, coalesce(partner_type, ''),"
                              " coalesce(partner_id::text, ''), partner_name, amount::text, method,"
                              " coalesce(order_id::text, ''), memo, coalesce(created_by::text, ''),"
                              " coalesce(updated_by::text, '') from public.transactions order by id"_s);
    }

    void expectSnack(const QString &message)
    {
        // Every snackbar of this feature carries the feature name as its title; the list must hold
        // exactly one.
        QCOMPARE(m_window->snacks, (QList<QStringList>{{feature, message}}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        // The table's present content is saved and emptied, to be restored in cleanupTestCase; one
        // guest and one supplier serve the whole run.
        m_backend.saveTable(u"transactions"_s);
        m_backend.clearTable(u"transactions"_s);
        m_guest = m_backend.sql(u"insert into public.guests (status, biz) values ('active',"
                                " '{\"name\": \"입출금 시험 고객\"}') returning id"_s);
        m_supplier = m_backend.sql(u"insert into public.suppliers (status, biz) values ('active',"
                                   " '{\"name\": \"입출금 시험 공장\"}') returning id"_s);
        QVERIFY(!m_guest.isEmpty());
        QVERIFY(!m_supplier.isEmpty());
        // Registered once; each test's init then takes a fresh controller.
        Registry::instance().lazyPut<TransactionController>();
        m_window = std::make_unique<TestWindow>();
    }

    void init()
    {
        // Besides the fixed clock, init restores the backend session and empties transactions and
        // orders, so each test starts with no entries.
        Clock::setFixed(QDateTime(today, QTime(10, 0)));
        m_backend.restoreSession();
        m_backend.clearTable(u"transactions"_s);
        dropOrders();
        m_controller = TestGui::freshController<TransactionController>();
        QVERIFY(!Overlay::isShowing());
    }

    void cleanup()
    {
        TestGui::closeDialogs();
        Clock::reset();
    }

    // The list holds the period's entries only, latest day first; a new period reads again.
    void periodRead_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("this month") << int(TransactionPeriod::ThisMonth) << QDate() << QDate()
                                    << QStringList{u"later this month"_s, u"today"_s, u"6 days ago"_s,
                                                   u"7 days ago"_s, u"first of month"_s};
        QTest::newRow("today") << int(TransactionPeriod::Today) << QDate() << QDate() << QStringList{u"today"_s};
        QTest::newRow("last 7 days") << int(TransactionPeriod::LastWeek) << QDate() << QDate()
                                     << QStringList{u"today"_s, u"6 days ago"_s};
        QTest::newRow("custom span over the month's start")
            << int(TransactionPeriod::Custom) << QDate(2026, 5, 31) << QDate(2026, 6, 1)
            << QStringList{u"first of month"_s, u"last month"_s};
    }
    void periodRead()
    {
        QFETCH(int, kind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        // Seven entries around the test day: six and seven days back, the month's first day, the
        // last day of the month before, the next day and the next month's first day.
        entry(today, u"deposit"_s, u"today"_s);
        entry(today.addDays(-6), u"withdrawal"_s, u"6 days ago"_s);
        entry(today.addDays(-7), u"deposit"_s, u"7 days ago"_s);
        entry(QDate(2026, 6, 1), u"deposit"_s, u"first of month"_s);
        entry(QDate(2026, 5, 31), u"deposit"_s, u"last month"_s);
        entry(today.addDays(1), u"deposit"_s, u"later this month"_s);
        entry(QDate(2026, 7, 1), u"deposit"_s, u"next month"_s);
        // The first read covers the whole current month, latest first: five entries including the
        // future day, but neither neighbouring month.
        QVERIFY(run(Op::Fetch));
        QCOMPARE(m_window->overlayTexts, QStringList{u"입출금 데이터 가져오기..."_s});
        QCOMPARE(memos(m_controller->transactionList.value()),
                 (QStringList{u"later this month"_s, u"today"_s, u"6 days ago"_s, u"7 days ago"_s,
                              u"first of month"_s}));
        // The row's period replaces the list: today keeps one entry, the last 7 days reach six
        // days back but not seven, and the custom span includes both of its ends.
        QVERIFY(runPeriod({TransactionPeriod::Kind(kind), from, to}));
        QCOMPARE(memos(m_controller->transactionList.value()), expected);
    }

    void insertWritesTheRow()
    {
        QVERIFY(run(Op::Fetch));
        // An order of 100000 for the test guest, linked by the deposit below.
        const QString orderId = order(m_guest, u"입출금 시험 고객"_s, 100000, u"received"_s, u"2026-06-10 10:00+09"_s);
        openForm();
        m_controller->clearTransaction();
        m_controller->choosePartner({u"guest"_s, m_guest, u"입출금 시험 고객"_s});
        // The amount is typed with a separator and the memo with blanks; stored() shows 55000 and
        // the trimmed memo, today's date from the fixed clock, kind deposit though none was set,
        // the admin as created_by and no updated_by.
        m_controller->amountInput->text = u"55,000"_s;
        m_controller->methodInput->value = u"cash"_s;
        m_controller->orderInput->value = orderId;
        m_controller->memoInput->text = u" 선금 "_s;
        QVERIFY(run(Op::Insert));
        QCOMPARE(m_window->overlayTexts, QStringList{u"입출금 등록중..."_s});
        expectSnack(u"성공적으로 등록했습니다."_s);
        QCOMPARE(stored(), (QList<QStringList>{{u"2026-06-17"_s, u"deposit"_s, u"guest"_s, m_guest,
                                                u"입출금 시험 고객"_s, u"55000"_s, u"cash"_s, orderId, u"선금"_s,
                                                m_backend.adminId(), u""_s}}));
        // The order is part paid now, as the view counts it.
        QCOMPARE(m_backend.sql(u"select state from public.order_payments where order_id = :'v1'::bigint"_s, {orderId}),
                 u"partial"_s);
        // In the list before any read.
        QCOMPARE(memos(m_controller->transactionList.value()), QStringList{u"선금"_s});

        // A withdrawal to a free name: no partner, no order.
        openForm();
        m_controller->clearTransaction();
        // A withdrawal to a free-typed name leaves partner type, id and order empty, and the
        // method falls back to transfer.
        m_controller->kindInput->value = u"withdrawal"_s;
        m_controller->partnerInput->text = u"임대료"_s;
        m_controller->amountInput->text = u"1,200,000"_s;
        QVERIFY(run(Op::Insert));
        // value(1) is the second row by id, the withdrawal; mid(0, 8) leaves out memo and authors.
        QCOMPARE(stored().value(1).mid(0, 8), (QStringList{u"2026-06-17"_s, u"withdrawal"_s, u""_s, u""_s,
                                                          u"임대료"_s, u"1200000"_s, u"transfer"_s, u""_s}));
    }

    void incompleteFormWritesNothing()
    {
        openForm();
        m_controller->clearTransaction();
        m_controller->partnerInput->text = u"임대료"_s;
        // This amount is not accepted, so the field gets its error and the form is refused with
        // the required-fields snackbar; the dialog stays open and nothing is written.
        m_controller->amountInput->text = u"12,34"_s;
        QVERIFY(!run(Op::Insert));
        expectSnack(u"필수 입력값을 채워주세요."_s);
        QCOMPARE(m_controller->amountInput->errorText.value(), u"금액이 올바르지 않습니다"_s);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QVERIFY(stored().isEmpty());
    }

    void updateAndDelete()
    {
        const QString id = entry(today, u"deposit"_s, u"처음"_s, 30000, m_guest);
        QVERIFY(run(Op::Fetch));
        // Loads the listed row into the form: the amount shows with a separator and the linked
        // partner is the guest.
        m_controller->fetchTransaction(listed(id));
        QCOMPARE(m_controller->amountInput->text.value(), u"30,000"_s);
        QCOMPARE(m_controller->linkedPartner().value().id, m_guest);
        openForm();
        m_controller->amountInput->text = u"35,000"_s;
        // Two days back gives the stored date; the partner name from the insert stays, and index
        // 10, updated_by, now holds the admin.
        m_controller->occurredOnInput->setDate(today.addDays(-2));
        QVERIFY(run(Op::Update));
        expectSnack(u"성공적으로 수정했습니다."_s);
        const QStringList row = stored().value(0);
        QCOMPARE(row.mid(0, 6), (QStringList{u"2026-06-15"_s, u"deposit"_s, u"guest"_s, m_guest, u"거래처"_s,
                                             u"35000"_s}));
        QCOMPARE(row.value(10), m_backend.adminId());
        // The form is loaded again from the list, which the update changed, before the delete.
        m_controller->fetchTransaction(listed(id));
        openForm();
        QVERIFY(run(Op::Delete));
        expectSnack(u"성공적으로 삭제했습니다."_s);
        QVERIFY(stored().isEmpty());
        // QTRY because the list empties after the delete without waiting on it.
        QTRY_VERIFY(m_controller->transactionList.value().isEmpty());
    }

    // A colleague changed or deleted the entry after the form loaded it.
    void colleagueWroteFirst_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("message");
        const QString conflict = u"다른 사용자가 먼저 수정했습니다. 새로고침 후 다시 시도해주세요."_s;
        const QString gone = u"존재하지않는 입출금입니다."_s;
        QTest::newRow("update after a change") << Op::Update << false << conflict;
        QTest::newRow("delete after a change") << Op::Delete << false << conflict;
        QTest::newRow("update after a delete") << Op::Update << true << gone;
        QTest::newRow("delete after a delete") << Op::Delete << true << gone;
    }
    void colleagueWroteFirst()
    {
        QFETCH(Op, op);
        QFETCH(bool, deleted);
        QFETCH(QString, message);
        const QString id = entry(today, u"withdrawal"_s, u"원래"_s);
        QVERIFY(run(Op::Fetch));
        m_controller->fetchTransaction(listed(id));
        // The colleague's write lands after the form loaded the row, so the controller's write
        // meets a row that changed or vanished.
        if (deleted)
            m_backend.sql(u"delete from public.transactions where id = :'v1'::bigint"_s, {id});
        else
            m_backend.sql(u"update public.transactions set memo = '동료가 고침' where id = :'v1'::bigint"_s, {id});
        openForm();
        m_controller->amountInput->text = u"99,000"_s;
        // The refused write keeps the dialog open with the typed amount, and a changed row keeps
        // the colleague's memo at index 8.
        QVERIFY(!run(op));
        expectSnack(message);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QCOMPARE(m_controller->amountInput->text.value(), u"99,000"_s);
        if (!deleted)
            QCOMPARE(stored().value(0).value(8), u"동료가 고침"_s);
    }

    // A colleague's entries reach the list without a read, only within the period; an entry
    // moved out of it leaves the list.
    void liveListKeepsToThePeriod()
    {
        // The colleague's entries arrive without a read, hence the waits of up to 10 seconds.
        QVERIFY(run(Op::Fetch));
        const QString id = entry(today, u"deposit"_s, u"동료 입금"_s);
        entry(QDate(2026, 5, 20), u"deposit"_s, u"지난달 입금"_s);
        // Only the entry in this month shows; the one from last month never reaches the list.
        QTRY_COMPARE_WITH_TIMEOUT(memos(m_controller->transactionList.value()), QStringList{u"동료 입금"_s}, 10000);
        m_backend.sql(u"update public.transactions set amount = 777 where id = :'v1'::bigint"_s, {id});
        QTRY_COMPARE_WITH_TIMEOUT(listed(id).value(u"amount"_s).toLongLong(), 777, 10000);
        // Moving the entry's day into last month takes it out of the list.
        m_backend.sql(u"update public.transactions set occurred_on = '2026-05-02' where id = :'v1'::bigint"_s, {id});
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->transactionList.value().isEmpty(), 10000);
    }

    // The picker offers the customer's orders that are not cancelled, newest first, with what
    // the deposits linked to them paid; other customers' orders are not offered.
    void offersTheCustomersOrders()
    {
        // The orders set up for the picker: totals the test expects are 110% of the item price, so
        // 100000 gives 110000 and 20000 gives 22000; a deposit of 40000 on the older leaves 70000
        // unpaid, and the newer has nothing paid, so its unpaid equals its total.
        const QString older = order(m_guest, u"입출금 시험 고객"_s, 100000, u"received"_s, u"2026-06-01 09:00+09"_s);
        order(m_guest, u"입출금 시험 고객"_s, 50000, u"cancelled"_s, u"2026-06-05 09:00+09"_s);
        const QString newer = order(m_guest, u"입출금 시험 고객"_s, 20000, u"shipped"_s, u"2026-06-09 09:00+09"_s);
        order(QString(), u"다른 고객"_s, 70000, u"received"_s, u"2026-06-08 09:00+09"_s);
        entry(today, u"deposit"_s, u"일부"_s, 40000, m_guest, older);
        m_controller->clearTransaction();
        m_controller->choosePartner({u"guest"_s, m_guest, u"입출금 시험 고객"_s});
        // QTRY because choosing a partner loads the options asynchronously; the cancelled order
        // and the other customer's order make the count two, not four.
        QTRY_COMPARE(m_controller->orderOptions.value().size(), 2);
        const QList<OrderOption> options = m_controller->orderOptions.value();
        QCOMPARE(options.at(0).id, newer);
        QCOMPARE(options.at(0).total, 22000);
        QCOMPARE(options.at(0).unpaid(), 22000);
        QCOMPARE(options.at(1).id, older);
        QCOMPARE(options.at(1).total, 110000);
        QCOMPARE(options.at(1).paid, 40000);
        QCOMPARE(options.at(1).unpaid(), 70000);
        // The label shows the total and the unpaid amount with separators.
        QVERIFY(options.at(1).label().contains(u"합계 110,000원 · 미수 70,000원"_s));

        // A withdrawal pays no order: the offer goes.
        m_controller->kindInput->value = u"withdrawal"_s;
        // Switching the kind empties the options at once.
        QVERIFY(m_controller->orderOptions.value().isEmpty());
    }

    void readsNamesAndPartners()
    {
        // One's own entries name their author even where the names are not offered.
        QVERIFY(!m_controller->adminName(m_backend.adminId()).isEmpty());
        QCOMPARE(m_controller->adminName(u"00000000-0000-4000-8000-0000000000ff"_s), QString());
        // The guest options load asynchronously; the test guest must be among them by both id and
        // name.
        QTRY_VERIFY(!m_controller->guestOptions.value().isEmpty());
        bool guestFound = false;
        for (const PartnerOption &option : m_controller->guestOptions.value())
            guestFound = guestFound || (option.id == m_guest && option.name == u"입출금 시험 고객"_s);
        QVERIFY(guestFound);
        // With kind withdrawal, the partner options include the test supplier.
        m_controller->kindInput->value = u"withdrawal"_s;
        bool supplierFound = false;
        for (const PartnerOption &option : m_controller->partnerOptions())
            supplierFound = supplierFound || option.id == m_supplier;
        QVERIFY(supplierFound);
    }

    // The balances come from the view; the ledger reads the customer's orders and deposits,
    // also for a customer deleted since (by the name the entries kept).
    void balancesAndLedgerRows()
    {
        // The guest's balance counts the non-cancelled order, 110000 as in the picker, less the
        // linked deposit of 30000, giving receivable 80000; the withdrawal has no partner and does
        // not count, so last_day is the deposit's day.
        const QString first = order(m_guest, u"입출금 시험 고객"_s, 100000, u"received"_s, u"2026-06-01 09:00+09"_s);
        order(m_guest, u"입출금 시험 고객"_s, 50000, u"cancelled"_s, u"2026-06-02 09:00+09"_s);
        entry(QDate(2026, 6, 3), u"deposit"_s, u"입금"_s, 30000, m_guest, first);
        entry(QDate(2026, 6, 4), u"withdrawal"_s, u"출금은 잔액과 무관"_s, 5000);
        // An order with no guest and a deposit with no partner id under one name stand for a
        // deleted customer; its row is keyed by that name, and 11000 ordered less 4000 deposited
        // leaves 7000.
        order(QString(), u"떠난 고객"_s, 10000, u"received"_s, u"2026-06-01 09:00+09"_s);
        m_backend.sql(u"insert into public.transactions (occurred_on, kind, partner_type, partner_name, amount, method)"
                      " values ('2026-06-05', 'deposit', 'guest', '떠난 고객', 4000, 'cash')"_s);
        QVERIFY(QCoro::waitFor(m_controller->fetchBalanceList()));
        QVariantMap mine;
        QVariantMap gone;
        for (const QVariantMap &row : m_controller->balanceList.value()) {
            if (row.value(u"guest_id"_s).toString() == m_guest)
                mine = row;
            if (row.value(u"balance_key"_s).toString() == u"name:떠난 고객"_s)
                gone = row;
        }
        QCOMPARE(mine.value(u"order_total"_s).toLongLong(), 110000);
        QCOMPARE(mine.value(u"deposit_total"_s).toLongLong(), 30000);
        QCOMPARE(mine.value(u"receivable"_s).toLongLong(), 80000);
        QCOMPARE(mine.value(u"last_day"_s).toString(), u"2026-06-03"_s);
        QCOMPARE(gone.value(u"receivable"_s).toLongLong(), 7000);

        // The guest's ledger holds both orders, the cancelled one included, and its one deposit;
        // the name-keyed row finds its single order and deposit by name.
        QVERIFY(QCoro::waitFor(m_controller->fetchLedger(mine)));
        QCOMPARE(m_controller->ledgerRows.value().orders.size(), 2);
        QCOMPARE(memos(m_controller->ledgerRows.value().deposits), QStringList{u"입금"_s});
        QVERIFY(QCoro::waitFor(m_controller->fetchLedger(gone)));
        QCOMPARE(m_controller->ledgerRows.value().orders.size(), 1);
        QCOMPARE(m_controller->ledgerRows.value().deposits.size(), 1);
    }

    void cleanupTestCase()
    {
        // If initTestCase failed before creating the window, the rest of the teardown is skipped.
        if (!m_window)
            return;
        m_window.reset();
        // The window goes first, then the rows made by the tests, and the saved table is put back
        // last.
        m_backend.clearTable(u"transactions"_s);
        dropOrders();
        m_backend.sql(u"delete from public.guests where id = :'v1'::uuid"_s, {m_guest});
        m_backend.sql(u"delete from public.suppliers where id = :'v1'::uuid"_s, {m_supplier});
        m_backend.restoreTable(u"transactions"_s);
    }
};

QTEST_MAIN(TransactionControllerTest)
#include "tst_transaction_controller.moc"
