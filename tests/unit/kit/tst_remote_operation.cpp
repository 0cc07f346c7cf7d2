/*
 * Drives runRemoteOperation end to end against the real widget stack: a WindowHost with one
 * Navigator route, the global Overlay, SnackbarPresenter and a secure LocalStore box that holds
 * the admin record. Each test opens a form dialog and runs an operation whose validate and query
 * lambdas record what they saw. It then checks the returned bool, the snackbars captured from the
 * shown signal, the dialog count and the overlay's showing history. init rebuilds the host and
 * reseeds the admin record before every data row, so a row that removes or replaces that record
 * cannot affect the next one. The backend client points at an address with nothing listening, so a
 * query that really calls it fails.
 */
#include "backend/supabase_client.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/loading_overlay.h"
#include "kit/widgets/overlay.h"
#include "kit/state/remote_operation.h"
#include "kit/widgets/window_host.h"
#include "store/local_store.h"
#include "themes/theme_mode.h"
#include "ui/snackbar_presenter.h"

#include <QCoroTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Registers the enums with QMetaType so QTest::addColumn and QFETCH can carry them as data-table
// columns.
Q_DECLARE_METATYPE(RemoteKind)
Q_DECLARE_METATYPE(QueryOutcome)

namespace {
// Feature name passed to most operations; the tests expect it as the snackbar title and as the
// start of the overlay and not-found texts.
const QString kFeature = u"거래처"_s;
// Id stored in the admin record by init; successful inserts and updates must copy it into
// created_by or updated_by through withAudit.
const QString kAdminId = u"5b7c0f2a-0000-4000-8000-00000000000a"_s;

// Builds the same 32-byte key on every run, byte i being i*3 cast to char, so openBox always gets
// an identical key.
QByteArray storeKey()
{
    QByteArray key;
    for (int i = 0; i < 32; ++i)
        key.append(char(i * 3));
    return key;
}

struct Snackbars
{
    QList<QStringList> shown; // title, message, colour name
};
} // namespace

// QTest runs each _data slot to fill rows for the slot that follows it, and calls init and cleanup
// around every row.
class TestRemoteOperation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void incompleteInputRunsNoQuery_data();
    void incompleteInputRunsNoQuery();
    void success_data();
    void success();
    void backendFailureKeepsTheForm_data();
    void backendFailureKeepsTheForm();
    void missingAdminRecordFailsWrites_data();
    void missingAdminRecordFailsWrites();
    void singleReadWithoutRowIsNotFound();
    void writeThatTouchesNoRowKeepsTheForm_data();
    void writeThatTouchesNoRowKeepsTheForm();
    void successClosesTheFormItStartedFrom();
    void queryCanGiveItsOwnFailureText();
    void overlappingOperationsKeepTheOverlay();

private:
    // Pushes one dialog above the /main page and asserts it is the only one, giving each test a
    // form that a successful write may close and a failure must keep.
    void openForm();
    // Returns the box opened in initTestCase, so it is only usable after that open succeeded.
    Box *secure() { return LocalStore::instance().box(u"secure"_s); }

    // Created in init and deleted in cleanup, so each data row gets a fresh window and overlay.
    WindowHost *m_host = nullptr;
    // Each entry holds the title, message and colour name of one shown signal, in that order.
    QList<QStringList> m_snackbars;
    // Sequence of showingChanged values seen during the current row; a true followed by a false
    // means the overlay was raised once and lowered once.
    QList<bool> m_overlayChanges;
};

void TestRemoteOperation::initTestCase()
{
    LocalStore::instance().setDirectory(LocalStore::defaultDirectory());
    // A failure here aborts the run, as init writes the admin record into this box before every
    // test.
    QVERIFY(LocalStore::instance().openBox(u"secure"_s, storeKey()));
    connect(&SnackbarPresenter::instance(), &SnackbarPresenter::shown, this,
            [this](const QString &title, const QString &message, const QColor &color) {
                // QColor::name gives the lowercase #rrggbb form that the expected colours are
                // written in.
                m_snackbars.append({title, message, color.name()});
            });
    // Nothing listens on port 1: every request fails at once.
    SupabaseClient::instance().initialize(u"http://127.0.0.1:1"_s, u"anon"_s);
}

void TestRemoteOperation::init()
{
    // Light mode makes the failure colour #b00020; the backend-failure test switches to dark for
    // #cf6679.
    ThemeMode::instance().setMode(u"light"_s);
    // Reseeded for every row because missingAdminRecordFailsWrites removes or replaces this
    // record.
    secure()->put(u"admin"_s, QVariantMap{{u"id"_s, kAdminId}, {u"admin_id"_s, u"demo"_s}});
    m_host = new WindowHost;
    m_host->resize(800, 600);
    // A single route whose page is a plain label; dialogs opened later stack above it.
    Navigator::instance().setRoutes({{u"/main"_s, [] { return new QLabel(u"list"_s); }}});
    Navigator::instance().startAt(u"/main"_s);
    m_host->show();
    m_snackbars.clear();
    m_overlayChanges.clear();
    // Connected after the lists are cleared, so the history holds only this row's overlay
    // transitions.
    connect(m_host->overlay(), &LoadingOverlay::showingChanged, this,
            [this](bool showing) { m_overlayChanges.append(showing); });
}

void TestRemoteOperation::cleanup()
{
    // Deleting the host also ends the overlay connection made in init.
    delete m_host;
}

void TestRemoteOperation::openForm()
{
    Navigator::instance().showDialog([] { return new QLabel(u"form"_s); });
    QCOMPARE(Navigator::instance().dialogCount(), 1);
}

void TestRemoteOperation::incompleteInputRunsNoQuery_data()
{
    QTest::addColumn<RemoteKind>("kind");
    QTest::newRow("insert") << RemoteKind::Insert;
    QTest::newRow("update") << RemoteKind::Update;
}

// An empty optional from validate marks the input incomplete: the operation must fail before
// raising the overlay or calling query, and it must leave the form open.
void TestRemoteOperation::incompleteInputRunsNoQuery()
{
    QFETCH(RemoteKind, kind);
    openForm();
    bool queried = false;
    // waitFor spins an event loop until the coroutine finishes, so the signals emitted during the
    // operation reach the recorders.
    const bool ok = QCoro::waitFor(runRemoteOperation({
        .feature = kFeature,
        .kind = kind,
        .validate = [] { return std::optional<QVariantMap>(); },
        .query = [&queried](RemoteContext) -> QCoro::Task<QueryOutcome> {
            queried = true;
            co_return QueryOutcome::Done;
        },
    }));
    QVERIFY(!ok);
    QVERIFY(!queried);
    QCOMPARE(m_snackbars, (QList<QStringList>{{kFeature, u"필수 입력값을 채워주세요."_s, u"#b00020"_s}}));
    // Checking for no true at all proves the overlay was never raised, not merely raised and then
    // lowered.
    QVERIFY(!m_overlayChanges.contains(true));
    QCOMPARE(Navigator::instance().dialogCount(), 1);
}

// dialogsAfter is 1 for fetch, which leaves the form alone, and 0 for writes, which close it; a
// successful fetch shows no snackbar, so its message is empty.
void TestRemoteOperation::success_data()
{
    QTest::addColumn<RemoteKind>("kind");
    QTest::addColumn<QString>("overlayText");
    // Only the fields withAudit is expected to add: created_by for insert, updated_by for update,
    // none for fetch and delete.
    QTest::addColumn<QVariantMap>("audit");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("dialogsAfter");
    QTest::newRow("fetch") << RemoteKind::Fetch << u"거래처 데이터 가져오기..."_s << QVariantMap()
                           << QString() << 1;
    QTest::newRow("insert") << RemoteKind::Insert << u"거래처 등록중..."_s
                            << QVariantMap{{u"created_by"_s, kAdminId}}
                            << u"성공적으로 등록했습니다."_s << 0;
    QTest::newRow("update") << RemoteKind::Update << u"거래처 수정중..."_s
                            << QVariantMap{{u"updated_by"_s, kAdminId}}
                            << u"성공적으로 수정했습니다."_s << 0;
    QTest::newRow("delete") << RemoteKind::Delete << u"거래처 삭제중..."_s << QVariantMap()
                            << u"성공적으로 삭제했습니다."_s << 0;
}

void TestRemoteOperation::success()
{
    QFETCH(RemoteKind, kind);
    QFETCH(QString, overlayText);
    QFETCH(QVariantMap, audit);
    QFETCH(QString, message);
    QFETCH(int, dialogsAfter);
    openForm();
    QString seenOverlay;
    QVariantMap sentRow;
    QVariantMap seenInput;
    const bool ok = QCoro::waitFor(runRemoteOperation({
        .feature = kFeature,
        .kind = kind,
        .validate = [] { return std::optional<QVariantMap>(QVariantMap{{u"name"_s, u"솔마루"_s}}); },
        .query = [&](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            // Read inside the query, so it captures the overlay text while the operation is
            // running rather than after it ends.
            seenOverlay = Overlay::text();
            seenInput = ctx.input;
            // The expectations below require ctx.input to carry name only for insert and update;
            // for fetch and delete value() yields an invalid QVariant.
            sentRow = ctx.withAudit({{u"name"_s, ctx.input.value(u"name"_s)}});
            co_return QueryOutcome::Done;
        },
    }));
    QVERIFY(ok);
    QCOMPARE(seenOverlay, overlayText);
    QVariantMap expectedRow = audit;
    // Example: update expects {updated_by: kAdminId, name: 솔마루}, while delete expects only {name:
    // invalid QVariant}.
    if (kind == RemoteKind::Insert || kind == RemoteKind::Update) {
        expectedRow.insert(u"name"_s, u"솔마루"_s);
        QCOMPARE(seenInput.value(u"name"_s).toString(), u"솔마루"_s);
    } else {
        expectedRow.insert(u"name"_s, QVariant());
    }
    QCOMPARE(sentRow, expectedRow);
    QCOMPARE(Navigator::instance().dialogCount(), dialogsAfter);
    if (message.isEmpty())
        QVERIFY(m_snackbars.isEmpty());
    else
        QCOMPARE(m_snackbars, (QList<QStringList>{{kFeature, message, u"#4caf50"_s}}));
    QVERIFY(!Overlay::isShowing());
    // last() needs at least one entry, so this also asserts that the overlay was shown at some
    // point.
    QCOMPARE(m_overlayChanges.last(), false);
}

void TestRemoteOperation::backendFailureKeepsTheForm_data()
{
    QTest::addColumn<RemoteKind>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("fetch") << RemoteKind::Fetch << u"서버 오류로 데이터 가져오기를 실패했습니다."_s;
    QTest::newRow("insert") << RemoteKind::Insert << u"서버 오류로 등록을 실패했습니다."_s;
    QTest::newRow("update") << RemoteKind::Update << u"서버 오류로 수정을 실패했습니다."_s;
    QTest::newRow("delete") << RemoteKind::Delete << u"서버 오류로 삭제를 실패했습니다."_s;
}

void TestRemoteOperation::backendFailureKeepsTheForm()
{
    QFETCH(RemoteKind, kind);
    QFETCH(QString, message);
    // Dark mode changes the expected failure colour from #b00020 to #cf6679.
    ThemeMode::instance().setMode(u"dark"_s);
    openForm();
    const bool ok = QCoro::waitFor(runRemoteOperation({
        .feature = kFeature,
        .kind = kind,
        .validate = [] { return std::optional<QVariantMap>(QVariantMap{}); },
        .query = [](RemoteContext) -> QCoro::Task<QueryOutcome> {
            // Goes through the real client to the unreachable address, so the request fails and
            // the operation must report the server-error text for its kind.
            co_await SupabaseClient::instance().from(u"suppliers"_s).eq(u"id"_s, 1).remove();
            co_return QueryOutcome::Done;
        },
    }));
    QVERIFY(!ok);
    QCOMPARE(m_snackbars, (QList<QStringList>{{kFeature, message, u"#cf6679"_s}}));
    QCOMPARE(Navigator::instance().dialogCount(), 1);
    QVERIFY(!Overlay::isShowing());
    // Exactly one raise and one lower: the overlay went up around the query and came down after
    // the failure.
    QCOMPARE(m_overlayChanges, (QList<bool>{true, false}));
}

// Two ways the admin id can be missing: no record at all, or a record that lacks the id key.
void TestRemoteOperation::missingAdminRecordFailsWrites_data()
{
    QTest::addColumn<RemoteKind>("kind");
    QTest::addColumn<QVariant>("admin");
    QTest::addColumn<QString>("message");
    QTest::newRow("insert, no record") << RemoteKind::Insert << QVariant()
                                       << u"서버 오류로 등록을 실패했습니다."_s;
    QTest::newRow("update, record without id")
        << RemoteKind::Update << QVariant(QVariantMap{{u"admin_id"_s, u"demo"_s}})
        << u"서버 오류로 수정을 실패했습니다."_s;
}

void TestRemoteOperation::missingAdminRecordFailsWrites()
{
    QFETCH(RemoteKind, kind);
    QFETCH(QVariant, admin);
    QFETCH(QString, message);
    // An invalid QVariant selects removal; init restores the record for the next row.
    if (admin.isValid())
        secure()->put(u"admin"_s, admin);
    else
        secure()->remove(u"admin"_s);
    openForm();
    bool queried = false;
    const bool ok = QCoro::waitFor(runRemoteOperation({
        .feature = kFeature,
        .kind = kind,
        .validate = [] { return std::optional<QVariantMap>(QVariantMap{}); },
        .query = [&queried](RemoteContext) -> QCoro::Task<QueryOutcome> {
            queried = true;
            co_return QueryOutcome::Done;
        },
    }));
    QVERIFY(!ok);
    // A write without an admin id fails before query is called, still with the server-error text
    // for its kind.
    QVERIFY(!queried);
    QCOMPARE(m_snackbars.size(), 1);
    QCOMPARE(m_snackbars.first().at(1), message);
    QCOMPARE(Navigator::instance().dialogCount(), 1);
    QVERIFY(!Overlay::isShowing());
}

// Runs with no form open and no validator; NotFound from a fetch fails with the not-found text
// built from the feature name.
void TestRemoteOperation::singleReadWithoutRowIsNotFound()
{
    const bool ok = QCoro::waitFor(runRemoteOperation({
        .feature = kFeature,
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = [](RemoteContext) -> QCoro::Task<QueryOutcome> { co_return QueryOutcome::NotFound; },
    }));
    QVERIFY(!ok);
    QCOMPARE(m_snackbars.size(), 1);
    QCOMPARE(m_snackbars.first().at(1), u"존재하지않는 거래처입니다."_s);
    QVERIFY(!Overlay::isShowing());
}

// Both update and delete are checked with each outcome, so every write kind maps NotFound and
// Conflict to the same two texts.
void TestRemoteOperation::writeThatTouchesNoRowKeepsTheForm_data()
{
    QTest::addColumn<RemoteKind>("kind");
    QTest::addColumn<QueryOutcome>("outcome");
    QTest::addColumn<QString>("message");
    // Removed by a colleague meanwhile, or changed since the form loaded it.
    const QString gone = u"존재하지않는 거래처입니다."_s;
    const QString changed = u"다른 사용자가 먼저 수정했습니다. 새로고침 후 다시 시도해주세요."_s;
    QTest::newRow("update, gone") << RemoteKind::Update << QueryOutcome::NotFound << gone;
    QTest::newRow("delete, gone") << RemoteKind::Delete << QueryOutcome::NotFound << gone;
    QTest::newRow("update, changed") << RemoteKind::Update << QueryOutcome::Conflict << changed;
    QTest::newRow("delete, changed") << RemoteKind::Delete << QueryOutcome::Conflict << changed;
}

// Either outcome fails with the light failure colour and keeps the form as the only dialog.
void TestRemoteOperation::writeThatTouchesNoRowKeepsTheForm()
{
    QFETCH(RemoteKind, kind);
    QFETCH(QueryOutcome, outcome);
    QFETCH(QString, message);
    openForm();
    const bool ok = QCoro::waitFor(runRemoteOperation({
        .feature = kFeature,
        .kind = kind,
        .validate = [] { return std::optional<QVariantMap>(QVariantMap{}); },
        .query = [outcome](RemoteContext) -> QCoro::Task<QueryOutcome> { co_return outcome; },
    }));
    QVERIFY(!ok);
    QCOMPARE(m_snackbars, (QList<QStringList>{{kFeature, message, u"#b00020"_s}}));
    QCOMPARE(Navigator::instance().dialogCount(), 1);
    QVERIFY(!Overlay::isShowing());
}

// The operation remembers the form that was on top before the query and, after Done, closes that
// one rather than whatever is topmost, so the viewer pushed meanwhile stays.
void TestRemoteOperation::successClosesTheFormItStartedFrom()
{
    openForm();
    QWidget *form = Navigator::instance().currentDialog();
    // Holds the task returned by showDialog in the test's scope instead of discarding it inside
    // the query lambda.
    std::optional<QCoro::Task<QVariant>> viewer;
    const bool ok = QCoro::waitFor(runRemoteOperation({
        .feature = kFeature,
        .kind = RemoteKind::Delete,
        .validate = {},
        .query = [&viewer](RemoteContext) -> QCoro::Task<QueryOutcome> {
            // Something opens above the form while the write runs.
            viewer.emplace(Navigator::instance().showDialog([] { return new QLabel(u"viewer"_s); }));
            co_return QueryOutcome::Done;
        },
    }));
    QVERIFY(ok);
    // One dialog remains, and the next two checks show it is the viewer, not the form.
    QCOMPARE(Navigator::instance().dialogCount(), 1);
    QVERIFY(Navigator::instance().currentDialog() != form);
    QCOMPARE(qobject_cast<QLabel *>(Navigator::instance().currentDialog())->text(), u"viewer"_s);
}

// A query may throw OperationFailure with its own text, and that text replaces the default
// server-error message, with the operation's feature as the title.
void TestRemoteOperation::queryCanGiveItsOwnFailureText()
{
    openForm();
    const bool ok = QCoro::waitFor(runRemoteOperation({
        .feature = u"공지사항"_s,
        .kind = RemoteKind::Insert,
        .validate = [] { return std::optional<QVariantMap>(QVariantMap{}); },
        .query = [](RemoteContext) -> QCoro::Task<QueryOutcome> {
            throw OperationFailure(u"이미지 업로드를 실패했습니다."_s);
            // Never reached, but a co_return is what makes the lambda a coroutine returning Task.
            co_return QueryOutcome::Done;
        },
    }));
    QVERIFY(!ok);
    QCOMPARE(m_snackbars, (QList<QStringList>{{u"공지사항"_s, u"이미지 업로드를 실패했습니다."_s, u"#b00020"_s}}));
    QCOMPARE(Navigator::instance().dialogCount(), 1);
    QVERIFY(!Overlay::isShowing());
}

void TestRemoteOperation::overlappingOperationsKeepTheOverlay()
{
    // A screen that fetches two lists at once: the first to end must not lift the overlay
    // while the second still runs (the user would type into a form the second then clears).
    const auto fetch = [](const QString &feature, std::chrono::milliseconds duration, bool *done) {
        return runRemoteOperation({
            .feature = feature,
            .kind = RemoteKind::Fetch,
            .validate = {},
            .query = [duration, done](RemoteContext) -> QCoro::Task<QueryOutcome> {
                co_await QCoro::sleepFor(duration);
                *done = true;
                co_return QueryOutcome::Done;
            },
        });
    };
    bool shortDone = false;
    bool longDone = false;
    // Started first so that the later fetch's text takes over the overlay; the text then falls
    // back once that later fetch ends.
    QCoro::Task<bool> longer = fetch(u"거래처(비회원)"_s, 400ms, &longDone);
    QCoro::Task<bool> shorter = fetch(u"거래처(공장)"_s, 50ms, &shortDone);
    QCOMPARE(Overlay::text(), u"거래처(공장) 데이터 가져오기..."_s);
    // QTRY keeps processing events until the condition holds or it times out, which lets the 50 ms
    // sleep finish.
    QTRY_VERIFY(shortDone);
    QVERIFY(!longDone);
    QVERIFY(Overlay::isShowing());
    // With the shorter fetch done, the overlay still shows and its text is the one of the fetch
    // still running.
    QCOMPARE(Overlay::text(), u"거래처(비회원) 데이터 가져오기..."_s);
    QTRY_VERIFY(longDone);
    QTRY_VERIFY(!Overlay::isShowing());
    // A hold count back at 0 shows each operation released exactly the hold it took.
    QCOMPARE(Overlay::holdCount(), 0);
    // Both query bodies have run by now; waitFor collects each task's true result.
    QVERIFY(QCoro::waitFor(std::move(shorter)));
    QVERIFY(QCoro::waitFor(std::move(longer)));
}

QTEST_MAIN(TestRemoteOperation)
#include "tst_remote_operation.moc"
