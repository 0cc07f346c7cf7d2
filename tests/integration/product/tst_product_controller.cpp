/*
 * Integration tests for ProductController against the local backend. They cover fetch order and
 * supplier names, and inserts and updates that write trimmed and parsed values with audit columns.
 * They also cover name and code uniqueness, writes that lose to a colleague's change or delete,
 * deletes blocked by orders, rows stored with missing values, live list changes, and saves that
 * list the stored row before the snackbar. initTestCase saves and empties the products table and
 * inserts one supplier; init restores the session, empties products and takes a fresh controller;
 * cleanup closes dialogs; cleanupTestCase puts the table back. Every operation goes through run,
 * which waits for the controller's coroutine and checks the overlay is gone. Results are read from
 * snacks, input error texts, the dialog count and the table via stored.
 */
#include "backend_fixture.h"
#include "gui_support.h"
#include "test_window.h"
#include "screens/product/controller/product_controller.h"

#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/record_id.h"
#include "kit/state/registry.h"
#include "ui/snackbar_presenter.h"

#include <QCoroTask>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Title every snackbar in these tests must carry. expectSnack pairs it with the message.
const QString feature = u"상품관리"_s;

// Chooses which controller coroutine start launches, and serves as a data column in
// colleagueWroteFirst.
enum class Op { Fetch, Insert, Update, Delete };

// Row names in list order. A row without a name gives an empty string.
QStringList names(const QList<QVariantMap> &rows)
{
    QStringList out;
    for (const QVariantMap &row : rows)
        out << row.value(u"name"_s).toString();
    return out;
}

} // namespace

// The product operations against the local backend: rows written, unique names and codes,
// conflicts with a colleague's write, the live list and rows written by other tools.
class ProductControllerTest : public QObject
{
    Q_OBJECT

private:
    BackendFixture m_backend;
    std::unique_ptr<TestWindow> m_window;
    ProductController *m_controller = nullptr;
    QString m_supplier;

    // Returns the task without awaiting it. Every enumerator returns, so only an out-of-range
    // value reaches Q_UNREACHABLE.
    QCoro::Task<bool> start(Op op)
    {
        switch (op) {
        case Op::Fetch:
            return m_controller->fetchProductList();
        case Op::Insert:
            return m_controller->insertProduct();
        case Op::Update:
            return m_controller->updateProduct();
        case Op::Delete:
            return m_controller->deleteProduct();
        }
        Q_UNREACHABLE();
    }

    bool run(Op op)
    {
        m_window->snacks.clear();
        m_window->overlayTexts.clear();
        // waitFor spins the event loop until the operation finishes, so backend replies arrive
        // meanwhile.
        const bool result = QCoro::waitFor(start(op));
        // The check sits in a lambda because QVERIFY2 returns from its enclosing function. A
        // failure is recorded, and run still returns the operation's result.
        [] { QVERIFY2(!Overlay::isShowing(), "the overlay outlived the operation"); }();
        return result;
    }

    // Waits for earlier dialogs to close, then opens a plain widget as the form. Failure tests can
    // then check the count stays at 1.
    void openForm()
    {
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        Navigator::instance().showDialog([] { return new QWidget; }, false);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
    }

    qint64 insertProduct(const QString &kind, const QString &category, const QString &name,
                         const QString &code = QString(), const QString &price = u"10000"_s)
    {
        // Writes straight to the table, bypassing the controller. Defaults are unit sqm, price
        // 10000, min_qty 1 and status selling. Returns the new id.
        return m_backend
            .insertRow(u"products"_s, {{u"kind"_s, kind}, {u"category"_s, category}, {u"name"_s, name},
                                       {u"code"_s, code}, {u"unit"_s, u"sqm"_s}, {u"unit_price"_s, price},
                                       {u"min_qty"_s, u"1"_s}, {u"status"_s, u"selling"_s}})
            .toLongLong();
    }

    // Sets inputs as a user would type them, prices with thousands separators such as "12,300".
    void fill(const QString &kind, const QString &category, const QString &name, const QString &code,
              const QString &price)
    {
        m_controller->kindInput->value = kind;
        m_controller->categoryInput->value = category;
        m_controller->nameInput->text = name;
        m_controller->codeInput->text = code;
        m_controller->unitPriceInput->text = price;
    }

    // Linear search of the loaded list. Returns an empty map when the id is not listed.
    QVariantMap listed(qint64 id) const
    {
        for (const QVariantMap &row : m_controller->productList.value())
            if (row.value(u"id"_s).toLongLong() == id)
                return row;
        return {};
    }

    // name, code, unit_price, min_qty, supplier_id, created_by, updated_by, by id
    QList<QStringList> stored() const
    {
        // coalesce turns nulls into empty strings, and ordering by id puts the first inserted row
        // at index 0.
        return m_backend.rows(u"select name, coalesce(code, ''), coalesce(unit_price::text, ''),"
                              " coalesce(min_qty::text, ''), coalesce(supplier_id::text, ''),"
                              " coalesce(created_by::text, ''), coalesce(updated_by::text, '')"
                              " from public.products order by id"_s);
    }

    void expectSnack(const QString &message)
    {
        // Exactly one snack, since run cleared the recording beforehand.
        QCOMPARE(m_window->snacks, (QList<QStringList>{{feature, message}}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        // saveTable keeps the existing rows for restoreTable in cleanupTestCase, before the table
        // is emptied for the tests.
        m_backend.saveTable(u"products"_s);
        m_backend.clearTable(u"products"_s);
        // One supplier for the whole case. Its id serves as supplier_id and as the key for
        // supplierName.
        m_supplier = m_backend.sql(u"insert into public.suppliers (status, biz) values ('active',"
                                   " '{\"name\": \"한빛블라인드 공장\"}') returning id;"_s);
        QVERIFY(!m_supplier.isEmpty());
        Registry::instance().lazyPut<ProductController>();
        m_window = std::make_unique<TestWindow>();
    }

    void init()
    {
        m_backend.restoreSession();
        m_backend.clearTable(u"products"_s);
        // A fresh controller per test, so inputs and the list never carry over.
        m_controller = TestGui::freshController<ProductController>();
        QVERIFY(!Overlay::isShowing());
    }

    void cleanup() { TestGui::closeDialogs(); }

    void fetchReadsNewestFirstWithFactoryNames()
    {
        insertProduct(u"blind"_s, u"combi"_s, u"첫째"_s);
        const qint64 second = insertProduct(u"curtain"_s, u"linen"_s, u"둘째"_s);
        // Only the second product gets the supplier, whose name the fetch must resolve.
        m_backend.sql(u"update public.products set supplier_id = :'v1' where id = :'v2'"_s,
                      {m_supplier, QString::number(second)});
        QVERIFY(run(Op::Fetch));
        QCOMPARE(m_window->overlayTexts, QStringList{u"상품관리 데이터 가져오기..."_s});
        // Newest first: the later insert, "둘째", is listed before "첫째".
        QCOMPARE(names(m_controller->productList.value()), (QStringList{u"둘째"_s, u"첫째"_s}));
        // QTRY because the supplier name may arrive after the fetch has returned.
        QTRY_COMPARE(m_controller->supplierName(m_supplier), u"한빛블라인드 공장"_s);
        // An empty supplier id resolves to no name.
        QCOMPARE(m_controller->supplierName(QString()), QString());

        // Rows of one import share their stamp: the later id is the newer one.
        m_backend.sql(u"insert into public.products (kind, category, name) values"
                      " ('blind', 'roll', '가져온 1'), ('blind', 'roll', '가져온 2')"_s);
        QVERIFY(run(Op::Fetch));
        QCOMPARE(names(m_controller->productList.value()).mid(0, 2), (QStringList{u"가져온 2"_s, u"가져온 1"_s}));
    }

    void insertWritesTheRow()
    {
        openForm();
        m_controller->clearProduct(u"curtain"_s);
        // Padded name and code, and a price with a separator. stored shows them trimmed and
        // parsed: "암막 그레이", "BO-1", 12300.
        fill(u"curtain"_s, u"blackout"_s, u" 암막 그레이 "_s, u" BO-1 "_s, u"12,300"_s);
        m_controller->minQtyInput->text = u"1.5"_s;
        m_controller->supplierInput->value = m_supplier;
        QVERIFY(run(Op::Insert));
        QCOMPARE(m_window->overlayTexts, QStringList{u"상품관리 등록중..."_s});
        expectSnack(u"성공적으로 등록했습니다."_s);
        QCOMPARE(stored(), (QList<QStringList>{{u"암막 그레이"_s, u"BO-1"_s, u"12300"_s, u"1.5"_s, m_supplier,
                                                m_backend.adminId(), u""_s}}));
    }

    // The unique indexes refuse a second name in the same category and a second code, with
    // their own texts under the field; the form stays open with what was typed.
    void uniqueNameAndCodeRefused_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("codeError");
        const QString sameName = u"같은 분류에 같은 제품명이 있습니다."_s;
        const QString sameCode = u"이미 등록된 품번입니다."_s;
        QTest::newRow("insert, same name") << false << u"blind"_s << u"combi"_s << u"콤비 화이트"_s << u""_s
                                           << sameName << QString();
        QTest::newRow("insert, same code") << false << u"curtain"_s << u"etc"_s << u"다른 이름"_s << u"CB-1"_s
                                           << QString() << sameCode;
        QTest::newRow("update, same name") << true << u"blind"_s << u"combi"_s << u"콤비 화이트"_s << u""_s
                                           << sameName << QString();
        QTest::newRow("update, same code") << true << u"blind"_s << u"roll"_s << u"롤 그레이"_s << u"CB-1"_s
                                           << QString() << sameCode;
    }

    void uniqueNameAndCodeRefused()
    {
        QFETCH(bool, update);
        QFETCH(QString, kind);
        QFETCH(QString, category);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, nameError);
        QFETCH(QString, codeError);
        // Existing rows: "콤비 화이트" in combi with code CB-1, and the row in roll that update rows
        // load.
        insertProduct(u"blind"_s, u"combi"_s, u"콤비 화이트"_s, u"CB-1"_s);
        const qint64 other = insertProduct(u"blind"_s, u"roll"_s, u"롤 그레이"_s, u"RL-1"_s);
        QVERIFY(run(Op::Fetch));
        // Update rows edit the roll row so that it collides. Insert rows start an empty form of
        // the given kind.
        if (update)
            m_controller->fetchProduct(listed(other));
        else
            m_controller->clearProduct(kind);
        openForm();
        fill(kind, category, name, code, u"5,000"_s);
        // The snapshot proves a refused save changes no row.
        const QList<QStringList> before = stored();
        QVERIFY(!run(update ? Op::Update : Op::Insert));
        // The snack shows the name error when there is one, otherwise the code error.
        expectSnack(nameError.isEmpty() ? codeError : nameError);
        QCOMPARE(m_controller->nameInput->errorText.value(), nameError);
        QCOMPARE(m_controller->codeInput->errorText.value(), codeError);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QCOMPARE(m_controller->nameInput->text.value(), name);
        QCOMPARE(stored(), before);
    }

    // The same name in another category or kind is another product; an empty code is none.
    void sameNameElsewhereAndNoCodesAreFine()
    {
        insertProduct(u"blind"_s, u"combi"_s, u"화이트"_s);
        // Same name under another category and under another kind, both without a code. Neither
        // counts as a duplicate, so three rows result.
        for (const auto &[kind, category] : {std::pair{u"blind"_s, u"roll"_s}, std::pair{u"curtain"_s, u"sheer"_s}}) {
            openForm();
            m_controller->clearProduct(kind);
            fill(kind, category, u"화이트"_s, QString(), u"1000"_s);
            QVERIFY(run(Op::Insert));
        }
        QCOMPARE(stored().size(), 3);
    }

    // A colleague changed or deleted the product after the form loaded it.
    void colleagueWroteFirst_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("message");
        const QString conflict = u"다른 사용자가 먼저 수정했습니다. 새로고침 후 다시 시도해주세요."_s;
        const QString gone = u"존재하지않는 상품관리입니다."_s;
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
        const qint64 id = insertProduct(u"blind"_s, u"wood"_s, u"우드 35"_s);
        QVERIFY(run(Op::Fetch));
        // The form loads the row, then the table changes behind it.
        m_controller->fetchProduct(listed(id));
        if (deleted)
            m_backend.sql(u"delete from public.products where id = :'v1'"_s, {QString::number(id)});
        else
            m_backend.sql(u"update public.products set name = '동료가 고침' where id = :'v1'"_s, {QString::number(id)});
        openForm();
        // A user edit that must survive the failed save.
        m_controller->unitPriceInput->text = u"99,000"_s;
        QVERIFY(!run(op));
        expectSnack(message);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QCOMPARE(m_controller->unitPriceInput->text.value(), u"99,000"_s);
        if (!deleted)
            QCOMPARE(stored().value(0).value(0), u"동료가 고침"_s);
    }

    // An order uses the product: the database keeps it and the form says what to do instead.
    void productUsedByAnOrderIsKept()
    {
        const qint64 id = insertProduct(u"blind"_s, u"wood"_s, u"주문된 우드"_s);
        // The order references the product id inside its items array.
        const QString order = m_backend.sql(
            u"insert into public.orders (status, items) values ('received', jsonb_build_array("
            "jsonb_build_object('product_id', :'v1'::bigint, 'name', '주문된 우드', 'unit', 'ea', 'qty', 1)))"
            " returning id"_s,
            {QString::number(id)});
        QVERIFY(run(Op::Fetch));
        m_controller->fetchProduct(listed(id));
        openForm();
        QVERIFY(!run(Op::Delete));
        expectSnack(ProductController::usedByOrdersText());
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QCOMPARE(stored().size(), 1);
        // Deletes the order so it does not outlive the test.
        m_backend.sql(u"delete from public.orders where id = :'v1'::bigint"_s, {order});
    }

    void updateAndDelete()
    {
        const qint64 keep = insertProduct(u"blind"_s, u"combi"_s, u"남김"_s);
        const qint64 id = insertProduct(u"blind"_s, u"roll"_s, u"이전"_s, u"R-1"_s);
        QVERIFY(run(Op::Fetch));
        m_controller->fetchProduct(listed(id));
        // A price of 10000 loads formatted as "10,000".
        QCOMPARE(m_controller->unitPriceInput->text.value(), u"10,000"_s);
        openForm();
        m_controller->nameInput->text = u"이후"_s;
        m_controller->unitInput->value = u"ea"_s;
        QVERIFY(run(Op::Update));
        expectSnack(u"성공적으로 수정했습니다."_s);
        // Index 1 because rows are ordered by id and "남김" came first. created_by is empty because
        // the row was inserted directly; updated_by is the admin.
        QCOMPARE(stored().value(1), (QStringList{u"이후"_s, u"R-1"_s, u"10000"_s, u"1.0"_s, u""_s, u""_s,
                                                 m_backend.adminId()}));
        m_controller->fetchProduct(listed(id));
        QCOMPARE(m_controller->nameInput->text.value(), u"이후"_s);
        openForm();
        QVERIFY(run(Op::Delete));
        expectSnack(u"성공적으로 삭제했습니다."_s);
        QCOMPARE(stored().size(), 1);
        // The delete reaches the list as its live change.
        QTRY_COMPARE(names(m_controller->productList.value()), QStringList{u"남김"_s});
        // keep exists only so one row remains after the delete.
        Q_UNUSED(keep);
    }

    // A row another tool wrote with nothing but its id opens, can be fixed and saved.
    void rowWithMissingValuesOpens()
    {
        // Only memo is set. Every other column takes its table default.
        const qint64 id = m_backend.insertRow(u"products"_s, {{u"memo"_s, u"다른 도구"_s}}).toLongLong();
        QVERIFY(run(Op::Fetch));
        const QVariantMap row = listed(id);
        QVERIFY(!row.isEmpty());
        m_controller->fetchProduct(row);
        QVERIFY(m_controller->isEditing());
        // The form falls back to kind "blind" and no category.
        QCOMPARE(m_controller->kindInput->value.value(), u"blind"_s);
        QCOMPARE(m_controller->categoryInput->value.value(), QString());
        QCOMPARE(m_controller->memoInput->text.value(), u"다른 도구"_s);
        openForm();
        // The first save fails the required-field check and marks the category.
        QVERIFY(!run(Op::Update));
        expectSnack(u"필수 입력값을 채워주세요."_s);
        QCOMPARE(m_controller->categoryInput->errorText.value(), u"분류를 선택해주세요"_s);
        fill(u"blind"_s, u"arad"_s, u"고친 제품"_s, QString(), u"7,000"_s);
        // The second save still fails, on the min_qty left unset by the other tool.
        QVERIFY(!run(Op::Update));
        QCOMPARE(m_controller->minQtyInput->errorText.value(), u"최소 청구량이 올바르지 않습니다"_s);
        // A valid minimum quantity lets the third save through.
        m_controller->minQtyInput->text = u"1.0"_s;
        QVERIFY(run(Op::Update));
        QCOMPARE(stored().value(0).value(0), u"고친 제품"_s);
    }

    // A colleague's insert, change and delete reach the list without a read.
    void liveList()
    {
        QVERIFY(run(Op::Fetch));
        const qint64 id = insertProduct(u"curtain"_s, u"sheer"_s, u"동료 제품"_s);
        // A 10 s timeout allows for the live change to arrive.
        QTRY_COMPARE_WITH_TIMEOUT(names(m_controller->productList.value()), QStringList{u"동료 제품"_s}, 10000);
        m_backend.sql(u"update public.products set unit_price = 777 where id = :'v1'"_s, {QString::number(id)});
        QTRY_COMPARE_WITH_TIMEOUT(listed(id).value(u"unit_price"_s).toLongLong(), 777, 10000);
        m_backend.sql(u"delete from public.products where id = :'v1'"_s, {QString::number(id)});
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->productList.value().isEmpty(), 10000);
    }

    // A save puts the stored row into the list, newest first, before the snackbar and any read;
    // the read that follows keeps it once.
    void saveListsStoredRowBeforeAnyRead_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QStringList>("listedNames");
        QTest::newRow("insert") << false << QStringList{u"새 제품"_s, u"둘째"_s, u"첫째"_s};
        QTest::newRow("update") << true << QStringList{u"둘째"_s, u"새 제품"_s};
    }

    void saveListsStoredRowBeforeAnyRead()
    {
        QFETCH(bool, update);
        QFETCH(QStringList, listedNames);
        const qint64 first = insertProduct(u"blind"_s, u"combi"_s, u"첫째"_s);
        insertProduct(u"blind"_s, u"combi"_s, u"둘째"_s);
        QVERIFY(run(Op::Fetch));
        if (update)
            m_controller->fetchProduct(listed(first));
        else
            m_controller->clearProduct(u"blind"_s);
        openForm();
        fill(u"blind"_s, u"combi"_s, u"새 제품"_s, QString(), u"3,000"_s);
        QList<QVariantMap> listedAtSuccess;
        // Captures the list at the moment the snackbar is shown. It disconnects right after, so
        // the later fetch is not captured.
        QMetaObject::Connection atSuccess = connect(&SnackbarPresenter::instance(), &SnackbarPresenter::shown, this,
                                                    [&] { listedAtSuccess = m_controller->productList.value(); });
        const bool saved = run(update ? Op::Update : Op::Insert);
        disconnect(atSuccess);
        QVERIFY(saved);
        QCOMPARE(names(listedAtSuccess), listedNames);
        for (const QVariantMap &row : listedAtSuccess)
            if (row.value(u"name"_s).toString() == u"새 제품"_s)
                QCOMPARE(row.value(u"unit_price"_s).toLongLong(), 3000);
        QVERIFY(run(Op::Fetch));
        // After the read, the names are unchanged: the saved row appears once.
        QCOMPARE(names(m_controller->productList.value()), listedNames);
    }

    void cleanupTestCase()
    {
        // If initTestCase stopped before creating the window, nothing was set up to undo.
        if (!m_window)
            return;
        m_window.reset();
        // Products are emptied before the supplier row is deleted, then the saved rows are put
        // back.
        m_backend.clearTable(u"products"_s);
        m_backend.sql(u"delete from public.suppliers where id = :'v1'"_s, {m_supplier});
        m_backend.restoreTable(u"products"_s);
    }
};

QTEST_MAIN(ProductControllerTest)
#include "tst_product_controller.moc"
