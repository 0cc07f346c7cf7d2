#include "partner_backend.h"

#include "backend/supabase_client.h"
#include "config/env_config.h"
#include "store/local_store.h"
#include "store/store_key.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

#include <QCoroTask>

using namespace Qt::StringLiterals;

bool PartnerBackend::setUp(QString *why)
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

QString PartnerBackend::lookupUrl() const
{
    return EnvConfig::instance().value(u"APICK_API_URL"_s);
}

QString PartnerBackend::sql(const QString &statement, const QStringList &values) const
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
    if (!psql.waitForFinished(30000) || psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
        qFatal("psql failed: %s", psql.readAllStandardError().constData());
    return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
}

QString PartnerBackend::insert(const QString &table, const QVariantMap &row) const
{
    const QString json = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(row)).toJson(QJsonDocument::Compact));
    // Only the columns given, so the backend's defaults fill id and created_at.
    QStringList columns;
    for (const QString &key : row.keys())
        columns << u'"' + key + u'"';
    return sql(u"insert into public.%1 (%2) select %2 from jsonb_populate_record(null::public.%1, :'v1'::jsonb)"
               " returning id;"_s.arg(table == u"guests"_s ? u"guests"_s : u"suppliers"_s, columns.join(u", "_s)),
               {json});
}

QList<QVariantMap> PartnerBackend::rows(const QString &table) const
{
    const QString out = sql(u"select coalesce(json_agg(t order by t.created_at, t.id), '[]') from public.%1 t;"_s.arg(
        table == u"guests"_s ? u"guests"_s : u"suppliers"_s));
    QList<QVariantMap> list;
    for (const QJsonValue &value : QJsonDocument::fromJson(out.toUtf8()).array())
        list.append(value.toObject().toVariantMap());
    return list;
}

QVariantMap PartnerBackend::row(const QString &table, const QString &id) const
{
    for (const QVariantMap &r : rows(table))
        if (r.value(u"id"_s).toString() == id)
            return r;
    return {};
}

void PartnerBackend::clearPartners() const
{
    sql(u"delete from public.suppliers; delete from public.guests;"_s);
}

void PartnerBackend::savePartners() const
{
    // A copy left by a run that died before restoring is the real original: keep it.
    sql(u"create schema if not exists partner_test;"
        " create table if not exists partner_test.suppliers as table public.suppliers;"
        " create table if not exists partner_test.guests as table public.guests;"_s);
}

void PartnerBackend::restorePartners() const
{
    sql(u"delete from public.suppliers; delete from public.guests;"
        " insert into public.suppliers select * from partner_test.suppliers;"
        " insert into public.guests select * from partner_test.guests;"
        " drop schema partner_test cascade;"_s);
}

void PartnerBackend::breakConnection()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    SupabaseClient::instance().initialize(u"http://127.0.0.1:%1"_s.arg(port), m_anonKey);
    SupabaseClient::instance().setSessionToken(m_token);
}

void PartnerBackend::restoreConnection()
{
    SupabaseClient::instance().initialize(m_url, m_anonKey);
    SupabaseClient::instance().setSessionToken(m_token);
}

void PartnerBackend::forgetAdmin()
{
    LocalStore::instance().box(u"secure"_s)->remove(u"admin"_s);
}

void PartnerBackend::rememberAdmin()
{
    LocalStore::instance().box(u"secure"_s)->put(u"admin"_s, m_admin);
}

QVariantMap supplierRow(const QString &bizNo, const QString &name, const QString &status)
{
    return {
        {u"biz_no"_s, bizNo},
        {u"status"_s, status},
        {u"search"_s, QVariantMap{{u"biz_name"_s, name}, {u"biz_rep"_s, u"대표"_s},
                                  {u"company_tel"_s, u"0314915000"_s}, {u"company_mobile"_s, u"01034561234"_s}}},
        {u"biz"_s, QVariantMap{{u"no"_s, bizNo}, {u"name"_s, name}, {u"rep"_s, u"대표"_s}, {u"uptae"_s, u"제조업"_s},
                               {u"jongmok"_s, u"블라인드"_s}, {u"upjong"_s, u"블라인드 제조업"_s},
                               {u"address"_s, u"경기도 안산시 단원구 성곡로 120"_s}, {u"post_code"_s, u"15588"_s},
                               {u"road_address"_s, u"경기도 안산시 단원구 성곡로 120"_s},
                               {u"detail_address"_s, u"3층"_s}, {u"tax_email"_s, u"tax@example.com"_s}}},
        {u"company"_s, QVariantMap{{u"tel"_s, u"0314915000"_s}, {u"mobile"_s, u"01034561234"_s}, {u"fax"_s, u""_s},
                                   {u"email"_s, u""_s}, {u"memo"_s, u""_s}}},
    };
}

QVariantMap guestRow(const QString &bizNo, const QString &name, const QString &status)
{
    QVariantMap row = supplierRow(bizNo, name, status);
    row.remove(u"biz_no"_s);
    QVariantMap search = row.value(u"search"_s).toMap();
    search.insert(u"biz_no"_s, bizNo);
    search.insert(u"company_manager_name"_s, u"담당"_s);
    search.insert(u"company_manager_contact"_s, u"01012345678"_s);
    row[u"search"_s] = search;
    QVariantMap company = row.value(u"company"_s).toMap();
    company.insert(u"manager_name"_s, u"담당"_s);
    company.insert(u"manager_contact"_s, u"01012345678"_s);
    row[u"company"_s] = company;
    row[u"delivery"_s] = QVariantMap{
        {u"receiver_name"_s, u"수신"_s}, {u"receiver_contact"_s, u"01066665555"_s}, {u"type"_s, u"daesin_freight"_s},
        {u"daesin_freight"_s, QVariantMap{{u"id"_s, u"b-1"_s}, {u"code"_s, u"3101"_s}, {u"branch"_s, u"경기 김포영업소"_s}}},
        {u"parcel"_s, QVariantMap{{u"post_code"_s, u""_s}, {u"road_address"_s, u""_s}, {u"detail_address"_s, u""_s}}}};
    return row;
}
