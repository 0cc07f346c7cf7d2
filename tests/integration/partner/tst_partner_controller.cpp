/*
 * Drives the supplier and guest partner controllers against the local backend. The tests check the
 * rows written, the overlay and snackbar texts the test window records, and what the form and list
 * keep after failures. Most data-driven tests run the same steps for either controller: start
 * picks the coroutine for an Op, and run clears the recorded texts, waits for it and checks that
 * the overlay has closed. init resets the connection, the admin record, both tables, the navigator
 * and both controllers before each test. initTestCase saves the partner rows that cleanupTestCase
 * restores.
 */
#include "controllers/daesin_branch_controller.h"
#include "partner_backend.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"

#include "backend/backend_error.h"

#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/state/record_id.h"
#include "kit/state/text_field_state.h"
#include "test_window.h"
#include "ui/snackbar_presenter.h"

#include <QTest>

#include <QCoroTask>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Selects which controller coroutine start runs; deadNetwork stores it in an int data column and
// casts it back.
enum class Op { Fetch, FetchOne, Insert, Update, Delete };

// The feature titles head every snackbar and prefix every overlay text the tests compare.
const QString supplierTitle = u"거래처"_s;
const QString guestTitle = u"거래처(비회원)"_s;

} // namespace

// The partner controllers against the local backend: what is read and written, the overlay
// and snackbar texts, and what stays put when something fails.
class PartnerControllerTest : public QObject
{
    Q_OBJECT

private:
    // Keeps the partner rows saved in initTestCase for the whole test case.
    PartnerBackend m_backend;
    // Records snackbars as title/message pairs and overlay texts, which the tests compare after
    // each run.
    std::unique_ptr<TestWindow> m_window;
    // Looked up again in each init after being removed, so every test starts with a fresh
    // controller.
    PartnerSupplierController *m_suppliers = nullptr;
    PartnerGuestController *m_guests = nullptr;

    // The id is used only by FetchOne. The write operations work from whatever the controller's
    // form currently holds, so tests load or fill the form first.
    QCoro::Task<bool> start(bool guest, Op op, const QString &id)
    {
        if (guest) {
            switch (op) {
            case Op::Fetch: return m_guests->fetchGuestList();
            case Op::FetchOne: return m_guests->fetchGuest(id);
            case Op::Insert: return m_guests->insertGuest();
            case Op::Update: return m_guests->updateGuest();
            case Op::Delete: return m_guests->deleteGuest();
            }
        }
        switch (op) {
        case Op::Fetch: return m_suppliers->fetchSupplierList();
        case Op::FetchOne: return m_suppliers->fetchSupplier(id);
        case Op::Insert: return m_suppliers->insertSupplier();
        case Op::Update: return m_suppliers->updateSupplier();
        case Op::Delete: return m_suppliers->deleteSupplier();
        }
        // Every Op value returns inside the switches above.
        Q_UNREACHABLE();
    }

    bool run(bool guest, Op op, const QString &id = {})
    {
        // Cleared first so the comparisons afterwards see only this operation's texts.
        m_window->snacks.clear();
        m_window->overlayTexts.clear();
        // waitFor runs the event loop until the task finishes.
        const bool result = QCoro::waitFor(start(guest, op, id));
        // QVERIFY2 returns on failure, which a bool function cannot do, so it runs in a void
        // lambda. A failure is still recorded, and run then returns the result.
        [] { QVERIFY2(!Overlay::isShowing(), "the overlay outlived the operation"); }();
        return result;
    }

    // The page the write operations close when they succeed.
    void openForm()
    {
        // The controllers belong to the page underneath; the form only goes on top.
        QTRY_COMPARE(Navigator::instance().pageCount(), 1);
        // A successful write pops this page, so formOpen turns false; a failed one leaves the
        // count at 2.
        Navigator::instance().push([] { return new QWidget; });
        QCOMPARE(Navigator::instance().pageCount(), 2);
    }

    bool formOpen() const { return Navigator::instance().pageCount() == 2; }

    PartnerController *controller(bool guest) const
    {
        // The cast gives both branches of the conditional one type.
        return guest ? static_cast<PartnerController *>(m_guests) : m_suppliers;
    }
    static QString table(bool guest) { return guest ? u"guests"_s : u"suppliers"_s; }
    static QString title(bool guest) { return guest ? guestTitle : supplierTitle; }
    // Inserts a seed-shaped row straight into the table and returns its id.
    QString stored(bool guest, const QString &bizNo, const QString &name) const
    {
        return guest ? m_backend.insert(u"guests"_s, guestRow(bizNo, name))
                     : m_backend.insert(u"suppliers"_s, supplierRow(bizNo, name));
    }
    // Filling the form from a stored row makes the controller no longer new, which update and
    // delete need.
    bool load(bool guest, const QString &id) { return run(guest, Op::FetchOne, id); }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        // QFAIL ends the whole case when the backend cannot be reached; then no rows were saved.
        if (!m_backend.setUpKeepingPartners(&why))
            QFAIL(qPrintable(why));
        Registry::instance().lazyPut<PartnerSupplierController>();
        Registry::instance().lazyPut<PartnerGuestController>();
        Registry::instance().lazyPut<DaesinBranchController>();
        // The window must exist before any run, since it records the snackbars and overlay texts.
        m_window = std::make_unique<TestWindow>(QSize(1000, 700));
    }

    void cleanupTestCase() { m_backend.putPartnersBack(); }

    void init()
    {
        // restoreConnection and rememberAdmin undo breakConnection and forgetAdmin left by an
        // earlier test.
        m_backend.restoreConnection();
        m_backend.rememberAdmin();
        m_backend.clearPartners();
        Navigator::instance().replaceAll([] { return new QWidget; });
        // Removing and finding again creates new controllers, so no form, list or error carries
        // over between tests.
        Registry::instance().remove<PartnerSupplierController>();
        Registry::instance().remove<PartnerGuestController>();
        m_suppliers = Registry::instance().find<PartnerSupplierController>();
        m_guests = Registry::instance().find<PartnerGuestController>();
        // The first lookups started fetches of their own; let them finish.
        QTRY_VERIFY(!Overlay::isShowing());
    }

    void fetchListReadsListColumnsAndClearsForm_data()
    {
        QTest::addColumn<bool>("guest");
        QTest::newRow("suppliers") << false;
        QTest::newRow("guests") << true;
    }

    // A row is loaded and an error is set first, to show that the list fetch empties the form and
    // clears the error.
    void fetchListReadsListColumnsAndClearsForm()
    {
        QFETCH(bool, guest);
        stored(guest, u"1248100998"_s, u"한빛"_s);
        stored(guest, u"1358712345"_s, u"썬앤쉐이드"_s);
        PartnerController *c = controller(guest);
        // The first row by created_at, which is the first one stored.
        QVERIFY(load(guest, m_backend.rows(table(guest)).first().value(u"id"_s).toString()));
        c->statusError() = u"남은 오류"_s;
        QVERIFY(!c->isNew());

        QVERIFY(run(guest, Op::Fetch));
        QCOMPARE(m_window->overlayTexts, QStringList{title(guest) + u" 데이터 가져오기..."_s});
        QVERIFY(m_window->snacks.isEmpty());
        const QList<QVariantMap> list = guest ? m_guests->guestList.value() : m_suppliers->supplierList.value();
        QCOMPARE(list.size(), 2);
        // QVariantMap keys are sorted. The list reads only these columns, and guests have no
        // biz_no column.
        QStringList keys = list.first().keys();
        QCOMPARE(keys, guest ? (QStringList{u"created_at"_s, u"id"_s, u"search"_s, u"status"_s, u"updated_at"_s})
                             : (QStringList{u"biz_no"_s, u"created_at"_s, u"id"_s, u"search"_s, u"status"_s,
                                            u"updated_at"_s}));
        QVERIFY(c->isNew());
        QCOMPARE(c->statusError().value(), QString());
        QCOMPARE(c->bizNoText->text.value(), QString());
    }

    void fetchOneFillsTheForm()
    {
        // The stored row holds digits only; the form shows them hyphenated and the branch comes
        // from delivery.daesin_freight.
        const QString id = stored(true, u"1078155843"_s, u"하늘인테리어"_s);
        QVERIFY(load(true, id));
        QCOMPARE(m_window->overlayTexts, QStringList{u"거래처(비회원) 데이터 가져오기..."_s});
        QVERIFY(m_window->snacks.isEmpty());
        QCOMPARE(m_guests->guest.value().value(u"id"_s).toString(), id);
        QCOMPARE(m_guests->bizNameText->text.value(), u"하늘인테리어"_s);
        QCOMPARE(m_guests->managerContactText->text.value(), u"010-1234-5678"_s);
        QCOMPARE(m_guests->companyTelText->text.value(), u"031-491-5000"_s);
        QCOMPARE(m_guests->daesinBranch.value().value(u"branch"_s).toString(), u"경기 김포영업소"_s);
        QCOMPARE(m_guests->storedBizNo(), u"1078155843"_s);
    }

    void fetchOneOutcomes_data()
    {
        QTest::addColumn<bool>("guest");
        // The SQL has no where clause; it reaches the one stored row because init emptied the
        // table.
        QTest::addColumn<QString>("broken"); // SQL applied to the stored row
        QTest::addColumn<QString>("message"); // empty: the row loads
        QTest::newRow("supplier removed") << false << u"delete from public.suppliers"_s
                                          << u"존재하지않는 거래처입니다."_s;
        QTest::newRow("guest removed") << true << u"delete from public.guests"_s
                                       << u"존재하지않는 거래처(비회원)입니다."_s;
        // Rows other tools wrote with gaps still open.
        QTest::newRow("supplier without tax e-mail")
            << false << u"update public.suppliers set biz = biz - 'tax_email'"_s << QString();
        QTest::newRow("supplier status null")
            << false << u"update public.suppliers set status = null"_s << QString();
        QTest::newRow("guest branch without id")
            << true << u"update public.guests set delivery = delivery #- '{daesin_freight,id}'"_s << QString();
    }

    void fetchOneOutcomes()
    {
        QFETCH(bool, guest);
        QFETCH(QString, broken);
        QFETCH(QString, message);
        const QString id = stored(guest, u"1248100998"_s, u"한빛"_s);
        // The sql helper takes a complete statement, so the terminating semicolon is added here.
        m_backend.sql(broken + u";"_s);
        if (message.isEmpty()) {
            QVERIFY(load(guest, id));
            QVERIFY(m_window->snacks.isEmpty());
            return;
        }
        // A failed fetch shows exactly one snackbar, the title with the not-found text.
        QVERIFY(!load(guest, id));
        QCOMPARE(m_window->snacks, (QList<QStringList>{{title(guest), message}}));
    }

    void insertWritesTheRow_data()
    {
        QTest::addColumn<bool>("guest");
        QTest::newRow("supplier") << false;
        QTest::newRow("guest") << true;
    }

    void insertWritesTheRow()
    {
        QFETCH(bool, guest);
        PartnerController *c = controller(guest);
        openForm();
        fillPartnerForm(c, u"1248100998"_s, u"(주)한빛블라인드"_s);
        QVERIFY(run(guest, Op::Insert));
        QCOMPARE(m_window->overlayTexts, QStringList{title(guest) + u" 등록중..."_s});
        QCOMPARE(m_window->snacks, (QList<QStringList>{{title(guest), u"성공적으로 등록했습니다."_s}}));
        // QTRY waits for the page to be popped after the success snackbar.
        QTRY_VERIFY(!formOpen());
        const QList<QVariantMap> rows = m_backend.rows(table(guest));
        QCOMPARE(rows.size(), 1);
        const QVariantMap row = rows.first();
        // created_by is the admin record init remembered, and neither update audit field is set.
        QCOMPARE(row.value(u"created_by"_s).toString(), m_backend.adminId());
        QVERIFY(row.value(u"updated_by"_s).isNull());
        QVERIFY(row.value(u"updated_at"_s).isNull());
        QCOMPARE(row.value(u"status"_s).toString(), u"active"_s);
        const QVariantMap biz = row.value(u"biz"_s).toMap();
        QCOMPARE(biz.value(u"name"_s).toString(), u"(주)한빛블라인드"_s);
        QCOMPARE(biz.value(u"post_code"_s).toString(), u"15588"_s);
        // The hyphens typed in the form are stripped before storing.
        QCOMPARE(row.value(u"company"_s).toMap().value(u"tel"_s).toString(), u"0314915000"_s);
        const QVariantMap search = row.value(u"search"_s).toMap();
        QCOMPARE(search.value(u"biz_name"_s).toString(), u"(주)한빛블라인드"_s);
        QCOMPARE(search.value(u"company_mobile"_s).toString(), u"01034561234"_s);
        if (guest) {
            QVERIFY(!row.contains(u"biz_no"_s));
            QCOMPARE(search.value(u"biz_no"_s).toString(), u"1248100998"_s);
            QCOMPARE(search.value(u"company_manager_contact"_s).toString(), u"01012345678"_s);
            const QVariantMap delivery = row.value(u"delivery"_s).toMap();
            // With parcel chosen, the stored branch is the controller's empty branch, not any
            // branch that was selected.
            QCOMPARE(delivery.value(u"daesin_freight"_s).toMap(), PartnerGuestController::emptyBranch());
            QCOMPARE(delivery.value(u"parcel"_s).toMap().value(u"post_code"_s).toString(), u"35233"_s);
        } else {
            QCOMPARE(row.value(u"biz_no"_s).toString(), u"1248100998"_s);
        }
    }

    // A save puts the row the backend stored into the list before the success snackbar shows,
    // before any read and whether or not its live change has come: newest first, with what only
    // the stored row has (its id, audit fields, the search copy made from the form).
    void saveListsStoredRowBeforeAnyRead_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QStringList>("listedNames");
        QTest::newRow("insert, newest first") << false << QStringList{u"새 공장"_s, u"나중"_s, u"먼저"_s};
        QTest::newRow("update, in its place") << true << QStringList{u"나중"_s, u"새 공장"_s};
    }

    void saveListsStoredRowBeforeAnyRead()
    {
        QFETCH(bool, update);
        QFETCH(QStringList, listedNames);
        const QString older = stored(false, u"1248100998"_s, u"먼저"_s);
        const QString newer = stored(false, u"1358712345"_s, u"나중"_s);
        // Explicit creation times make "older" older regardless of how fast the two inserts ran.
        const QString dated = u"update public.suppliers set created_at = :'v1'::timestamptz where id = :'v2';"_s;
        m_backend.sql(dated, {u"2025-01-01T00:00:00Z"_s, older});
        m_backend.sql(dated, {u"2025-02-01T00:00:00Z"_s, newer});
        // The list is filled before the save, so the check below sees how the save changes an
        // existing list.
        QVERIFY(run(false, Op::Fetch));
        if (update)
            QVERIFY(load(false, older));
        openForm();
        // An insert needs a number not yet stored; an update keeps older's number.
        fillPartnerForm(m_suppliers, update ? u"1248100998"_s : u"2208162517"_s, u"새 공장"_s);
        QList<QVariantMap> listedAtSuccess;
        // Captures the list at the moment the success snackbar is shown; this is the state the
        // test asserts.
        QMetaObject::Connection atSuccess =
            connect(&SnackbarPresenter::instance(), &SnackbarPresenter::shown, this,
                    [&] { listedAtSuccess = m_suppliers->supplierList.value(); });
        const bool saved = run(false, update ? Op::Update : Op::Insert);
        // Disconnected so snackbars later in this test cannot overwrite the captured list.
        disconnect(atSuccess);
        QVERIFY(saved);

        const auto names = [](const QList<QVariantMap> &rows) {
            QStringList listed;
            for (const QVariantMap &row : rows)
                listed << row.value(u"search"_s).toMap().value(u"biz_name"_s).toString();
            return listed;
        };
        // Insert: the new row first, then newer, then older. Update: newer, then the edited row
        // where older stood.
        QCOMPARE(names(listedAtSuccess), listedNames);
        const QVariantMap savedRow = listedAtSuccess.at(listedNames.indexOf(u"새 공장"_s));
        // For an insert the saved id is the one row that is neither older nor newer.
        QString id = older;
        if (!update) {
            for (const QVariantMap &row : m_backend.rows(u"suppliers"_s))
                if (row.value(u"id"_s).toString() != older && row.value(u"id"_s).toString() != newer)
                    id = row.value(u"id"_s).toString();
        }
        QCOMPARE(recordId(savedRow), id);
        QCOMPARE(savedRow.value(update ? u"updated_by"_s : u"created_by"_s).toString(), m_backend.adminId());
        // A blank updated_at after an insert, a set one after an update.
        QCOMPARE(isBlankValue(savedRow.value(u"updated_at"_s)), !update);
        QCOMPARE(savedRow.value(u"search"_s).toMap().value(u"company_mobile"_s).toString(), u"01034561234"_s);
        // The read the form starts after the save, and the live change of the same row, keep it
        // once and as stored.
        QVERIFY(run(false, Op::Fetch));
        QCOMPARE(names(m_suppliers->supplierList.value()), listedNames);
    }

    // Stored by a colleague after the lookup said the number was free.
    void insertRefusesANumberStoredMeanwhile()
    {
        openForm();
        fillPartnerForm(m_suppliers, u"1248100998"_s, u"새 공장"_s);
        // The colleague's row is written after the form is filled, so the insert runs into the
        // unique number.
        m_backend.insert(u"suppliers"_s, supplierRow(u"1248100998"_s, u"동료가 먼저"_s));
        QVERIFY(!run(false, Op::Insert));
        QCOMPARE(m_window->snacks, (QList<QStringList>{{supplierTitle, u"이미 등록된 사업자번호입니다."_s}}));
        QVERIFY(formOpen());
        // Only the colleague's row is stored, and the form keeps its padded text unchanged.
        QCOMPARE(m_backend.rows(u"suppliers"_s).size(), 1);
        QCOMPARE(m_suppliers->bizNameText->text.value(), u" 새 공장 "_s);
    }

    // The database keeps one supplier per number; a change onto a colleague's number is refused
    // with its own text and the form stays. Guests may share one.
    void updateOntoAnotherSuppliersNumberIsRefused()
    {
        // Checks that the unique index exists, so the refusal below comes from the database; psql
        // prints true as t.
        QCOMPARE(m_backend.sql(u"select indexdef like 'CREATE UNIQUE INDEX%' from pg_indexes"
                               " where indexname = 'suppliers_biz_no_key';"_s),
                 u"t"_s);
        const QString id = stored(false, u"1248100998"_s, u"한빛"_s);
        stored(false, u"1358712345"_s, u"썬앤쉐이드"_s);
        QVERIFY(load(false, id));
        openForm();
        // Only the number is changed, onto the second supplier's number.
        m_suppliers->bizNoText->text = u"1358712345"_s;
        QVERIFY(!run(false, Op::Update));
        QCOMPARE(m_window->snacks, (QList<QStringList>{{supplierTitle, u"이미 등록된 사업자번호입니다."_s}}));
        QVERIFY(formOpen());
        QCOMPARE(m_suppliers->bizNoText->text.value(), u"1358712345"_s);
        // The stored row keeps its old number.
        QCOMPARE(m_backend.row(u"suppliers"_s, id).value(u"biz_no"_s).toString(), u"1248100998"_s);

        // Closes the form so openForm finds a single page again for the guest half.
        Navigator::instance().back();
        QTRY_VERIFY(!formOpen());
        const QString guest = stored(true, u"1248100998"_s, u"한빛"_s);
        stored(true, u"1358712345"_s, u"썬앤쉐이드"_s);
        QVERIFY(load(true, guest));
        openForm();
        m_guests->bizNoText->text = u"1358712345"_s;
        // Guests have no unique number, so the same change succeeds and lands in search.biz_no.
        QVERIFY(run(true, Op::Update));
        QCOMPARE(m_backend.row(u"guests"_s, guest).value(u"search"_s).toMap().value(u"biz_no"_s).toString(),
                 u"1358712345"_s);
    }

    // Only the unique violation becomes the number's text; every other failure passes as it is.
    void duplicateRefusalText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message"); // empty: the error passes unchanged
        // 23505 and 23503 are PostgreSQL's unique and foreign-key violation codes; status 0 stands
        // for no reply at all.
        QTest::newRow("unique violation") << 409 << u"23505"_s << u"이미 등록된 사업자번호입니다."_s;
        QTest::newRow("foreign key") << 409 << u"23503"_s << QString();
        QTest::newRow("server error") << 500 << QString() << QString();
        QTest::newRow("no answer") << 0 << QString() << QString();
    }

    void duplicateRefusalText()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        RemoteOperation refused{.feature = supplierTitle, .kind = RemoteKind::Insert, .validate = {}, .query = {}};
        // The query fails with the given status and code the moment it runs.
        refused.query = [status, code](RemoteContext) -> QCoro::Task<QueryOutcome> {
            throw BackendError(status, u"refused"_s, code);
            // The co_return makes the lambda a coroutine, so the throw comes out through the task
            // when it is awaited.
            co_return QueryOutcome::Done;
        };
        // The wrapped operation turns only the unique violation into an OperationFailure with its
        // text.
        const RemoteOperation operation = refusingDuplicateBizNo(std::move(refused));
        // Caught inside the task: waitFor never returns from a task that throws.
        const auto outcome = [](const RemoteOperation *op) -> QCoro::Task<QStringList> {
            try {
                const RemoteContext ctx;
                QCoro::Task<QueryOutcome> query = op->query(ctx);
                co_await query;
            } catch (const OperationFailure &failure) {
                co_return QStringList{u"failure"_s, failure.message};
            } catch (const BackendError &error) {
                co_return QStringList{u"backend"_s, QString::number(error.status())};
            }
            co_return QStringList{u"done"_s};
        };
        QCoro::Task<QStringList> run = outcome(&operation);
        const QStringList result = QCoro::waitFor(run);
        // When no text is expected, the original BackendError must come through with its status.
        QStringList expected{u"failure"_s, message};
        if (message.isEmpty())
            expected = QStringList{u"backend"_s, QString::number(status)};
        QCOMPARE(result, expected);
    }

    // Newest first, then by id; rows from other tools may share a time.
    void listsShowNewestFirst_data()
    {
        QTest::addColumn<bool>("guest");
        QTest::newRow("suppliers") << false;
        QTest::newRow("guests") << true;
    }

    void listsShowNewestFirst()
    {
        QFETCH(bool, guest);
        const QStringList numbers{u"1248100998"_s, u"1358712345"_s, u"2208162517"_s, u"4128654321"_s};
        // Row 1 gets the latest time, rows 2 and 3 share one, and row 0 gets the earliest.
        const QStringList times{u"2025-01-01T00:00:00Z"_s, u"2025-03-01T00:00:00Z"_s,
                                u"2025-02-01T00:00:00Z"_s, u"2025-02-01T00:00:00Z"_s};
        QStringList ids;
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            ids << stored(guest, numbers.at(i), u"거래처 %1"_s.arg(i));
            m_backend.sql(u"update public.%1 set created_at = :'v1'::timestamptz where id = :'v2';"_s.arg(table(guest)),
                          {times.at(i), ids.last()});
        }
        // The two tied rows are expected in ascending id order, so their ids are sorted here.
        QStringList tied{ids.at(2), ids.at(3)};
        tied.sort();
        QVERIFY(run(guest, Op::Fetch));
        QStringList listed;
        for (const QVariantMap &row : guest ? m_guests->guestList.value() : m_suppliers->supplierList.value())
            listed << row.value(u"id"_s).toString();
        // Newest first: row 1, then the tied pair, then row 0.
        QCOMPARE(listed, (QStringList{ids.at(1), tied.at(0), tied.at(1), ids.at(0)}));
    }

    void incompleteInputRunsNoQuery_data()
    {
        QTest::addColumn<bool>("guest");
        QTest::addColumn<bool>("update");
        QTest::newRow("supplier insert") << false << false;
        QTest::newRow("guest update") << true << true;
    }

    void incompleteInputRunsNoQuery()
    {
        QFETCH(bool, guest);
        QFETCH(bool, update);
        PartnerController *c = controller(guest);
        const QString id = stored(guest, u"1248100998"_s, u"한빛"_s);
        if (update)
            QVERIFY(load(guest, id));
        openForm();
        // An empty tax e-mail fails the required-input check.
        c->taxEmailText->text = QString();
        QVERIFY(!run(guest, update ? Op::Update : Op::Insert));
        // No overlay shows that validation fails before any remote step starts.
        QVERIFY(m_window->overlayTexts.isEmpty());
        QCOMPARE(m_window->snacks, (QList<QStringList>{{title(guest), u"필수 입력값을 채워주세요."_s}}));
        QVERIFY(formOpen());
        QCOMPARE(m_backend.rows(table(guest)).size(), 1);
        // The stored row is untouched: still one row, and updated_at still null.
        QVERIFY(m_backend.row(table(guest), id).value(u"updated_at"_s).isNull());
    }

    void updateWritesFormAndAuditFields_data()
    {
        QTest::addColumn<bool>("guest");
        QTest::newRow("supplier") << false;
        QTest::newRow("guest") << true;
    }

    void updateWritesFormAndAuditFields()
    {
        QFETCH(bool, guest);
        PartnerController *c = controller(guest);
        const QString id = stored(guest, u"1248100998"_s, u"한빛"_s);
        const QString other = stored(guest, u"1358712345"_s, u"썬앤쉐이드"_s);
        QVERIFY(load(guest, id));
        openForm();
        c->bizNameText->text = u"한빛 새이름"_s;
        // A change of status, name and fax together covers the biz, search and company columns.
        c->status->value = u"inactive"_s;
        c->companyFaxText->text = u"02-123-4567"_s;
        QVERIFY(run(guest, Op::Update));
        QCOMPARE(m_window->overlayTexts, QStringList{title(guest) + u" 수정중..."_s});
        QCOMPARE(m_window->snacks, (QList<QStringList>{{title(guest), u"성공적으로 수정했습니다."_s}}));
        QTRY_VERIFY(!formOpen());
        const QVariantMap row = m_backend.row(table(guest), id);
        QCOMPARE(row.value(u"status"_s).toString(), u"inactive"_s);
        QCOMPARE(row.value(u"biz"_s).toMap().value(u"name"_s).toString(), u"한빛 새이름"_s);
        QCOMPARE(row.value(u"search"_s).toMap().value(u"biz_name"_s).toString(), u"한빛 새이름"_s);
        // The fax is stored without its hyphens.
        QCOMPARE(row.value(u"company"_s).toMap().value(u"fax"_s).toString(), u"021234567"_s);
        QCOMPARE(row.value(u"updated_by"_s).toString(), m_backend.adminId());
        QVERIFY(!row.value(u"updated_at"_s).isNull());
        // The other row's updated_at stays null, so the update touched only the loaded id.
        QVERIFY(m_backend.row(table(guest), other).value(u"updated_at"_s).isNull());
    }

    void deleteRemovesOnlyThatRow_data()
    {
        QTest::addColumn<bool>("guest");
        QTest::newRow("supplier") << false;
        QTest::newRow("guest") << true;
    }

    void deleteRemovesOnlyThatRow()
    {
        QFETCH(bool, guest);
        const QString id = stored(guest, u"1248100998"_s, u"한빛"_s);
        const QString other = stored(guest, u"1358712345"_s, u"썬앤쉐이드"_s);
        QVERIFY(load(guest, id));
        openForm();
        QVERIFY(run(guest, Op::Delete));
        QCOMPARE(m_window->overlayTexts, QStringList{title(guest) + u" 삭제중..."_s});
        QCOMPARE(m_window->snacks, (QList<QStringList>{{title(guest), u"성공적으로 삭제했습니다."_s}}));
        QTRY_VERIFY(!formOpen());
        const QList<QVariantMap> rows = m_backend.rows(table(guest));
        QCOMPARE(rows.size(), 1);
        // The remaining row is the one that was not loaded.
        QCOMPARE(rows.first().value(u"id"_s).toString(), other);
    }

    // A partner removed by someone else while its form was open.
    void writesOfARemovedPartnerAreNotFound_data()
    {
        QTest::addColumn<bool>("guest");
        QTest::addColumn<bool>("update");
        QTest::newRow("supplier update") << false << true;
        QTest::newRow("supplier delete") << false << false;
        QTest::newRow("guest update") << true << true;
        QTest::newRow("guest delete") << true << false;
    }

    void writesOfARemovedPartnerAreNotFound()
    {
        QFETCH(bool, guest);
        QFETCH(bool, update);
        const QString id = stored(guest, u"1248100998"_s, u"한빛"_s);
        QVERIFY(load(guest, id));
        openForm();
        // The row is removed after the form is loaded and open.
        m_backend.sql(u"delete from public.%1;"_s.arg(table(guest)));
        QVERIFY(!run(guest, update ? Op::Update : Op::Delete));
        // Update and delete both report the not-found text and leave the form open.
        QCOMPARE(m_window->snacks, (QList<QStringList>{{title(guest), u"존재하지않는 "_s + title(guest) + u"입니다."_s}}));
        QVERIFY(formOpen());
        QVERIFY(m_backend.rows(table(guest)).isEmpty());
    }

    void deadNetwork_data()
    {
        QTest::addColumn<bool>("guest");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("message");
        for (const bool guest : {false, true}) {
            const char *who = guest ? "guest " : "supplier ";
            // Each controller and operation has its own server-error text; fetch list and fetch
            // one share one.
            QTest::addRow("%sfetch list", who) << guest << int(Op::Fetch) << u"서버 오류로 데이터 가져오기를 실패했습니다."_s;
            QTest::addRow("%sfetch one", who) << guest << int(Op::FetchOne) << u"서버 오류로 데이터 가져오기를 실패했습니다."_s;
            QTest::addRow("%sinsert", who) << guest << int(Op::Insert) << u"서버 오류로 등록을 실패했습니다."_s;
            QTest::addRow("%supdate", who) << guest << int(Op::Update) << u"서버 오류로 수정을 실패했습니다."_s;
            QTest::addRow("%sdelete", who) << guest << int(Op::Delete) << u"서버 오류로 삭제를 실패했습니다."_s;
        }
    }

    void deadNetwork()
    {
        QFETCH(bool, guest);
        QFETCH(int, op);
        QFETCH(QString, message);
        PartnerController *c = controller(guest);
        const QString id = stored(guest, u"1248100998"_s, u"한빛"_s);
        // The list is read first, so its size can be checked after the failure.
        QVERIFY(run(guest, Op::Fetch));
        const int listed = guest ? m_guests->guestList.value().size() : m_suppliers->supplierList.value().size();
        QVERIFY(load(guest, id));
        // Filled after loading, so the form holds a name the backend does not have.
        fillPartnerForm(c, u"1248100998"_s, u"바뀐 이름"_s);
        openForm();
        m_backend.breakConnection();
        // ignoreMessage expects the warning to be emitted, and the test fails if it is not.
        if (guest && Op(op) == Op::FetchOne)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"불러오기 실패"_s));
        QVERIFY(!run(guest, Op(op), id));
        QCOMPARE(m_window->snacks, (QList<QStringList>{{title(guest), message}}));
        QVERIFY(formOpen());
        // Nothing the user typed is lost, and the list keeps its rows.
        QCOMPARE(c->bizNameText->text.value(), u" 바뀐 이름 "_s);
        QCOMPARE(guest ? m_guests->guestList.value().size() : m_suppliers->supplierList.value().size(), listed);
        // The connection comes back before the stored row is read; it still has its old name.
        m_backend.restoreConnection();
        QCOMPARE(m_backend.row(table(guest), id).value(u"biz"_s).toMap().value(u"name"_s).toString(), u"한빛"_s);
    }

    void missingAdminRecordFailsWrites()
    {
        openForm();
        fillPartnerForm(m_suppliers, u"1248100998"_s, u"한빛"_s);
        // Without the admin record the insert fails with the server-error text and writes no row.
        m_backend.forgetAdmin();
        QVERIFY(!run(false, Op::Insert));
        QCOMPARE(m_window->snacks, (QList<QStringList>{{supplierTitle, u"서버 오류로 등록을 실패했습니다."_s}}));
        QVERIFY(m_backend.rows(u"suppliers"_s).isEmpty());
    }

    void duplicateChecks_data()
    {
        QTest::addColumn<bool>("guest");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("expected");
        for (const bool guest : {false, true}) {
            const char *who = guest ? "guest" : "supplier";
            QTest::addRow("%s, none", who) << guest << 0 << false;
            QTest::addRow("%s, one", who) << guest << 1 << true;
        }
        // A guest saved twice (after "예"): still found. Suppliers cannot hold a number twice.
        QTest::addRow("guest, stored twice") << true << 2 << true;
    }

    void duplicateChecks()
    {
        QFETCH(bool, guest);
        QFETCH(int, copies);
        QFETCH(bool, expected);
        // A row with another number is stored, so the check must match the number and not merely
        // find any row.
        stored(guest, u"1358712345"_s, u"다른 번호"_s);
        for (int i = 0; i < copies; ++i)
            stored(guest, u"1248100998"_s, u"한빛"_s);
        // A value in the optional means the check ran; the bool says whether the number was found.
        const std::optional<bool> existed =
            QCoro::waitFor(guest ? m_guests->isExistedGuest(u"1248100998"_s) : m_suppliers->isExistedSupplier(u"1248100998"_s));
        QCOMPARE(existed, std::optional<bool>(expected));
        // The check shows no overlay.
        QVERIFY(!Overlay::isShowing());
    }

    // biz->no compared as JSON would read the ten digits as a number and never match the text.
    void guestNumberIsComparedAsText()
    {
        // Read as a number, the leading zero would be lost and this number would become 123456789.
        stored(true, u"0123456789"_s, u"영으로 시작"_s);
        QCOMPARE(QCoro::waitFor(m_guests->isExistedGuest(u"0123456789"_s)), std::optional<bool>(true));
        // Without the zero the check finds nothing, so the match is on the text.
        QCOMPARE(QCoro::waitFor(m_guests->isExistedGuest(u"123456789"_s)), std::optional<bool>(false));
    }

    void failedDuplicateCheckGivesNothing()
    {
        // Cleared by hand, since run is not used here.
        m_window->snacks.clear();
        m_backend.breakConnection();
        // A failed check returns an empty optional and shows no snackbar.
        QCOMPARE(QCoro::waitFor(m_suppliers->isExistedSupplier(u"1248100998"_s)), std::optional<bool>());
        QCOMPARE(QCoro::waitFor(m_guests->isExistedGuest(u"1248100998"_s)), std::optional<bool>());
        QVERIFY(m_window->snacks.isEmpty());
    }

    void branchesLoadQuietly()
    {
        // A fresh controller loads its list by itself when first found.
        Registry::instance().remove<DaesinBranchController>();
        auto *branches = Registry::instance().find<DaesinBranchController>();
        // The branch list holds 13 rows on its first load.
        QTRY_COMPARE(branches->daesinBranchList.value().size(), 13);
        const QVariantMap first = branches->daesinBranchList.value().first();
        // A branch row carries only its branch, code and id.
        QCOMPARE(first.keys(), (QStringList{u"branch"_s, u"code"_s, u"id"_s}));

        m_window->snacks.clear();
        m_window->overlayTexts.clear();
        m_backend.breakConnection();
        // A failed reload keeps the rows already loaded and shows neither a snackbar nor an
        // overlay.
        QVERIFY(!QCoro::waitFor(branches->fetchDaesinBranchList()));
        QCOMPARE(branches->daesinBranchList.value().size(), 13);
        QVERIFY(m_window->snacks.isEmpty());
        QVERIFY(m_window->overlayTexts.isEmpty());
    }
};

QTEST_MAIN(PartnerControllerTest)
#include "tst_partner_controller.moc"
