#include "screens/board/faq/controller/board_faq_controller.h"
#include "screens/board/faq/board_faq_tab.h"
#include "screens/board/notice/controller/board_notice_controller.h"
#include "screens/board/notice/board_notice_tab.h"
#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "screens/company/holiday/company_holiday_tab.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/guest/partner_guest_tab.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"
#include "screens/partner/supplier/partner_supplier_tab.h"
#include "realtime_stand_in.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"
#include "screens/restock/blind/restock_blind_tab.h"
#include "test_window.h"

#include "backend/realtime_client.h"
#include "backend/supabase_client.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/record_id.h"
#include "kit/state/registry.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// 60 rows give 30 odd ids for the search and a list long enough to scroll.
constexpr int fixtureRows = 60;

// One kind of list: how to show it, where its rows live and how a row of a given rank in the
// list's order looks (rank 2 sorts before rank 3).
struct LiveKind
{
    QString table;
    std::function<QWidget *()> makeTab;
    // A plain function pointer, filled by captureless lambdas that look the controller up in the
    // Registry at each call.
    QProperty<QList<QVariantMap>> *(*list)();
    // Builds a row of the given id whose sort field comes from rank, so rank alone decides its
    // place in the list.
    std::function<QVariantMap(int id, int rank, const QString &name)> row;
};

QString dayText(int offset, bool backwards)
{
    // backwards counts down from the year's end, so a higher rank is an earlier date; otherwise it
    // counts up from the year's start.
    const QDate base = backwards ? QDate(2025, 12, 31) : QDate(2025, 1, 1);
    return base.addDays(backwards ? -offset : offset).toString(u"yyyy-MM-dd"_s);
}

QVariantMap partnerRow(int id, int rank, const QString &name)
{
    // created_at counts backwards, so rank 2 is newer than rank 3. biz_no ends in id % 100 padded
    // to two digits (id 7 gives "07"), and the name is stored as both biz_name and manager name.
    return {{u"id"_s, id},
            {u"created_at"_s, QString(dayText(rank, true) + u"T10:00:00+00:00"_s)},
            {u"biz_no"_s, u"12345678%1"_s.arg(id % 100, 2, 10, QChar(u'0'))},
            {u"status"_s, u"active"_s},
            {u"search"_s, QVariantMap{{u"biz_name"_s, name}, {u"company_manager_name"_s, name}}}};
}

LiveKind kind(const QString &name)
{
    // Suppliers and guests share one row shape, partnerRow.
    if (name == u"suppliers"_s)
        return {u"suppliers"_s, [] { return new PartnerSupplierTab; },
                [] { return &Registry::instance().find<PartnerSupplierController>()->supplierList; },
                partnerRow};
    if (name == u"guests"_s)
        return {u"guests"_s, [] { return new PartnerGuestTab; },
                [] { return &Registry::instance().find<PartnerGuestController>()->guestList; },
                partnerRow};
    // Restock rows take forward dates, so a higher rank is a later date.
    if (name == u"restocks"_s)
        return {
            u"restocks"_s, [] { return new RestockBlindTab; },
            [] { return &Registry::instance().find<RestockBlindController>()->restockBlindList; },
            [](int id, int rank, const QString &text) {
                return QVariantMap{{u"id"_s, id},
                                   {u"type"_s, u"blind"_s},
                                   {u"category"_s, u"롤스크린"_s},
                                   {u"name"_s, text},
                                   {u"date"_s, dayText(rank, false)}};
            }};
    if (name == u"notices"_s)
        return {u"notices"_s, [] { return new BoardNoticeTab; },
                [] { return &Registry::instance().find<BoardNoticeController>()->noticeList; },
                [](int id, int rank, const QString &text) {
                    return QVariantMap{{u"id"_s, id},
                                       {u"is_fixed"_s, false},
                                       {u"visibility"_s, u"public"_s},
                                       {u"title"_s, text},
                                       {u"date"_s, dayText(rank, true)}};
                }};
    if (name == u"faqs"_s)
        return {u"faqs"_s, [] { return new BoardFaqTab; },
                [] { return &Registry::instance().find<BoardFaqController>()->faqList; },
                [](int id, int rank, const QString &text) {
                    // The FAQ row stores rank directly as its order.
                    return QVariantMap{{u"id"_s, id},
                                       {u"order"_s, rank},
                                       {u"visibility"_s, u"public"_s},
                                       {u"question"_s, text},
                                       {u"answer"_s, u"답변"_s}};
                }};
    // Any name not matched above gives the holiday kind.
    return {u"holidays"_s, [] { return new CompanyHolidayTab; },
            [] { return &Registry::instance().find<CompanyHolidayController>()->holidayList; },
            [](int id, int rank, const QString &text) {
                return QVariantMap{
                    {u"id"_s, id}, {u"date"_s, dayText(rank, true)}, {u"content"_s, text}};
            }};
}

// Odd ids carry the searched word.
QString nameOf(int id)
{
    // Odd ids get "가람", the word the test searches for, and even ids "나래", so the search keeps
    // exactly the 30 odd ids.
    return (id % 2 ? u"가람 %1"_s : u"나래 %1"_s).arg(id);
}

QList<int> idsOf(const QList<QVariantMap> &rows)
{
    QList<int> ids;
    for (const QVariantMap &row : rows)
        ids.append(recordId(row).toInt());
    return ids;
}

// Reads the record from column 0 of the view's model, so ids come in shown order with the search
// applied.
QList<int> idsShown(QTableView *table)
{
    QList<int> ids;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        ids.append(
            recordId(table->model()->index(r, 0).data(SearchableTableTab::RecordRole).toMap())
                .toInt());
    return ids;
}

} // namespace

// A colleague's insert, update or delete arriving over the realtime stand-in, applied to each
// kind of list in place.
class TestLiveLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void changeAppliesInPlace_data();
    void changeAppliesInPlace();

private:
    std::unique_ptr<TestWindow> m_window;
    std::unique_ptr<RealtimeStandIn> m_server;
};

void TestLiveLists::initTestCase()
{
    m_server = std::make_unique<RealtimeStandIn>();
    QVERIFY(m_server->listen());
    // The table API is not there: each tab's first read fails and leaves its list to the test.
    SupabaseClient::instance().initialize(m_server->backendUrl(), u"anon"_s);
    SupabaseClient::instance().setSessionToken(u"token"_s);
    m_window = std::make_unique<TestWindow>(QSize(1000, 600));
    QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
}

void TestLiveLists::cleanupTestCase()
{
    m_window.reset();
    SupabaseClient::instance().setSessionToken(QString());
    m_server.reset();
}

void TestLiveLists::init()
{
    // Each controller is registered lazily and is created only when something first finds it, here
    // the newly opened tab.
    Registry::instance().reset();
    Registry::instance().lazyPut<PartnerSupplierController>();
    Registry::instance().lazyPut<PartnerGuestController>();
    Registry::instance().lazyPut<RestockBlindController>();
    Registry::instance().lazyPut<BoardNoticeController>();
    Registry::instance().lazyPut<BoardFaqController>();
    Registry::instance().lazyPut<CompanyHolidayController>();
}

void TestLiveLists::changeAppliesInPlace_data()
{
    QTest::addColumn<QString>("kindName");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("rank");
    QTest::addColumn<QList<int>>("expected");

    // The fixture holds ids 1..60 at rank 2 * id.
    QList<int> all;
    for (int id = 1; id <= fixtureRows; ++id)
        all.append(id);
    QList<int> inserted = all;
    // Indexes 0..4 hold ids 1..5 (ranks 2..10), so rank 11 lands at index 5.
    inserted.insert(5, 100); // rank 11: after id 5 (rank 10)
    QList<int> moved = all;
    moved.removeOne(3);
    // Rank 41 falls between id 20 (rank 40) and id 21 (rank 42).
    moved.insert(moved.indexOf(20) + 1, 3); // rank 41: after id 20 (rank 40)
    QList<int> deleted = all;
    deleted.removeOne(7);

    const QStringList kinds{u"suppliers"_s, u"guests"_s, u"restocks"_s,
                            u"notices"_s,   u"faqs"_s,   u"holidays"_s};
    for (const QString &k : kinds) {
        // Three cases per kind, eighteen in all.
        QTest::addRow("%s: insert in its place", qPrintable(k))
            << k << u"INSERT"_s << 100 << 11 << inserted;
        QTest::addRow("%s: update moves the row", qPrintable(k))
            << k << u"UPDATE"_s << 3 << 41 << moved;
        // Rank 0 is unused for a delete, which sends only the id.
        QTest::addRow("%s: delete", qPrintable(k)) << k << u"DELETE"_s << 7 << 0 << deleted;
    }
}

void TestLiveLists::changeAppliesInPlace()
{
    QFETCH(QString, kindName);
    QFETCH(QString, type);
    QFETCH(int, id);
    QFETCH(int, rank);
    QFETCH(QList<int>, expected);
    const LiveKind live = kind(kindName);

    // Replaces whatever was shown with a new tab of this kind.
    Navigator::instance().replaceAll(live.makeTab);
    QTRY_VERIFY(!Overlay::isShowing());
    // The change is sent only after the tab has joined the table's channel, so the message is not
    // lost.
    QTRY_VERIFY(RealtimeClient::instance().isJoined(live.table));
    QList<QVariantMap> rows;
    for (int i = 1; i <= fixtureRows; ++i)
        rows.append(live.row(i, 2 * i, nameOf(i)));
    *live.list() = rows;

    // What the user has done on the list before the change arrives.
    auto *table = m_window->host()->findChild<QTableView *>();
    auto *faqTab = m_window->host()->findChild<BoardFaqTab *>();
    // Kinds without a QTableView show a CardListTab, whose scroll area gives the scroll bar
    // instead.
    QScrollBar *bar = table
        ? table->verticalScrollBar()
        : m_window->host()->findChild<CardListTab *>()->scrollArea()->verticalScrollBar();
    if (table) {
        // The search edit is found by the name suffix every searchable tab shares.
        auto *search = m_window->host()
                           ->findChildren<QLineEdit *>(QRegularExpression(u"SearchLineEdit$"_s))
                           .value(0);
        QVERIFY(search);
        search->setText(u"가람"_s);
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE(table->model()->rowCount(), fixtureRows / 2);
        // Id 9 is odd, so it is among the shown rows and can be selected.
        table->selectRow(idsShown(table).indexOf(9));
    }
    if (faqTab)
        faqTab->setExpanded(9, true);
    // Waits until the list can scroll, then scrolls to a third of the way, leaving room both above
    // and below.
    QTRY_VERIFY(bar->maximum() > 20);
    bar->setValue(bar->maximum() / 3);
    const int scrolled = bar->value();

    // The changed row's name carries the searched word, so even the inserted id 100 matches the
    // search.
    const QVariantMap changed = live.row(id, rank, u"가람 %1"_s.arg(id));
    if (type == u"DELETE"_s)
        m_server->sendChange(live.table, type, {}, {{u"id"_s, id}});
    else
        m_server->sendChange(live.table, type, changed);
    QTRY_COMPARE(idsOf(live.list()->value()), expected);

    QCOMPARE(Overlay::isShowing(), false);
    // Lets pending view updates run before the scroll position is compared.
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), scrolled);
    if (table) {
        QList<int> searched;
        for (int one : expected) {
            // Shown rows are the odd ids plus 100, whose name carries the word, in the expected
            // list's order.
            if (one % 2 == 1 || one == 100)
                searched.append(one);
        }
        QCOMPARE(idsShown(table), searched);
        const QModelIndex current = table->selectionModel()->currentIndex();
        // recordId gives the id as a string, so the current row must still be id 9 after the
        // change.
        QCOMPARE(recordId(current.data(SearchableTableTab::RecordRole).toMap()), u"9"_s);
        QVERIFY(table->selectionModel()->isRowSelected(current.row(), {}));
    }
    if (faqTab) {
        // The FAQ kind must keep entry 9 expanded through the change.
        QCOMPARE(faqTab->expandedFaqId(), std::optional<qint64>(9));
        QVERIFY(faqTab->isExpanded(9));
    }
}

QTEST_MAIN(TestLiveLists)
#include "tst_live_lists.moc"
