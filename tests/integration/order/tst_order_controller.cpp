/*
 * Drives OrderController against the local backend and checks what it reads, writes and shows. Its
 * snacks and overlay texts are recorded by a TestWindow. Each test starts with a fresh controller
 * set to March 2001 with an empty list. Every order written carries the marker memo and is deleted
 * in cleanup. run() waits synchronously for one controller coroutine and then requires that no
 * overlay is showing. Direct SQL through the fixture plays a colleague or another tool writing at
 * the same time, which is how conflicts and live list changes are produced.
 */
#include "backend_fixture.h"
#include "gui_support.h"
#include "test_window.h"
#include "screens/order/controller/order_controller.h"

#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The first element of every expected snack pair.
const QString feature = u"주문"_s;
// Every order this test writes carries it, so the demo data stays as it was.
const QString marker = u"주문 테스트"_s;

// March 2001 in Seoul: no demo order lies there.
OrderPeriod march2001()
{
    // A custom period from the first to the last day of March 2001.
    return {.kind = OrderPeriod::Custom, .from = QDate(2001, 3, 1), .to = QDate(2001, 3, 31)};
}

// A 120.0 cm by 150.0 cm wood blind, two pieces at 30,000 each. insertGetsItsNumber's expected
// total is worked from these numbers.
OrderLine blindLine()
{
    OrderLine line;
    line.kind = u"blind"_s;
    line.category = u"wood"_s;
    line.name = u"우드 블라인드"_s;
    line.unit = u"sqm"_s;
    line.widthTenths = 1200;
    line.heightTenths = 1500;
    line.qty = 2;
    line.unitPrice = 30000;
    return line;
}

// A guest as the picker hands it over, with a null id. The parcel delivery's receiver contact
// 01098765432 is checked in the stored row.
QVariantMap guestRow(const QString &status = u"active"_s)
{
    return {{u"id"_s, QVariant()},
            {u"status"_s, status},
            {u"biz"_s, QVariantMap{{u"name"_s, u"한빛인테리어"_s}, {u"no"_s, u"1234567890"_s}, {u"rep"_s, u"김대표"_s}}},
            {u"company"_s, QVariantMap{{u"tel"_s, u"0212345678"_s}, {u"manager_name"_s, u"이과장"_s},
                                       {u"manager_contact"_s, u"01012345678"_s}}},
            {u"delivery"_s, QVariantMap{{u"type"_s, u"parcel"_s},
                                        {u"receiver_name"_s, u"박수령"_s},
                                        {u"receiver_contact"_s, u"01098765432"_s},
                                        {u"parcel"_s, QVariantMap{{u"post_code"_s, u"06236"_s},
                                                                  {u"road_address"_s, u"서울특별시 강남구 테헤란로 1"_s},
                                                                  {u"detail_address"_s, u"3층"_s}}}}}};
}

// Collects each row's id as text, in list order, so that order can be compared as well.
QStringList ids(const QList<QVariantMap> &rows)
{
    QStringList out;
    for (const QVariantMap &row : rows)
        out << row.value(u"id"_s).toString();
    return out;
}

} // namespace

// The order operations against the local backend: the period's read and live list, the
// number the database gives, conflicts, delete, the bulk status change and payment states.
class OrderControllerTest : public QObject
{
    Q_OBJECT

private:
    BackendFixture m_backend;
    std::unique_ptr<TestWindow> m_window;
    // Replaced by a fresh controller in every init.
    OrderController *m_controller = nullptr;

    // The task starts inside, after the records are cleared (a task runs up to its first wait
    // when it is made).
    bool run(const std::function<QCoro::Task<bool>()> &start)
    {
        m_window->snacks.clear();
        m_window->overlayTexts.clear();
        const bool result = QCoro::waitFor(start());
        // QVERIFY2 returns from the function it is in. Placing it in a void lambda lets it fail
        // the test without returning from run, which returns bool.
        [] { QVERIFY2(!Overlay::isShowing(), "the overlay outlived the operation"); }();
        return result;
    }

    // An order taken at that moment (Seoul time), as another tool writes it. Gives its id.
    QString insertOrder(const QString &at, const QString &status = u"received"_s)
    {
        // Inserts one 'ea' line of 3 at 10,000 for a fixed customer, with the marker memo and the
        // given status. The new id comes back as text.
        return m_backend.sql(
            u"insert into public.orders (ordered_at, status, memo, customer, items) values"
            " (:'v1'::timestamptz, :'v2', :'v3', '{\"name\": \"세진커튼\"}',"
            " jsonb_build_array(jsonb_build_object('name', '롤스크린', 'unit', 'ea', 'qty', 3,"
            " 'unit_price', 10000))) returning id"_s,
            {at, status, marker});
    }

    QString numberOf(const QString &id) const
    {
        return m_backend.sql(u"select order_no from public.orders where id = :'v1'::bigint"_s, {id});
    }

    // An empty map means the id is not in the controller's current list, and several tests use it
    // exactly that way.
    QVariantMap listed(const QString &id) const
    {
        for (const QVariantMap &row : m_controller->orderList.value())
            if (row.value(u"id"_s).toString() == id)
                return row;
        return {};
    }

    void openForm()
    {
        // Waits until no dialog is open, then opens a blank one. The conflict test expects that
        // dialog to still be open after a failed save.
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        Navigator::instance().showDialog([] { return new QWidget; }, false);
    }

    void fillForm()
    {
        m_controller->clearOrder();
        m_controller->chooseGuest(guestRow());
        m_controller->setLines({blindLine()});
        m_controller->memoInput->text = marker;
    }

private Q_SLOTS:
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        // Removes marker orders left behind by an earlier aborted run.
        m_backend.sql(u"delete from public.orders where memo = :'v1'"_s, {marker});
        Registry::instance().lazyPut<OrderController>();
        m_window = std::make_unique<TestWindow>();
    }

    void init()
    {
        m_backend.restoreSession();
        m_controller = TestGui::freshController<OrderController>();
        QVERIFY(!Overlay::isShowing());
        // Every test starts on March 2001, a period that must load successfully and hold no rows.
        QVERIFY(run([&] { return m_controller->setPeriod(march2001()); }));
        QVERIFY(m_controller->orderList.value().isEmpty());
    }

    void cleanup()
    {
        TestGui::closeDialogs();
        m_backend.sql(u"delete from public.orders where memo = :'v1'"_s, {marker});
    }

    // Only the period's rows are read, newest first; its edges are the days' midnights in Seoul.
    void periodReadsOnlyItsRows()
    {
        // Four orders sit on both sides of each period edge. 28 Feb 23:59:59 and 1 Apr 00:00 fall
        // outside, while 1 Mar 00:00 and 31 Mar 23:59:59 are the first and last rows inside.
        insertOrder(u"2001-02-28T23:59:59+09:00"_s);
        const QString first = insertOrder(u"2001-03-01T00:00:00+09:00"_s);
        const QString last = insertOrder(u"2001-03-31T23:59:59+09:00"_s);
        insertOrder(u"2001-04-01T00:00:00+09:00"_s);
        QVERIFY(run([&] { return m_controller->fetchOrderList(); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"주문 데이터 가져오기..."_s});
        // The list is newest first, so the 31 March order comes before the 1 March one.
        QCOMPARE(ids(m_controller->orderList.value()), (QStringList{last, first}));

        // A one-day period on 31 March keeps only the row at 23:59:59.
        QVERIFY(run([&] { return m_controller->setPeriod({.kind = OrderPeriod::Custom, .from = QDate(2001, 3, 31),
                                             .to = QDate(2001, 3, 31)}); }));
        QCOMPARE(ids(m_controller->orderList.value()), QStringList{last});
    }

    // The payment state comes with the list and follows a deposit recorded later.
    void paymentStateFollowsDeposits()
    {
        const QString id = insertOrder(u"2001-03-10T10:00:00+09:00"_s);
        QVERIFY(run([&] { return m_controller->fetchOrderList(); }));
        // QTRY is used because the payment label may be filled in after the list itself arrives.
        QTRY_COMPARE(m_controller->paymentLabel(listed(id)), u"미입금"_s);
        m_backend.sql(u"insert into public.transactions (occurred_on, kind, amount, order_id, memo)"
                      " values ('2001-03-11', 'deposit', 12000, :'v1'::bigint, :'v2')"_s,
                      {id, marker});
        // A deposit of 12,000 linked to the order turns the label into a partial payment with the
        // amount grouped by thousands. The label must follow within ten seconds without a new
        // fetch.
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->paymentLabel(listed(id)), u"부분입금 12,000원"_s, 10000);
        m_backend.sql(u"delete from public.transactions where memo = :'v1'"_s, {marker});
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->paymentLabel(listed(id)), u"미입금"_s, 10000);
    }

    // A new order gets the database's number of the day and its figures; it shows in 오늘.
    void insertGetsItsNumber()
    {
        // The period is switched to today so that the new order can appear in the list.
        QVERIFY(run([&] { return m_controller->setPeriod({.kind = OrderPeriod::Today}); }));
        openForm();
        fillForm();
        QVERIFY(run([&] { return m_controller->insertOrder(); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"주문 등록중..."_s});
        QCOMPARE(m_window->snacks, (QList<QStringList>{{feature, u"성공적으로 등록했습니다."_s}}));
        const QList<QStringList> stored = m_backend.rows(
            u"select order_no, customer->>'name', delivery->>'receiver_contact', total_amount::text,"
            " created_by::text from public.orders where memo = :'v1'"_s,
            {marker});
        QCOMPARE(stored.size(), 1);
        // The number must be today's yyMMdd followed by a dash and exactly three digits.
        const QString today = QDate::currentDate().toString(u"yyMMdd"_s);
        QVERIFY2(QRegularExpression(u"^%1-\\d{3}$"_s.arg(today)).match(stored.at(0).at(0)).hasMatch(),
                 qPrintable(stored.at(0).at(0)));
        // 1.2 m × 1.5 m = 1.8 ㎡ × 30,000 × 2 = 108,000; VAT 10,800.
        QCOMPARE(stored.at(0).mid(1), (QStringList{u"한빛인테리어"_s, u"01098765432"_s, u"118800"_s,
                                                  m_backend.adminId()}));
        // The controller's list shows the new row with the number the database gave it.
        QCOMPARE(m_controller->orderList.value().value(0).value(u"order_no"_s).toString(), stored.at(0).at(0));
    }

    // A saved order outside the period does not come into its list.
    void savedOutsideThePeriodStaysOut()
    {
        // The period is still March 2001 from init, so the saved order must not appear in the
        // list.
        openForm();
        fillForm();
        QVERIFY(run([&] { return m_controller->insertOrder(); }));
        QCOMPARE(m_backend.sql(u"select count(*) from public.orders where memo = :'v1'"_s, {marker}), u"1"_s);
        QVERIFY(m_controller->orderList.value().isEmpty());
    }

    // remove picks delete or update, and deleted picks whether the colleague deleted or changed
    // the order first.
    void colleagueWroteFirst_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("message");
        const QString conflict = u"다른 사용자가 먼저 수정했습니다. 새로고침 후 다시 시도해주세요."_s;
        const QString gone = u"존재하지않는 주문입니다."_s;
        QTest::newRow("update after a change") << false << false << conflict;
        QTest::newRow("delete after a change") << true << false << conflict;
        QTest::newRow("update after a delete") << false << true << gone;
        QTest::newRow("delete after a delete") << true << true << gone;
    }

    void colleagueWroteFirst()
    {
        QFETCH(bool, remove);
        QFETCH(bool, deleted);
        QFETCH(QString, message);
        const QString id = insertOrder(u"2001-03-05T09:00:00+09:00"_s);
        QVERIFY(run([&] { return m_controller->fetchOrder(id); }));
        QVERIFY(m_controller->isEditing());
        QCOMPARE(m_controller->memoInput->text.value(), marker);
        // The colleague's write lands after the order was loaded into the form, so the
        // controller's copy is stale.
        if (deleted)
            m_backend.sql(u"delete from public.orders where id = :'v1'::bigint"_s, {id});
        else
            m_backend.sql(u"update public.orders set status = 'producing' where id = :'v1'::bigint"_s, {id});
        openForm();
        m_controller->receiverNameInput->text = u"받는분"_s;
        m_controller->receiverContactInput->text = u"010-1111-2222"_s;
        m_controller->deliveryType->value = u"pickup"_s;
        m_controller->dueDateInput->setDate(QDate(2001, 3, 6));
        // The save must fail. The dialog stays open, and the user's typed receiver name is kept,
        // so no input is lost.
        QVERIFY(!run([&] { return remove ? m_controller->deleteOrder() : m_controller->updateOrder(); }));
        QCOMPARE(m_window->snacks, (QList<QStringList>{{feature, message}}));
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QCOMPARE(m_controller->receiverNameInput->text.value(), u"받는분"_s);
    }

    void updateAndDelete()
    {
        const QString id = insertOrder(u"2001-03-05T09:00:00+09:00"_s);
        QVERIFY(run([&] { return m_controller->fetchOrderList(); }));
        QVERIFY(run([&] { return m_controller->fetchOrder(id); }));
        openForm();
        m_controller->receiverNameInput->text = u"받는분"_s;
        m_controller->receiverContactInput->text = u"010-1111-2222"_s;
        m_controller->deliveryType->value = u"pickup"_s;
        m_controller->dueDateInput->setDate(QDate(2001, 3, 6));
        m_controller->statusInput->value = u"producing"_s;
        QVERIFY(run([&] { return m_controller->updateOrder(); }));
        // The update changes status and delivery type but must keep the same order number.
        QCOMPARE(m_backend.rows(u"select status, delivery->>'type', order_no from public.orders where id = :'v1'::bigint"_s,
                                {id}),
                 (QList<QStringList>{{u"producing"_s, u"pickup"_s, numberOf(id)}}));
        QCOMPARE(listed(id).value(u"status"_s).toString(), u"producing"_s);
        QVERIFY(run([&] { return m_controller->fetchOrder(id); }));
        openForm();
        QVERIFY(run([&] { return m_controller->deleteOrder(); }));
        QCOMPARE(m_window->snacks, (QList<QStringList>{{feature, u"성공적으로 삭제했습니다."_s}}));
        // QTRY is used because the row may leave the list only after the delete has been reported
        // back.
        QTRY_VERIFY(listed(id).isEmpty());
    }

    // A colleague's order comes in when taken within the period and leaves when moved out.
    void liveRowInAndOutOfThePeriod()
    {
        // No fetch is called. The order must arrive through the controller's live updates within
        // ten seconds.
        const QString id = insertOrder(u"2001-03-15T12:00:00+09:00"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!listed(id).isEmpty(), 10000);
        // Moving ordered_at into April takes the row out of the period, and moving it back to 2
        // March brings it in again.
        m_backend.sql(u"update public.orders set ordered_at = '2001-04-02T12:00:00+09:00' where id = :'v1'::bigint"_s,
                      {id});
        QTRY_VERIFY_WITH_TIMEOUT(listed(id).isEmpty(), 10000);
        m_backend.sql(u"update public.orders set ordered_at = '2001-03-02T12:00:00+09:00' where id = :'v1'::bigint"_s,
                      {id});
        QTRY_VERIFY_WITH_TIMEOUT(!listed(id).isEmpty(), 10000);
    }

    // Each order is its own conditional update: the one a colleague changed meanwhile is named
    // and keeps the colleague's status, the others move, a cancelled one stays.
    void bulkStatusChangeWithAConflict()
    {
        const QString a = insertOrder(u"2001-03-03T09:00:00+09:00"_s);
        const QString b = insertOrder(u"2001-03-04T09:00:00+09:00"_s);
        const QString c = insertOrder(u"2001-03-05T09:00:00+09:00"_s);
        const QString cancelled = insertOrder(u"2001-03-06T09:00:00+09:00"_s, u"cancelled"_s);
        QVERIFY(run([&] { return m_controller->fetchOrderList(); }));
        // The snapshots are taken before the colleague's write, so b's copy becomes stale.
        const QList<QVariantMap> rows{listed(a), listed(b), listed(c), listed(cancelled)};
        // b is given the memo it already had. The write alone is enough to make b a conflict.
        m_backend.sql(u"update public.orders set memo = :'v2' where id = :'v1'::bigint"_s, {b, marker});
        // One conflict makes the whole call report failure, while the other rows are still
        // changed.
        QVERIFY(!run([&] { return m_controller->changeOrderStatus(rows, u"producing"_s); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"주문 수정중..."_s});
        // The snack names b's number and the conflict, then says two orders moved to producing and
        // one cancelled order was left unchanged.
        QCOMPARE(m_window->snacks,
                 (QList<QStringList>{{feature, numberOf(b) + u": 다른 사용자가 먼저 수정했습니다. 새로고침 후 다시 "
                                                             "시도해주세요. 나머지 2건은 제작중으로 변경했습니다. 취소된 "
                                                             "주문 1건은 변경하지 않았습니다."_s}}));
        // Rows ordered by ordered_at are a, b, c and the cancelled one. updated_by is set only on
        // the two rows that actually moved.
        QCOMPARE(m_backend.rows(u"select status, coalesce(updated_by::text, '') from public.orders"
                                " where memo = :'v1' order by ordered_at"_s,
                                {marker}),
                 (QList<QStringList>{{u"producing"_s, m_backend.adminId()},
                                     {u"received"_s, u""_s},
                                     {u"producing"_s, m_backend.adminId()},
                                     {u"cancelled"_s, u""_s}}));
        QCOMPARE(listed(a).value(u"status"_s).toString(), u"producing"_s);

        // Read again, the rest moves on to 출고 in one go.
        QVERIFY(run([&] { return m_controller->fetchOrderList(); }));
        const QList<QVariantMap> again{listed(a), listed(b), listed(c)};
        // With fresh snapshots, all three open orders move to shipped in one call, with no
        // conflict.
        QVERIFY(run([&] { return m_controller->changeOrderStatus(again, u"shipped"_s); }));
        QCOMPARE(m_window->snacks, (QList<QStringList>{{feature, u"3건을 출고로 변경했습니다."_s}}));
        QCOMPARE(m_backend.sql(u"select count(*) from public.orders where memo = :'v1' and status = 'shipped'"_s,
                               {marker}),
                 u"3"_s);
    }
};

QTEST_MAIN(OrderControllerTest)
#include "tst_order_controller.moc"
