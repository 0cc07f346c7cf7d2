// The state part on its own: this test links kit_state without Qt Widgets or Gui (the configure
// check holds it to that) and records what a remote operation reports through RemotePresenter.
#include "kit/state/remote_operation.h"
#include "kit/state/remote_presenter.h"
#include "store/local_store.h"

#include <QObject>
#include <QPointer>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

// Lets the data tables carry these enums as QTest columns.
Q_DECLARE_METATYPE(RemoteKind)
Q_DECLARE_METATYPE(QueryOutcome)

namespace {
// Feature name for every operation here; it becomes the report title and the start of the hold
// text.
const QString kFeature = u"휴무일"_s;

// Records every report; the "form on top" is whatever the test puts there.
class RecordingPresenter final : public RemotePresenter
{
public:
    // Its lifetime marks one hold: the constructor appends its text to holdsOpen and the
    // destructor removes one matching entry, so holdsOpen lists exactly the holds still alive.
    struct RecordedHold final : Hold
    {
        RecordedHold(RecordingPresenter *p, const QString &t) : presenter(p), text(t)
        {
            presenter->holdsOpen << text;
        }
        ~RecordedHold() override { presenter->holdsOpen.removeOne(text); }
        RecordingPresenter *presenter;
        QString text;
    };

    // The caller owns the returned hold, and the hold ends when that pointer is destroyed.
    std::unique_ptr<Hold> hold(const QString &text) override
    {
        return std::make_unique<RecordedHold>(this, text);
    }
    // top is a QPointer, so if the object it points to is destroyed, currentForm returns nullptr.
    QObject *currentForm() override { return top; }
    // Only records the object it was asked to close, so tests can check which form the operation
    // chose.
    void closeForm(QObject *form) override { closed << form; }
    void showSuccess(const QString &title, const QString &message) override
    {
        shown << QStringList{u"success"_s, title, message};
    }
    void showFailure(const QString &title, const QString &message) override
    {
        shown << QStringList{u"failure"_s, title, message};
    }

    // Called from init before every row; init then puts m_form back on top.
    void reset()
    {
        top = nullptr;
        holdsOpen.clear();
        closed.clear();
        shown.clear();
    }

    QPointer<QObject> top;
    QStringList holdsOpen;
    // Objects passed to closeForm, in call order.
    QList<QObject *> closed;
    // Each entry is the kind, title and message of one report.
    QList<QStringList> shown;
};

// Deterministic 32-byte key, byte i being i*7 cast to char, used to open the secure box.
QByteArray storeKey()
{
    QByteArray key;
    for (int i = 0; i < 32; ++i)
        key.append(char(i * 7));
    return key;
}
} // namespace

class TestRemotePresenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void writesReportWhileRunningAndAfter_data();
    void writesReportWhileRunningAndAfter();
    void failuresKeepTheForm_data();
    void failuresKeepTheForm();
    void withoutPresenterTheResultIsTheSame();

private:
    // Installed as the global presenter in init and uninstalled in cleanup, so each row starts
    // with empty records and m_form on top.
    RecordingPresenter m_presenter;
    QObject m_form;
    QObject m_viewer;
};

void TestRemotePresenter::initTestCase()
{
    LocalStore::instance().setDirectory(LocalStore::defaultDirectory());
    QVERIFY(LocalStore::instance().openBox(u"secure"_s, storeKey()));
    // Only an id is stored; inserts and updates take it for their audit field.
    LocalStore::instance().box(u"secure"_s)->put(
        u"admin"_s, QVariantMap{{u"id"_s, u"5b7c0f2a-0000-4000-8000-00000000000b"_s}});
}

void TestRemotePresenter::init()
{
    m_presenter.reset();
    m_presenter.top = &m_form;
    // install takes a plain pointer to this member, so cleanup installs nullptr before the next
    // row.
    RemotePresenter::install(&m_presenter);
}

void TestRemotePresenter::cleanup()
{
    RemotePresenter::install(nullptr);
}

void TestRemotePresenter::writesReportWhileRunningAndAfter_data()
{
    QTest::addColumn<RemoteKind>("kind");
    QTest::addColumn<QString>("holdText");
    QTest::addColumn<QString>("success");
    QTest::newRow("fetch") << RemoteKind::Fetch << u"휴무일 데이터 가져오기..."_s << QString();
    QTest::newRow("insert") << RemoteKind::Insert << u"휴무일 등록중..."_s << u"성공적으로 등록했습니다."_s;
    QTest::newRow("update") << RemoteKind::Update << u"휴무일 수정중..."_s << u"성공적으로 수정했습니다."_s;
    QTest::newRow("delete") << RemoteKind::Delete << u"휴무일 삭제중..."_s << u"성공적으로 삭제했습니다."_s;
}

void TestRemotePresenter::writesReportWhileRunningAndAfter()
{
    QFETCH(RemoteKind, kind);
    QFETCH(QString, holdText);
    QFETCH(QString, success);
    QStringList holdsDuringQuery;
    const bool ok = QCoro::waitFor(runRemoteOperation({
        .feature = kFeature,
        .kind = kind,
        .validate = [] { return std::optional<QVariantMap>(QVariantMap{{u"content"_s, u"창립기념일"_s}}); },
        .query = [&](RemoteContext) -> QCoro::Task<QueryOutcome> {
            // Copied while the query runs, so it captures exactly the holds alive at that moment:
            // one, with the kind-specific text.
            holdsDuringQuery = m_presenter.holdsOpen;
            // Something opens above the form meanwhile; the form it started from is the one closed.
            m_presenter.top = &m_viewer;
            co_return QueryOutcome::Done;
        },
    }));
    QVERIFY(ok);
    QCOMPARE(holdsDuringQuery, QStringList{holdText});
    // Empty afterwards, which shows the hold was also released on success.
    QVERIFY(m_presenter.holdsOpen.isEmpty());
    if (success.isEmpty()) {
        QVERIFY(m_presenter.closed.isEmpty());
        QVERIFY(m_presenter.shown.isEmpty());
    } else {
        // The form recorded before the query, not the viewer that was set as top during it.
        QCOMPARE(m_presenter.closed, QList<QObject *>{&m_form});
        QCOMPARE(m_presenter.shown, (QList<QStringList>{{u"success"_s, kFeature, success}}));
    }
}

// held is true where the query should run under a hold; only incomplete input skips both the hold
// and the query.
void TestRemotePresenter::failuresKeepTheForm_data()
{
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QueryOutcome>("outcome");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("message");
    QTest::newRow("incomplete input") << false << QueryOutcome::Done << false << false
                                      << u"필수 입력값을 채워주세요."_s;
    QTest::newRow("row gone") << true << QueryOutcome::NotFound << false << true
                              << u"존재하지않는 휴무일입니다."_s;
    QTest::newRow("changed meanwhile") << true << QueryOutcome::Conflict << false << true
                                       << u"다른 사용자가 먼저 수정했습니다. 새로고침 후 다시 시도해주세요."_s;
    QTest::newRow("query throws") << true << QueryOutcome::Done << true << true
                                  << u"서버 오류로 수정을 실패했습니다."_s;
}

void TestRemotePresenter::failuresKeepTheForm()
{
    QFETCH(bool, complete);
    QFETCH(QueryOutcome, outcome);
    QFETCH(bool, throws);
    QFETCH(bool, held);
    QFETCH(QString, message);
    bool queried = false;
    bool heldDuringQuery = false;
    const bool ok = QCoro::waitFor(runRemoteOperation({
        .feature = kFeature,
        .kind = RemoteKind::Update,
        .validate = [complete] {
            return complete ? std::optional<QVariantMap>(QVariantMap{}) : std::nullopt;
        },
        .query = [&, outcome, throws](RemoteContext) -> QCoro::Task<QueryOutcome> {
            queried = true;
            // A non-empty list here means the hold was taken before query started.
            heldDuringQuery = !m_presenter.holdsOpen.isEmpty();
            if (throws)
                throw std::runtime_error("backend down");
            co_return outcome;
        },
    }));
    QVERIFY(!ok);
    // Equal to held, so the query runs in exactly the rows that expect a hold.
    QCOMPARE(queried, held);
    QCOMPARE(heldDuringQuery, held);
    QVERIFY(m_presenter.holdsOpen.isEmpty());
    QVERIFY(m_presenter.closed.isEmpty());
    QCOMPARE(m_presenter.shown, (QList<QStringList>{{u"failure"_s, kFeature, message}}));
}

// With no presenter installed the operation still runs the query and returns the same result;
// m_presenter receives nothing.
void TestRemotePresenter::withoutPresenterTheResultIsTheSame()
{
    RemotePresenter::install(nullptr);
    bool queried = false;
    const bool ok = QCoro::waitFor(runRemoteOperation({
        .feature = kFeature,
        .kind = RemoteKind::Insert,
        .validate = [] { return std::optional<QVariantMap>(QVariantMap{}); },
        .query = [&queried](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            // An empty row passed through withAudit must gain created_by, taken from the admin
            // record stored in initTestCase.
            queried = ctx.withAudit({}).contains(u"created_by"_s);
            co_return QueryOutcome::Done;
        },
    }));
    QVERIFY(ok);
    QVERIFY(queried);
    QVERIFY(m_presenter.holdsOpen.isEmpty());
    QVERIFY(m_presenter.closed.isEmpty());
    QVERIFY(m_presenter.shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestRemotePresenter)
#include "tst_remote_presenter.moc"
