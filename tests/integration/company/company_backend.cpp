/*
 * Sets up and drives a local backend for integration tests. setUp reads two environment variables,
 * loads localbase.env for the demo admin's credentials and psql connection settings, loads the
 * program's env file, and points the SupabaseClient singleton at the configured URL. It then signs
 * in through the admin_login RPC, keeps the token and admin record, opens the "secure" local box
 * and stores the admin there. sql runs statements through a psql child process, and insertRow and
 * clearHolidays build on it. The other methods swap the client's URL or the stored admin record,
 * and they rely on the members that setUp filled.
 */
#include "company_backend.h"

#include "backend/supabase_client.h"
#include "config/env_config.h"
#include "store/local_store.h"
#include "store/store_key.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

#include <QCoroTask>

using namespace Qt::StringLiterals;

// Only checks that both variables are non-empty; whether the file can be read and the backend
// answers is found out by setUp.
bool CompanyBackend::isConfigured()
{
    return !qEnvironmentVariable("SOLMARU_TEST_ENV").isEmpty()
           && !qEnvironmentVariable("LOCALBASE_STATE").isEmpty();
}

bool CompanyBackend::setUp(QString *why)
{
    const QString envFile = qEnvironmentVariable("SOLMARU_TEST_ENV");
    const QString state = qEnvironmentVariable("LOCALBASE_STATE");
    if (envFile.isEmpty() || state.isEmpty()) {
        *why = u"SOLMARU_TEST_ENV or LOCALBASE_STATE not set: no local backend"_s;
        return false;
    }
    // The keys in this file supply DEMO_ADMIN_ID and DEMO_ADMIN_PWD for sign-in, and PGHOST,
    // PGPORT, PGUSER and PGDATABASE for sql.
    QFile lbFile(state + u"/localbase.env"_s);
    if (!lbFile.open(QIODevice::ReadOnly)) {
        *why = u"cannot read "_s + lbFile.fileName();
        return false;
    }
    m_localbase = EnvConfig::parse(QString::fromUtf8(lbFile.readAll()));

    EnvConfig::instance().load(envFile);
    m_url = EnvConfig::instance().value(u"SUPABASE_URL"_s);
    m_anonKey = EnvConfig::instance().value(u"SUPABASE_ANON_KEY"_s);
    SupabaseClient::instance().initialize(m_url, m_anonKey);

    QJsonValue answer;
    // waitFor blocks until the RPC coroutine finishes; a throw from it, such as an unreachable
    // server, becomes a false result carrying its reason.
    try {
        answer = QCoro::waitFor(SupabaseClient::instance().rpc(
            u"admin_login"_s, QJsonObject{{u"p_admin_id"_s, m_localbase.value(u"DEMO_ADMIN_ID"_s)},
                                          {u"p_admin_pwd"_s, m_localbase.value(u"DEMO_ADMIN_PWD"_s)}}));
    } catch (const std::exception &e) {
        *why = u"local backend not reachable: "_s + QString::fromUtf8(e.what());
        return false;
    }
    QVariantMap admin = answer.toObject().toVariantMap();
    if (admin.value(u"status"_s).toString() != u"ok"_s) {
        *why = u"demo sign-in failed"_s;
        return false;
    }
    // take removes the token from the map, and status is removed next, so m_admin and the stored
    // admin record hold only the admin's own fields.
    m_token = admin.take(u"token"_s).toString();
    admin.remove(u"status"_s);
    m_admin = admin;
    m_adminId = admin.value(u"id"_s).toString();
    SupabaseClient::instance().setSessionToken(m_token);

    // The box is opened with the key from LOCAL_STORE_KEY before rememberAdmin writes the admin
    // record into it.
    LocalStore::instance().openBox(u"secure"_s,
                                   parseStoreKey(EnvConfig::instance().value(u"LOCAL_STORE_KEY"_s)));
    rememberAdmin();
    return true;
}

QString CompanyBackend::sql(const QString &statement) const
{
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *key : {"PGHOST", "PGPORT", "PGUSER", "PGDATABASE"})
        env.insert(QString::fromLatin1(key), m_localbase.value(QString::fromLatin1(key)));
    psql.setProcessEnvironment(env);
    // -X skips the psqlrc file, -q silences notices, and -A -t print bare unaligned tuples, one
    // row per line with columns joined by '|'; ON_ERROR_STOP makes a failing statement exit
    // non-zero.
    psql.start(u"psql"_s, {u"-X"_s, u"-q"_s, u"-A"_s, u"-t"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-c"_s, statement});
    psql.waitForFinished(30000);
    // A failure aborts the whole test run here, so callers never receive an error value.
    if (psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
        qFatal("psql failed: %s", psql.readAllStandardError().constData());
    // trimmed drops the trailing newline, so an "insert … returning id" that creates row 42 gives
    // exactly "42".
    return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
}

QString CompanyBackend::insertRow(const QString &date, const QString &content) const
{
    // Test-made values only; quotes doubled all the same.
    auto quote = [](const QString &v) -> QString { return u"'"_s + QString(v).replace(u"'"_s, u"''"_s) + u"'"_s; };
    return sql(u"insert into public.holidays (date, content) values (%1, %2) returning id"_s.arg(
        quote(date), quote(content)));
}

void CompanyBackend::clearHolidays() const
{
    sql(u"delete from public.holidays"_s);
}

void CompanyBackend::breakConnection()
{
    // Port 0 lets the system choose a free port, and closing the server right away leaves a URL
    // with no listener behind it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    SupabaseClient::instance().initialize(u"http://127.0.0.1:%1"_s.arg(port), m_anonKey);
    // Set again after initialize so the client carries the token from setUp.
    SupabaseClient::instance().setSessionToken(m_token);
}

void CompanyBackend::restoreConnection()
{
    SupabaseClient::instance().initialize(m_url, m_anonKey);
    SupabaseClient::instance().setSessionToken(m_token);
}

void CompanyBackend::forgetAdmin()
{
    // Removing the stored admin lets tests check how writes behave without it; rememberAdmin puts
    // back the map saved in setUp.
    LocalStore::instance().box(u"secure"_s)->remove(u"admin"_s);
}

void CompanyBackend::rememberAdmin()
{
    LocalStore::instance().box(u"secure"_s)->put(u"admin"_s, m_admin);
}
