/*
 * Drives the program's sign-in, sign-out and session-expiry flows end to end against a running
 * local backend, checking the two store boxes, the snackbars and the page stack after each step.
 * Each test starts a signed-out program in init and stops it in cleanup, so every case begins on
 * the intro page with empty recordings of snackbars and overlay texts. The signIn helper fills the
 * intro controller's fields, runs its login action and then waits for the main page's first load
 * to finish. Some cases point the client at a closed port, cap file sizes or restart the program
 * to read what reached the disk.
 */
#include "signin_test_env.h"

#include "file_size_cap.h"

#include "backend/supabase_client.h"
#include "kit/widgets/loading_overlay.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/state/text_field_state.h"
#include "kit/widgets/window_host.h"
#include "pages/intro/controller/intro_controller.h"
#include "pages/intro/intro_page.h"
#include "pages/main/main_page.h"
#include "pages/my/my_page.h"
#include "store/box.h"
#include "store/local_store.h"
#include "ui/snackbar_presenter.h"
#include "utils/thumbnail_cache.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QDateTime>
#include <QDir>
#include <QJsonObject>
#include <QJsonValue>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <QFileInfo>

using namespace Qt::StringLiterals;

// IntroController's login against localbase, with the program's root running: what is stored,
// what the user is told, and which page shows.
class TestSigninLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void refusedLoginStoresNothing_data();
    void refusedLoginStoresNothing();
    void emptyFieldsRunNoQuery_data();
    void emptyFieldsRunNoQuery();
    void successStoresSessionAndOpensMainPage_data();
    void successStoresSessionAndOpensMainPage();
    void stoppedBackendIsAServerError();
    void expiredTokenReturnsToLogin();
    void logoutKeepsRememberedIdOnly();
    void failedLogoutKeepsAWorkingSession();
    void fullDiskKeepsWhatWasStored_data();
    void fullDiskKeepsWhatWasStored();
    void recordWithoutTokenIsSignedOut();

private:
    IntroController *controller();
    Box *setting() const { return LocalStore::instance().box(u"setting"_s); }
    Box *secure() const { return LocalStore::instance().box(u"secure"_s); }
    QCoro::Task<bool> signIn(const QString &id, const QString &pwd, bool remember);

    SigninTestEnv m_env;
    SigninApp m_app;
    QList<QStringList> m_snackbars;
    QStringList m_overlayTexts;
};

// Loads the environment once per run and fails at once with the loader's reason when the URL or
// env file is missing. The snackbar recorder is bound to this object's lifetime, so it collects
// across all tests; init clears its list.
void TestSigninLogin::initTestCase()
{
    QString reason;
    m_env = SigninTestEnv::load(&reason);
    if (!m_env.isValid())
        QFAIL(qPrintable(reason));
    recordSnackbars(this, &m_snackbars);
}

void TestSigninLogin::init()
{
    // Starts a fresh program on a store without a session or remembered ID and checks that it
    // lands on the intro page.
    const QString error = m_app.startSignedOut(m_env.envFile);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(qobject_cast<IntroPage *>(Navigator::instance().currentPage()));
    // Records the overlay's text each time it becomes visible, so tests can check which busy
    // messages appeared and in what order; hiding adds nothing.
    connect(m_app.window()->overlay(), &LoadingOverlay::showingChanged, this, [this](bool showing) {
        if (showing)
            m_overlayTexts.append(Overlay::text());
    });
    // Both recordings are cleared only after start-up and the hook, so nothing shown while the
    // program came up is counted.
    m_snackbars.clear();
    m_overlayTexts.clear();
}

void TestSigninLogin::cleanup()
{
    // Some tests point the client at a closed port; resetting it to the real backend before
    // stopping means the next test starts against the backend again.
    SupabaseClient::instance().initialize(m_env.url, m_env.anonKey);
    m_app.stop(false);
}

IntroController *TestSigninLogin::controller()
{
    return Registry::instance().find<IntroController>();
}

QCoro::Task<bool> TestSigninLogin::signIn(const QString &id, const QString &pwd, bool remember)
{
    // Types the ID and password and sets the remember switch as the user would, then awaits the
    // controller's own login action, whose result says whether the login went through.
    IntroController *c = controller();
    c->adminIdField()->text = id;
    c->adminPwdField()->text = pwd;
    c->isAdminIdSaved = remember;
    const bool ok = co_await c->loginAction();
    // The main page's first screen (the order list) reads its rows under the overlay once the
    // sign-in's own overlay is gone; the test goes on when that read is done.
    const std::chrono::milliseconds step(20);
    // The wait polls every 20 ms for at most 750 rounds, about 15 seconds; a failed login skips it
    // at once because ok is false.
    for (int i = 0; ok && i < 750 && Overlay::isShowing(); ++i)
        co_await QCoro::sleepFor(step);
    co_return ok;
}

void TestSigninLogin::refusedLoginStoresNothing_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << u"wrong-pwd"_s << u"아이디 또는 비밀번호가 올바르지 않습니다."_s;
    QTest::newRow("unknown id") << u"unknown-id"_s << u"아이디 또는 비밀번호가 올바르지 않습니다."_s;
    QTest::newRow("barred administrator") << u"barred"_s << u"로그인 불가능한 아이디입니다"_s;
    QTest::newRow("too many failed attempts")
        << u"throttled"_s << u"로그인 시도가 너무 많습니다. 잠시 후 다시 시도해주세요."_s;
}

void TestSigninLogin::refusedLoginStoresNothing()
{
    QFETCH(QString, which);
    QFETCH(QString, message);
    // Starts from the valid demo pair and spoils one part per row: an extra character on the
    // password, an ID that does not exist, a fresh throttled ID, or the barred administrator's own
    // pair.
    QString id = m_env.demoId, pwd = m_env.demoPwd;
    if (which == u"wrong-pwd")
        pwd += u"x"_s;
    else if (which == u"unknown-id")
        id = u"nobody-here"_s;
    else if (which == u"throttled") {
        // Five failures lock an ID (known or not) in the database for a while.
        id = u"guessed-%1"_s.arg(QDateTime::currentMSecsSinceEpoch());
        const QString function = u"admin_login"_s;
        const QJsonObject args{{u"p_admin_id"_s, id}, {u"p_admin_pwd"_s, pwd}};
        // Five direct RPC calls must each answer status fail; the login through the page is then
        // the sixth attempt and meets the lockout message.
        for (int i = 0; i < 5; ++i) {
            const QJsonValue answer = QCoro::waitFor(SupabaseClient::instance().rpc(function, args));
            QCOMPARE(answer.toObject().value(u"status"_s).toString(), u"fail"_s);
        }
    } else
        id = m_env.barredId, pwd = m_env.barredPwd;

    // An ID remembered earlier stays as it was: a refused login changes neither box.
    setting()->put(u"saved_admin_id"_s, u"earlier-id"_s);
    // remember is true here, so a stored result would overwrite saved_admin_id; its staying
    // "earlier-id" shows the refusal stored nothing.
    const bool opened = QCoro::waitFor(signIn(id, pwd, true));
    QVERIFY(!opened);
    // Exactly one snackbar, titled Fail with the row's message, and no session token in the client
    // or in the secure box.
    QCOMPARE(m_snackbars.size(), 1);
    QCOMPARE(m_snackbars.last(), (QStringList{u"Fail"_s, message}));
    QCOMPARE(setting()->get(u"saved_admin_id"_s).toString(), u"earlier-id"_s);
    QVERIFY(!secure()->containsKey(u"admin"_s));
    QVERIFY(!secure()->containsKey(u"session_token"_s));
    QVERIFY(SupabaseClient::instance().sessionToken().isEmpty());
    // The page stays with what was typed; the overlay is gone.
    QVERIFY(qobject_cast<IntroPage *>(Navigator::instance().currentPage()));
    QCOMPARE(controller()->adminIdField()->text.value(), id);
    QCOMPARE(controller()->adminPwdField()->text.value(), pwd);
    QVERIFY(!Overlay::isShowing());
    // The login overlay was shown exactly once, with the signing-in text, and no other busy text
    // appeared.
    QCOMPARE(m_overlayTexts, QStringList{u"로그인 중..."_s});
}

void TestSigninLogin::emptyFieldsRunNoQuery_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<QString>("idError");
    QTest::addColumn<QString>("pwdError");
    QTest::newRow("empty id") << QString() << u"secret"_s << u"아이디를 입력해주세요"_s << QString();
    QTest::newRow("empty password") << u"solmaru"_s << QString() << QString()
                                    << u"비밀번호를 입력해주세요."_s;
}

void TestSigninLogin::emptyFieldsRunNoQuery()
{
    QFETCH(QString, id);
    QFETCH(QString, pwd);
    QFETCH(QString, idError);
    QFETCH(QString, pwdError);

    // A query against a dead address would end in the server-error snackbar.
    QTcpServer closed;
    // Listening and then closing at once yields a local port with nothing behind it, so any
    // request made by the login fails to connect instead of reaching the backend.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    SupabaseClient::instance().initialize(u"http://127.0.0.1:%1"_s.arg(port), m_env.anonKey);

    QVERIFY(!QCoro::waitFor(signIn(id, pwd, false)));
    QVERIFY(m_snackbars.isEmpty());
    // Each row leaves one field empty; that field gets its error text and the other field's error
    // stays an empty string.
    QCOMPARE(controller()->adminIdErrorText().value(), idError);
    QCOMPARE(controller()->adminPwdErrorText().value(), pwdError);
    // The overlay shows before the check, and goes again.
    QCOMPARE(m_overlayTexts, QStringList{u"로그인 중..."_s});
    QVERIFY(!Overlay::isShowing());
}

void TestSigninLogin::successStoresSessionAndOpensMainPage_data()
{
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("blanksAround");
    QTest::newRow("remember on") << true << false;
    QTest::newRow("remember off") << false << false;
    QTest::newRow("blanks around both") << true << true;
}

void TestSigninLogin::successStoresSessionAndOpensMainPage()
{
    QFETCH(bool, remember);
    QFETCH(bool, blanksAround);
    setting()->put(u"saved_admin_id"_s, u"earlier-id"_s);
    // With blanks, the ID has two spaces before and one after and the password a space before and
    // a tab after; the checks below still expect the bare demo ID to be stored and the login to
    // succeed.
    const QString id = blanksAround ? u"  "_s + m_env.demoId + u" "_s : m_env.demoId;
    const QString pwd = blanksAround ? u" "_s + m_env.demoPwd + u"\t"_s : m_env.demoPwd;

    QVERIFY(QCoro::waitFor(signIn(id, pwd, remember)));

    QVERIFY(m_snackbars.isEmpty());
    QVERIFY(!Overlay::isShowing());
    // With remember off, the earlier saved ID is removed rather than left alone; with it on, it
    // becomes the demo ID.
    if (remember)
        QCOMPARE(setting()->get(u"saved_admin_id"_s).toString(), m_env.demoId);
    else
        QVERIFY(!setting()->containsKey(u"saved_admin_id"_s));

    const QVariantMap admin = secure()->get(u"admin"_s).toMap();
    // QVariantMap keeps its keys sorted, so the list is compared in alphabetical order and fails
    // if the stored record gains or loses a field.
    QCOMPARE(QStringList(admin.keys()), (QStringList{u"admin_id"_s, u"company"_s, u"created_at"_s,
                                                     u"deleted_at"_s, u"id"_s, u"personal"_s}));
    QCOMPARE(admin.value(u"admin_id"_s).toString(), m_env.demoId);
    QVERIFY(!admin.value(u"id"_s).toString().isEmpty());
    QVERIFY(admin.value(u"deleted_at"_s).isNull());
    QVERIFY(admin.value(u"company"_s).toMap().contains(u"position"_s));
    const QString token = secure()->get(u"session_token"_s).toString();
    // A compact JWT has three dot-separated parts, hence two dots; the client's in-memory token
    // must equal the stored one.
    QCOMPARE(token.count(u'.'), 2);
    QCOMPARE(SupabaseClient::instance().sessionToken(), token);

    // The token opens the tables that only a signed-in administrator may read.
    const QList<QVariantMap> rows = QCoro::waitFor(
        SupabaseClient::instance().from(u"daesin_branches"_s).select(u"code"_s).list());
    QVERIFY(!rows.isEmpty());

    // The login page is gone from the stack: only the main page is left, and back does nothing.
    QCOMPARE(Navigator::instance().pageCount(), 1);
    QVERIFY(qobject_cast<MainPage *>(Navigator::instance().currentPage()));
    // back returns false when nothing lies under the current page, and the current page stays the
    // main page.
    QVERIFY(!Navigator::instance().back());
    QVERIFY(qobject_cast<MainPage *>(Navigator::instance().currentPage()));
}

void TestSigninLogin::stoppedBackendIsAServerError()
{
    QTcpServer closed;
    // Same closed-port setup: the login request cannot connect, which the controller reports with
    // the server-error snackbar.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    SupabaseClient::instance().initialize(u"http://127.0.0.1:%1"_s.arg(port), m_env.anonKey);

    QVERIFY(!QCoro::waitFor(signIn(m_env.demoId, m_env.demoPwd, true)));
    QCOMPARE(m_snackbars, (QList<QStringList>{{u"Fail"_s, u"서버 오류로 로그인을 실패했습니다."_s}}));
    // init started without a remembered ID, so a failed login with remember on must still leave
    // none.
    QVERIFY(!setting()->containsKey(u"saved_admin_id"_s));
    QVERIFY(!secure()->containsKey(u"admin"_s));
    QVERIFY(!secure()->containsKey(u"session_token"_s));
    QVERIFY(qobject_cast<IntroPage *>(Navigator::instance().currentPage()));
    QVERIFY(!Overlay::isShowing());
}

void TestSigninLogin::expiredTokenReturnsToLogin()
{
    QVERIFY(QCoro::waitFor(signIn(m_env.demoId, m_env.demoPwd, true)));
    const QVariantMap admin = secure()->get(u"admin"_s).toMap();

    // The same administrator, but the token ran out an hour ago.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Signs a token with the backend's own JWT secret for the same administrator id, issued two
    // hours ago and expired one hour ago, so only its expiry can make the backend refuse it.
    const QString expired = QString::fromLatin1(signTestJwt(
        {{u"aud"_s, u"authenticated"_s}, {u"role"_s, u"authenticated"_s},
         {u"sub"_s, admin.value(u"id"_s).toString()}, {u"iat"_s, now - 7200}, {u"exp"_s, now - 3600}},
        m_env.jwtSecret));
    // The expired token goes into both the secure box and the client, as a stale session would;
    // the page stack still holds only the main page.
    secure()->put(u"session_token"_s, expired);
    SupabaseClient::instance().setSessionToken(expired);
    QCOMPARE(Navigator::instance().pageCount(), 1);

    // waitFor never returns from a task that throws: catch inside.
    const bool refused = QCoro::waitFor([]() -> QCoro::Task<bool> {
        // The query is expected to throw once the backend refuses the token; getting through
        // without an exception yields false and fails the check.
        try {
            const TableQuery query = SupabaseClient::instance().from(u"daesin_branches"_s).select(u"code"_s);
            co_await query.list();
        } catch (...) {
            co_return true;
        }
        co_return false;
    }());
    QVERIFY(refused);

    // QTRY_VERIFY because the return to the intro page comes through the event loop after the
    // refused query.
    QTRY_VERIFY(qobject_cast<IntroPage *>(Navigator::instance().currentPage()));
    QCOMPARE(Navigator::instance().pageCount(), 1);
    QCOMPARE(m_snackbars.last(),
             (QStringList{u"Fail"_s, u"로그인이 만료되었습니다. 다시 로그인해주세요."_s}));
    QVERIFY(!secure()->containsKey(u"admin"_s));
    QVERIFY(!secure()->containsKey(u"session_token"_s));
    QVERIFY(SupabaseClient::instance().sessionToken().isEmpty());
    // The login page starts afresh with the remembered ID.
    QCOMPARE(controller()->adminIdField()->text.value(), m_env.demoId);
    QVERIFY(controller()->adminPwdField()->text.value().isEmpty());
    QVERIFY(!Overlay::isShowing());
}

void TestSigninLogin::logoutKeepsRememberedIdOnly()
{
    QVERIFY(QCoro::waitFor(signIn(m_env.demoId, m_env.demoPwd, true)));
    IntroController *before = controller();
    // The QPointer turns null when the controller object is destroyed, which lets the test see
    // that logout replaced the controller instead of clearing its fields.
    QPointer<IntroController> beforeGuard(before);
    // A thumbnail seen in this session; signing out leaves none on disk.
    QTemporaryDir cacheDir;
    ThumbnailCache &cache = ThumbnailCache::instance();
    // A temporary folder makes the count of cache files on disk belong to this test alone.
    cache.setDirectory(cacheDir.path());
    QVERIFY(cache.isEnabled());
    QImage seen(40, 30, QImage::Format_RGB32);
    seen.fill(Qt::darkCyan);
    // waitForFinished makes the file exist before counting; exactly one file is expected after one
    // store.
    cache.store(u"notices/imgs/20261201120000_0_0123456789abcdef.jpg"_s, u"http://127.0.0.1:1/a.jpg"_s,
                QSize(280, 280), seen).waitForFinished();
    QCOMPARE(QDir(cacheDir.path()).entryList(QDir::Files).size(), 1);
    QVERIFY(MyPage::logout());
    // Lets the cache's queued work finish before the folder is listed; hidden files are listed
    // too, so nothing may remain in any form.
    cache.waitForIdle();
    QVERIFY(QDir(cacheDir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    QVERIFY(m_snackbars.isEmpty());
    QVERIFY(!Overlay::isShowing());
    // The last overlay text is the logging-out text, so logout showed its own overlay.
    QCOMPARE(m_overlayTexts.last(), u"로그아웃 중..."_s);
    QVERIFY(!secure()->containsKey(u"admin"_s));
    QVERIFY(!secure()->containsKey(u"session_token"_s));
    QVERIFY(SupabaseClient::instance().sessionToken().isEmpty());
    QCOMPARE(setting()->get(u"saved_admin_id"_s).toString(), m_env.demoId);
    QCOMPARE(Navigator::instance().pageCount(), 1);
    QVERIFY(qobject_cast<IntroPage *>(Navigator::instance().currentPage()));
    // A fresh controller: the typed password of the last login is gone.
    QVERIFY(beforeGuard.isNull());
    QCOMPARE(controller()->adminIdField()->text.value(), m_env.demoId);
    QVERIFY(controller()->isAdminIdSaved.value());
    QVERIFY(controller()->adminPwdField()->text.value().isEmpty());
}

namespace {
// Reports whether a read of a table that needs a signed-in administrator returns rows; an
// exception or an empty result both count as no answer.
QCoro::Task<bool> backendAnswers()
{
    // waitFor never returns from a task that throws: catch inside.
    try {
        const TableQuery query = SupabaseClient::instance().from(u"daesin_branches"_s).select(u"code"_s);
        const QList<QVariantMap> rows = co_await query.list();
        co_return !rows.isEmpty();
    } catch (...) {
        co_return false;
    }
}
} // namespace

void TestSigninLogin::failedLogoutKeepsAWorkingSession()
{
    QVERIFY(QCoro::waitFor(signIn(m_env.demoId, m_env.demoPwd, true)));
    const QString token = SupabaseClient::instance().sessionToken();
    QVERIFY(!token.isEmpty());
    // Replacing the stack with the main page and waiting for its first load keeps that read's
    // overlay out of the logout checks; the wait allows up to 15 seconds.
    Navigator::instance().replaceAllNamed(u"/main"_s);
    // The page's order list is read under the overlay first.
    QTRY_VERIFY_WITH_TIMEOUT(!Overlay::isShowing(), 15000);
    const QString boxFile = LocalStore::instance().directory() + u"/secure.box"_s;
    bool loggedOut = true;
    {
        // The record cannot be deleted: the disk is full.
        FileSizeCap cap(rlim_t(QFileInfo(boxFile).size()));
        loggedOut = MyPage::logout();
    }
    // The failed logout must leave the token, the record and the main page in place and show the
    // disk-space snackbar.
    QVERIFY(!loggedOut);
    QCOMPARE(m_snackbars.last(),
             (QStringList{u"Fail"_s, u"로그아웃을 실패했습니다. 디스크 공간을 확인해주세요."_s}));
    QVERIFY(!Overlay::isShowing());
    QVERIFY(qobject_cast<MainPage *>(Navigator::instance().currentPage()));
    // Still signed in, and the backend still answers this session.
    QCOMPARE(SupabaseClient::instance().sessionToken(), token);
    QVERIFY(secure()->containsKey(u"admin"_s));
    // The kept token must still work against the backend, not merely remain in memory.
    QVERIFY(QCoro::waitFor(backendAnswers()));

    // With room on the disk again, logging out works.
    QVERIFY(MyPage::logout());
    QVERIFY(!secure()->containsKey(u"admin"_s));
    QVERIFY(SupabaseClient::instance().sessionToken().isEmpty());
}

void TestSigninLogin::fullDiskKeepsWhatWasStored_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("fullBox"); // the box whose next write no longer fits
    QTest::addColumn<QString>("message"); // the snackbar, empty for none
    QTest::newRow("login, box secure")
        << u"login"_s << u"secure"_s << u"로그인 정보를 저장하지 못했습니다. 디스크 공간을 확인해주세요."_s;
    QTest::newRow("login, box setting")
        << u"login"_s << u"setting"_s << u"아이디 기억하기를 저장하지 못했습니다. 디스크 공간을 확인해주세요."_s;
    QTest::newRow("window close, box secure") << u"close"_s << u"secure"_s << QString();
}

void TestSigninLogin::fullDiskKeepsWhatWasStored()
{
    QFETCH(QString, action);
    QFETCH(QString, fullBox);
    QFETCH(QString, message);
    // The window-close row needs a session to write, so it signs in first with remember off; the
    // login rows start signed out.
    if (action == u"close")
        QVERIFY(QCoro::waitFor(signIn(m_env.demoId, m_env.demoPwd, false)));
    // Older content in both boxes; the full box is by far the larger, so a cap at its size leaves
    // the other one room.
    const QString otherBox = fullBox == u"secure" ? u"setting"_s : u"secure"_s;
    // 100000 characters make the full box's file far larger than the other's, so one cap at its
    // size stops growth of the full box only.
    LocalStore::instance().box(fullBox)->put(u"older"_s, QString(100000, u'f'));
    LocalStore::instance().box(otherBox)->put(u"older"_s, u"other"_s);
    // Without compacting, the other box's file could stay larger than the cap and fail as well.
    LocalStore::instance().box(otherBox)->compact(); // earlier rows' padding is still in its file
    // Snapshot of the three session keys before the capped action, compared after the restart.
    const QVariantMap storedBefore{{u"admin"_s, secure()->get(u"admin"_s)},
                                   {u"session_token"_s, secure()->get(u"session_token"_s)},
                                   {u"saved_admin_id"_s, setting()->get(u"saved_admin_id"_s)}};
    const QString fullFile = LocalStore::instance().directory() + u'/' + fullBox + u".box"_s;
    // Reads the full box's bytes now; an empty result means the file was missing or unreadable,
    // and the test stops there.
    const QByteArray fullBytes = [&] {
        QFile file(fullFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(!fullBytes.isEmpty());

    bool opened = false;
    {
        // The cap equals the full file's present size, so any write that would make it larger
        // cannot complete while the block runs.
        FileSizeCap cap(rlim_t(fullBytes.size()));
        if (action == u"login")
            opened = QCoro::waitFor(signIn(m_env.demoId, m_env.demoPwd, true));
        else
            m_app.stop(true);
    }
    if (message.isEmpty())
        QVERIFY(m_snackbars.isEmpty());
    else
        QCOMPARE(m_snackbars, (QList<QStringList>{{u"Fail"_s, message}}));
    QVERIFY(!Overlay::isShowing());
    // Only the remembered ID may be lost: the login goes on without it.
    QCOMPARE(opened, action == u"login" && fullBox == u"setting");
    if (action == u"login") {
        QCOMPARE(Navigator::instance().pageCount(), 1);
        QCOMPARE(bool(qobject_cast<MainPage *>(Navigator::instance().currentPage())), opened);
    }

    // Reopened, the full box holds exactly what it held.
    m_app.stop(false);
    QFile file(fullFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), fullBytes);
    // A restart reads both boxes back from disk, so the values checked next come from the files,
    // not from memory.
    const QString error = m_app.start(m_env.envFile);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(LocalStore::instance().box(fullBox)->get(u"older"_s).toString(), QString(100000, u'f'));
    QCOMPARE(LocalStore::instance().box(otherBox)->get(u"older"_s).toString(), u"other"_s);
    if (fullBox == u"secure") {
        // As JSON: a null read back from the file is another QVariant than the one put.
        QCOMPARE(QJsonObject::fromVariantMap(secure()->get(u"admin"_s).toMap()),
                 QJsonObject::fromVariantMap(storedBefore.value(u"admin"_s).toMap()));
        QCOMPARE(secure()->get(u"session_token"_s), storedBefore.value(u"session_token"_s));
    } else {
        QCOMPARE(setting()->get(u"saved_admin_id"_s), storedBefore.value(u"saved_admin_id"_s));
        // A full setting box does not keep the session record from being written to the secure
        // box.
        QVERIFY(secure()->containsKey(u"admin"_s));
    }
    // Removes the filler from both boxes.
    setting()->remove(u"older"_s);
    secure()->remove(u"older"_s);
}

void TestSigninLogin::recordWithoutTokenIsSignedOut()
{
    QVERIFY(QCoro::waitFor(signIn(m_env.demoId, m_env.demoPwd, true)));
    // An old store, or a hand-edited box: the record is there, its token is not.
    secure()->remove(u"session_token"_s);
    QVERIFY(secure()->containsKey(u"admin"_s));
    // The restart makes the program meet the record without a token at start-up; it must treat the
    // store as signed out and drop the record.
    m_app.stop(false);
    const QString error = m_app.start(m_env.envFile);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QVERIFY(qobject_cast<IntroPage *>(Navigator::instance().currentPage()));
    QCOMPARE(Navigator::instance().pageCount(), 1);
    QVERIFY(!secure()->containsKey(u"admin"_s));
    QVERIFY(SupabaseClient::instance().sessionToken().isEmpty());
    // The remembered ID survives.
    QCOMPARE(controller()->adminIdField()->text.value(), m_env.demoId);
}

QTEST_MAIN(TestSigninLogin)
#include "tst_signin_login.moc"
