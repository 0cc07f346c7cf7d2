/*
 * Prepares sign-in integration tests. It reads the local backend's settings from a key-value file
 * named by environment variables, signs test JWTs with HMAC-SHA256, starts and stops the whole
 * application, and records snackbars. SigninApp::start runs the normal startup with the test .env
 * and then builds the app on the returned window. stop tears everything down so a later start
 * behaves like a new process. startSignedOut needs a first start, because the stored session is
 * removed from an open store and the app is then started again.
 */
#include "signin_test_env.h"

#include "app/my_app.h"
#include "app/startup.h"
#include "backend/supabase_client.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "kit/widgets/window_host.h"
#include "store/box.h"
#include "store/local_store.h"
#include "ui/snackbar_presenter.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>

#include <openssl/evp.h>
#include <openssl/hmac.h>

using namespace Qt::StringLiterals;

// Parses lines such as `export KEY="value"`. Blank lines, lines starting with '#', and lines with
// no key before '=' are skipped. A repeated key keeps the last value, and an unreadable file gives
// an empty hash.
QHash<QString, QString> readKeyValueFile(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        QString key = line.left(eq).trimmed();
        if (key.startsWith(u"export "_s))
            key = key.mid(7).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        // Matching outer quotes are removed; a lone quote is kept, e.g. "'a" stays as is.
        if (value.size() >= 2
            && ((value.startsWith(u'"') && value.endsWith(u'"'))
                || (value.startsWith(u'\'') && value.endsWith(u'\''))))
            value = value.mid(1, value.size() - 2);
        values.insert(key, value);
    }
    return values;
}

// reason must point to a QString; it is written only on failure. On failure the result has an
// empty url.
SigninTestEnv SigninTestEnv::load(QString *reason)
{
    SigninTestEnv env;
    const QString envFile = qEnvironmentVariable("SOLMARU_TEST_ENV");
    const QString state = qEnvironmentVariable("LOCALBASE_STATE");
    if (envFile.isEmpty() || state.isEmpty()) {
        *reason = u"SOLMARU_TEST_ENV and LOCALBASE_STATE are not set (no localbase running)"_s;
        return env;
    }
    const auto lb = readKeyValueFile(QDir(state).filePath(u"localbase.env"_s));
    if (lb.isEmpty() || !QFile::exists(envFile)) {
        *reason = u"localbase.env or the test .env cannot be read"_s;
        return env;
    }
    env.envFile = envFile;
    env.url = lb.value(u"LOCALBASE_URL"_s);
    env.anonKey = lb.value(u"ANON_KEY"_s);
    env.jwtSecret = lb.value(u"JWT_SECRET"_s).toUtf8();
    env.demoId = lb.value(u"DEMO_ADMIN_ID"_s);
    env.demoPwd = lb.value(u"DEMO_ADMIN_PWD"_s);
    env.barredId = lb.value(u"BARRED_ADMIN_ID"_s);
    env.barredPwd = lb.value(u"BARRED_ADMIN_PWD"_s);
    if (env.url.isEmpty() || env.demoId.isEmpty() || env.jwtSecret.isEmpty()) {
        *reason = u"localbase.env lacks LOCALBASE_URL, DEMO_ADMIN_ID or JWT_SECRET"_s;
        // Returns a new empty env, not the partly filled one, so callers can check the url alone.
        return SigninTestEnv{};
    }
    return env;
}

static QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray signTestJwt(const QJsonObject &claims, const QByteArray &secret)
{
    // The header and payload are base64url without padding, joined by '.'. The HMAC-SHA256
    // signature over that text is appended after a second '.'.
    const QByteArray header = base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const QByteArray payload = base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const QByteArray signingInput = header + '.' + payload;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLen = 0;
    HMAC(EVP_sha256(), secret.constData(), int(secret.size()),
         reinterpret_cast<const unsigned char *>(signingInput.constData()), size_t(signingInput.size()),
         mac, &macLen);
    return signingInput + '.' + base64Url(QByteArray(reinterpret_cast<const char *>(mac), int(macLen)));
}

SigninApp::SigninApp() = default;

SigninApp::~SigninApp()
{
    // Deletes without closing, so no close handling runs during destruction.
    stop(false);
}

QString SigninApp::start(const QString &envFile)
{
    // A running app is torn down first, so start can be called again.
    stop(false);
    const Startup::Result started =
        QCoro::waitFor(Startup::_initApp({u"solmaru-test"_s, u"--env"_s, envFile}));
    if (!started.error.isEmpty())
        return started.error;
    m_window = started.window;
    m_root = new MyApp;
    // An empty return means started; otherwise the startup error text.
    m_root->run(m_window, u"light"_s);
    return {};
}

QString SigninApp::startSignedOut(const QString &envFile)
{
    QString error = start(envFile);
    if (!error.isEmpty())
        return error;
    // The store is open only while the app runs, so these entries are removed between two starts.
    // The second start then finds no remembered administrator or session.
    LocalStore::instance().box(u"setting"_s)->remove(u"saved_admin_id"_s);
    LocalStore::instance().box(u"secure"_s)->remove(u"admin"_s);
    LocalStore::instance().box(u"secure"_s)->remove(u"session_token"_s);
    stop(false);
    return start(envFile);
}

void recordSnackbars(QObject *context, QList<QStringList> *into)
{
    // The connection ends when context is destroyed; into must stay alive until then.
    QObject::connect(&SnackbarPresenter::instance(), &SnackbarPresenter::shown, context,
                     [into](const QString &title, const QString &message) { into->append({title, message}); });
}

void SigninApp::stop(bool closeWindow)
{
    if (!m_window)
        return;
    if (closeWindow)
        m_window->close();
    // The app is deleted before its window is detached and deleted.
    delete m_root;
    m_root = nullptr;
    Navigator::instance().detach(m_window);
    delete m_window;
    m_window = nullptr;
    // The registry and store are reset so a later start builds fresh instances and reopens the
    // store.
    Registry::instance().reset();
    LocalStore::instance().closeAll();
    // A new process starts without a token in its client.
    SupabaseClient::instance().setSessionToken(QString());
}
