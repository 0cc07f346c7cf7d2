/*
 * Connects tests to a local backend: setUp reads the cluster settings from
 * LOCALBASE_STATE/localbase.env and the program's configuration from SOLMARU_TEST_ENV, points the
 * program's client at the backend, signs in the demo administrator and stores that session in the
 * encrypted "secure" box. The SQL helpers run psql as a child process, taking its connection
 * settings from the map setUp filled, so setUp has to succeed before any of them is used. Names of
 * tables and columns pass through identifier, and values go in as psql variables. breakConnection
 * and restoreConnection re-point the singleton client while keeping the token.
 */
#include "backend_fixture.h"

#include "backend/supabase_client.h"
#include "config/env_config.h"
#include "session/session.h"
#include "store/local_store.h"
#include "store/store_key.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace {

// Table and column names come from the tests themselves; anything else is a mistake.
QString identifier(const QString &name)
{
    // One lowercase letter or underscore followed by lowercase letters, digits or underscores;
    // anything else ends the whole test run through qFatal.
    static const QRegularExpression plain(u"^[a-z_][a-z0-9_]*$"_s);
    if (!plain.match(name).hasMatch())
        qFatal("not a plain SQL name: %s", qPrintable(name));
    return name;
}

// waitFor never returns when the awaited task throws: the failure is caught here.
// (Braced lists stay out of the coroutine body: g++ 12 rejects them there.)
QJsonObject credentials(const QString &adminId, const QString &password)
{
    return QJsonObject{{u"p_admin_id"_s, adminId}, {u"p_admin_pwd"_s, password}};
}

QCoro::Task<QVariantMap> signIn(QString adminId, QString password)
{
    QVariantMap result;
    const QJsonObject args = credentials(adminId, password);
    // An exception from rpc is turned into status "unreachable" with its message, so setUp can
    // tell an unreachable backend apart from a refused sign-in.
    try {
        const QString function = u"admin_login"_s;
        const QJsonValue answer = co_await SupabaseClient::instance().rpc(function, args);
        result = answer.toObject().toVariantMap();
    } catch (const std::exception &e) {
        result.insert(u"status"_s, u"unreachable"_s);
        result.insert(u"error"_s, QString::fromUtf8(e.what()));
    }
    co_return result;
}

} // namespace

bool BackendFixture::isConfigured()
{
    return !qEnvironmentVariable("SOLMARU_TEST_ENV").isEmpty()
        && !qEnvironmentVariable("LOCALBASE_STATE").isEmpty();
}

bool BackendFixture::setUp(QString *why)
{
    if (!isConfigured()) {
        *why = u"SOLMARU_TEST_ENV or LOCALBASE_STATE not set: no local backend"_s;
        return false;
    }
    QFile localbaseEnv(qEnvironmentVariable("LOCALBASE_STATE") + u"/localbase.env"_s);
    if (!localbaseEnv.open(QIODevice::ReadOnly)) {
        *why = u"cannot read "_s + localbaseEnv.fileName();
        return false;
    }
    m_localbase = EnvConfig::parse(QString::fromUtf8(localbaseEnv.readAll()));
    EnvConfig::instance().load(qEnvironmentVariable("SOLMARU_TEST_ENV"));
    m_url = EnvConfig::instance().value(u"SUPABASE_URL"_s);
    m_anonKey = EnvConfig::instance().value(u"SUPABASE_ANON_KEY"_s);
    m_token.clear();
    // Points the client at the configured address with an empty token, so the sign-in is sent
    // without a session.
    restoreConnection();

    QVariantMap admin = QCoro::waitFor(
        signIn(m_localbase.value(u"DEMO_ADMIN_ID"_s), m_localbase.value(u"DEMO_ADMIN_PWD"_s)));
    // take removes "status" and then "token" from the answer, so what is left is the admin record
    // that Session stores.
    const QString status = admin.take(u"status"_s).toString();
    if (status != u"ok"_s) {
        *why = status == u"unreachable"_s
            ? u"local backend not reachable: "_s + admin.value(u"error"_s).toString()
            : u"the demo administrator could not sign in"_s;
        return false;
    }
    m_token = admin.take(u"token"_s).toString();
    m_admin = Session::adminRecordFrom(QJsonObject::fromVariantMap(admin));
    m_adminId = admin.value(u"id"_s).toString();
    // Called again now that m_token is set, so later requests carry the session.
    restoreConnection();

    LocalStore::instance().openBox(
        u"secure"_s, parseStoreKey(EnvConfig::instance().value(u"LOCAL_STORE_KEY"_s)));
    rememberAdmin();
    return true;
}

QString BackendFixture::sql(const QString &statement, const QStringList &values) const
{
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : {u"PGHOST"_s, u"PGPORT"_s, u"PGUSER"_s, u"PGDATABASE"_s})
        env.insert(key, m_localbase.value(key));
    psql.setProcessEnvironment(env);
    // -X skips the user's psqlrc, -A and -t give unaligned output with no headers or footers, -q
    // keeps it quiet, and ON_ERROR_STOP makes the first failing statement end psql with a non-zero
    // code.
    QStringList args{u"-X"_s, u"-A"_s, u"-t"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s};
    for (qsizetype i = 0; i < values.size(); ++i)
        args << u"-v"_s << u"v%1=%2"_s.arg(i + 1).arg(values.at(i));
    psql.start(u"psql"_s, args);
    // The statement goes in on standard input, and closing the write channel ends psql's input so
    // it runs the statement and exits.
    psql.write(statement.toUtf8() + '\n');
    psql.closeWriteChannel();
    // Any timeout, crash or error code aborts the whole run, printing psql's standard error.
    if (!psql.waitForFinished(30000) || psql.exitStatus() != QProcess::NormalExit
        || psql.exitCode() != 0)
        qFatal("psql failed: %s", psql.readAllStandardError().constData());
    return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
}

QList<QStringList> BackendFixture::rows(const QString &query, const QStringList &values) const
{
    // Unit separators keep the fields apart whatever the texts hold.
    const QString out = sql(u"\\pset fieldsep '\\037'\n"_s + query, values);
    QList<QStringList> result;
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts))
        result.append(line.split(QChar(0x1f)));
    return result;
}

QString BackendFixture::insertRow(const QString &table,
                                  const QList<std::pair<QString, QString>> &columns) const
{
    // psql variables cannot carry a null, so a null value becomes a literal null.
    QStringList names;
    QStringList values;
    QStringList placeholders;
    // Placeholders are numbered by how many values have been kept so far: (name "a"), (note null),
    // (price "3") give ":'v1', null, :'v2'" with the values ["a", "3"].
    for (const auto &[column, value] : columns) {
        names << identifier(column);
        if (value.isNull()) {
            placeholders << u"null"_s;
        } else {
            values << value;
            placeholders << u":'v%1'"_s.arg(values.size());
        }
    }
    // "returning id" makes psql print only the new id, which sql returns trimmed.
    return sql(u"insert into public.%1 (%2) values (%3) returning id;"_s.arg(
                   identifier(table), names.join(u", "_s), placeholders.join(u", "_s)),
               values);
}

namespace {

// Orders keep copies of their products, and the database refuses to delete a product an order
// uses. A test that empties the catalogue puts the same rows back (same ids) at its end, so the
// guard is passed over for the fixture's own deletes of that table.
QString deleteAll(const QString &table)
{
    const QString guard = table == u"products"_s ? u"alter table public.products disable trigger keep_ordered_products;"_s
                                                 : QString();
    const QString unguard = table == u"products"_s ? u"alter table public.products enable trigger keep_ordered_products;"_s
                                                   : QString();
    return guard + u" delete from public.%1; "_s.arg(table) + unguard;
}

} // namespace

void BackendFixture::clearTable(const QString &table) const
{
    sql(deleteAll(identifier(table)));
}

void BackendFixture::saveTable(const QString &table) const
{
    // "if not exists" keeps a copy that a failed earlier run left behind, rather than overwriting
    // it with the rows that run had changed.
    sql(u"create schema if not exists test_saved;"
        " create table if not exists test_saved.%1 as table public.%1;"_s.arg(identifier(table)));
}

void BackendFixture::restoreTable(const QString &table) const
{
    // "overriding system value" puts the saved ids back even into identity columns, and dropping
    // the copy lets the next saveTable take a fresh one.
    sql(deleteAll(identifier(table))
        + u" insert into public.%1 overriding system value select * from test_saved.%1;"
          " drop table test_saved.%1;"_s.arg(identifier(table)));
}

void BackendFixture::breakConnection()
{
    // Listening on port 0 has the system choose a free port; closing it at once leaves a port that
    // nothing is listening on.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    SupabaseClient::instance().initialize(u"http://127.0.0.1:%1"_s.arg(port), m_anonKey);
    // The token is kept, so requests differ only in failing to connect.
    SupabaseClient::instance().setSessionToken(m_token);
}

void BackendFixture::restoreConnection()
{
    SupabaseClient::instance().initialize(m_url, m_anonKey);
    SupabaseClient::instance().setSessionToken(m_token);
}

void BackendFixture::forgetAdmin()
{
    // Only the record: the client keeps its token, so the missing record is what fails.
    LocalStore::instance().box(Session::secureBoxName())->remove(Session::adminKey());
}

void BackendFixture::rememberAdmin()
{
    // Stores the record and token kept from setUp, which also reach the secure box that setUp
    // opened.
    Session::instance().store(m_admin, m_token);
}
