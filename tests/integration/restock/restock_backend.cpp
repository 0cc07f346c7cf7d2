#include "restock_backend.h"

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

bool RestockBackend::setUp(QString *why)
{
    const QString envFile = qEnvironmentVariable("SOLMARU_TEST_ENV");
    const QString state = qEnvironmentVariable("LOCALBASE_STATE");
    if (envFile.isEmpty() || state.isEmpty()) {
        *why = u"no local backend (SOLMARU_TEST_ENV / LOCALBASE_STATE unset)"_s;
        return false;
    }
    QFile localbaseEnv(state + u"/localbase.env"_s);
    if (!localbaseEnv.open(QIODevice::ReadOnly)) {
        *why = u"cannot read "_s + localbaseEnv.fileName();
        return false;
    }
    m_localbase = EnvConfig::parse(QString::fromUtf8(localbaseEnv.readAll()));
    EnvConfig::instance().load(envFile);
    m_url = EnvConfig::instance().value(u"SUPABASE_URL"_s);
    m_anonKey = EnvConfig::instance().value(u"SUPABASE_ANON_KEY"_s);
    restoreConnection();

    QVariantMap admin = QCoro::waitFor(SupabaseClient::instance().rpc(
                                           u"admin_login"_s,
                                           {{u"p_admin_id"_s, m_localbase.value(u"DEMO_ADMIN_ID"_s)},
                                            {u"p_admin_pwd"_s, m_localbase.value(u"DEMO_ADMIN_PWD"_s)}}))
                            .toObject()
                            .toVariantMap();
    if (admin.take(u"status"_s).toString() != u"ok"_s) {
        *why = u"the demo administrator could not sign in"_s;
        return false;
    }
    m_token = admin.take(u"token"_s).toString();
    m_admin = admin;
    m_adminId = admin.value(u"id"_s).toString();
    restoreConnection();

    LocalStore::instance().openBox(u"secure"_s,
                                   parseStoreKey(EnvConfig::instance().value(u"LOCAL_STORE_KEY"_s)));
    rememberAdmin();
    return true;
}

QString RestockBackend::sql(const QString &statement, const QStringList &values) const
{
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : {u"PGHOST"_s, u"PGPORT"_s, u"PGUSER"_s, u"PGDATABASE"_s})
        env.insert(key, m_localbase.value(key));
    psql.setProcessEnvironment(env);
    QStringList args{u"-X"_s, u"-A"_s, u"-t"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s};
    for (qsizetype i = 0; i < values.size(); ++i)
        args << u"-v"_s << u"v%1=%2"_s.arg(i + 1).arg(values.at(i));
    psql.start(u"psql"_s, args);
    psql.write(statement.toUtf8() + '\n');
    psql.closeWriteChannel();
    if (!psql.waitForFinished(30000) || psql.exitStatus() != QProcess::NormalExit
        || psql.exitCode() != 0)
        qFatal("psql failed: %s", psql.readAllStandardError().constData());
    return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
}

qint64 RestockBackend::insertRow(const QString &type, const QString &category,
                                 const QString &name, const QString &date) const
{
    // psql variables cannot carry a null, so a null value becomes a literal null.
    QStringList values;
    QStringList placeholders;
    for (const QString &value : {type, category, name, date}) {
        if (value.isNull()) {
            placeholders << u"null"_s;
        } else {
            values << value;
            placeholders << u":'v%1'"_s.arg(values.size());
        }
    }
    return sql(u"insert into public.restocks (type, category, name, date) values (%1) returning id;"_s
                   .arg(placeholders.join(u", "_s)),
               values)
        .toLongLong();
}

void RestockBackend::clearRestocks() const
{
    sql(u"delete from public.restocks;"_s);
}

void RestockBackend::saveRestocks() const
{
    // A copy left by a run that died before restoring is the real original: keep it.
    sql(u"create schema if not exists restock_test;"
        " create table if not exists restock_test.saved as table public.restocks;"_s);
}

void RestockBackend::restoreRestocks() const
{
    sql(u"delete from public.restocks;"
        " insert into public.restocks overriding system value select * from restock_test.saved;"
        " drop schema restock_test cascade;"_s);
}

QList<QVariantMap> RestockBackend::rows() const
{
    // Unit separators keep the fields apart whatever the texts hold.
    const QString out = sql(
        u"\\pset fieldsep '\\037'\n"
        "select id, type, coalesce(category, ''), coalesce(name, ''), coalesce(date, ''),"
        " coalesce(created_by::text, ''), coalesce(updated_by::text, ''),"
        " updated_at is not null from public.restocks order by id;"_s);
    QList<QVariantMap> rows;
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QChar(0x1f));
        if (f.size() != 8)
            qFatal("unexpected row: %s", qPrintable(line));
        rows.append({{u"id"_s, f[0].toLongLong()},
                     {u"type"_s, f[1]},
                     {u"category"_s, f[2]},
                     {u"name"_s, f[3]},
                     {u"date"_s, f[4]},
                     {u"created_by"_s, f[5]},
                     {u"updated_by"_s, f[6]},
                     {u"has_updated_at"_s, f[7] == u"t"_s}});
    }
    return rows;
}

void RestockBackend::breakConnection()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    SupabaseClient::instance().initialize(u"http://127.0.0.1:%1"_s.arg(port), m_anonKey);
    SupabaseClient::instance().setSessionToken(m_token);
}

void RestockBackend::restoreConnection()
{
    SupabaseClient::instance().initialize(m_url, m_anonKey);
    SupabaseClient::instance().setSessionToken(m_token);
}

void RestockBackend::forgetAdmin()
{
    LocalStore::instance().box(u"secure"_s)->remove(u"admin"_s);
}

void RestockBackend::rememberAdmin()
{
    LocalStore::instance().box(u"secure"_s)->put(u"admin"_s, m_admin);
}
