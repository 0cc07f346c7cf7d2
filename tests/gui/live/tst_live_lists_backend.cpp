#include "partner_backend.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"
#include "screens/partner/supplier/partner_supplier_tab.h"
#include "task_wait.h"
#include "test_window.h"
#include "upgrade_gate.h"

#include "backend/realtime_client.h"
#include "backend/supabase_client.h"
#include "backend/table_query.h"
#include "config/env_config.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/record_id.h"
#include "kit/state/registry.h"

#include <QLabel>
#include <QProcess>
#include <QSet>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int listRows = 4000;

PartnerSupplierController *suppliers()
{
    return Registry::instance().find<PartnerSupplierController>();
}

QString nameOf(const QVariantMap &row)
{
    return row.value(u"search"_s).toMap().value(u"biz_name"_s).toString();
}

// A second session: psql on the backend's cluster, run without waiting for it.
std::unique_ptr<QProcess> startPsql(const QString &script)
{
    QFile file(qEnvironmentVariable("LOCALBASE_STATE") + u"/localbase.env"_s);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QMap<QString, QString> settings = EnvConfig::parse(QString::fromUtf8(file.readAll()));
    auto psql = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : {u"PGHOST"_s, u"PGPORT"_s, u"PGUSER"_s, u"PGDATABASE"_s})
        env.insert(key, settings.value(key));
    psql->setProcessEnvironment(env);
    psql->start(u"psql"_s, {u"-X"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s});
    psql->write(script.toUtf8());
    psql->closeWriteChannel();
    return psql;
}

// Inserts, renames and a few deletes, each its own transaction, a few milliseconds apart.
QString colleagueScript(int rounds)
{
    QString script;
    for (int k = 1; k <= rounds; ++k) {
        script += u"insert into public.suppliers (biz_no, status, search) values ('77%1', 'active', "
                  "jsonb_build_object('biz_name', '새 거래처 %2'));\n"_s
                      .arg(k, 8, 10, QChar(u'0'))
                      .arg(k);
        script += u"update public.suppliers set search = jsonb_set(search, '{biz_name}', "
                  "to_jsonb('바뀐 거래처 %1'::text)) where id = (select id from public.suppliers "
                  "order by random() limit 1);\n"_s.arg(k);
        if (k % 5 == 0)
            script += u"delete from public.suppliers where id = (select id from public.suppliers "
                      "order by random() limit 1);\n"_s;
        script += u"select pg_sleep(0.008);\n"_s;
    }
    return script;
}

} // namespace

// The supplier list of the real tab against the local backend, with a colleague writing through
// a second session: whatever reads ran meanwhile, the list ends as the database's rows.
class TestLiveListsBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void listEndsAsTheDatabaseAfterReadsDuringWrites();
    void lateFirstJoinReadsAgain();

private:
    // What differs between the list (controller and table) and the table in the database;
    // empty when they agree.
    QString mismatch() const;
    void openTab();

    PartnerBackend m_backend;
    std::unique_ptr<TestWindow> m_window;
    int m_pageSize = 0;
};

void TestLiveListsBackend::initTestCase()
{
    QString why;
    if (!m_backend.setUpKeepingPartners(&why))
        QFAIL(qPrintable(why));
    m_window = std::make_unique<TestWindow>(QSize(1280, 720));
    RealtimeClient::instance().setBackoff({200});
    // Many pages per read, so the writes fall between them.
    m_pageSize = TableQuery::pageSize();
    TableQuery::setPageSize(400);
}

void TestLiveListsBackend::cleanupTestCase()
{
    TableQuery::setPageSize(m_pageSize);
    Registry::instance().reset();
    m_window.reset();
    m_backend.putPartnersBack();
}

void TestLiveListsBackend::init()
{
    m_backend.restoreSession();
    m_backend.clearPartners();
    m_backend.sql(u"insert into public.suppliers (created_at, biz_no, status, search) "
                  "select now() - make_interval(secs => g), lpad(g::text, 10, '0'), 'active', "
                  "jsonb_build_object('biz_name', '거래처 ' || g) from generate_series(1, %1) g;"_s
                      .arg(listRows));
    Registry::instance().reset();
    Registry::instance().lazyPut<PartnerSupplierController>();
    m_window->clearRecords();
}

void TestLiveListsBackend::cleanup()
{
    Navigator::instance().replaceAll([] { return new QWidget; });
    Registry::instance().reset();
    // Off the channel before the next thousands of rows are written.
    QTRY_VERIFY(!RealtimeClient::instance().isJoined(u"suppliers"_s));
}

void TestLiveListsBackend::openTab()
{
    Navigator::instance().replaceAll([] { return new PartnerSupplierTab; });
    QTRY_VERIFY_WITH_TIMEOUT(!Overlay::isShowing(), 10000);
}

QString TestLiveListsBackend::mismatch() const
{
    const QList<QStringList> stored = m_backend.BackendFixture::rows(
        u"select id, search->>'biz_name' from public.suppliers order by created_at desc, id;"_s);
    QStringList storedIds;
    QHash<QString, QString> storedNames;
    for (const QStringList &row : stored) {
        storedIds.append(row.value(0));
        storedNames.insert(row.value(0), row.value(1));
    }
    const QList<QVariantMap> list = suppliers()->supplierList.value();
    QStringList ids;
    QSet<QString> seen;
    QStringList problems;
    for (const QVariantMap &row : list) {
        const QString id = recordId(row);
        if (seen.contains(id))
            problems.append(u"id twice: "_s + id);
        seen.insert(id);
        ids.append(id);
        if (!storedNames.contains(id))
            problems.append(u"not in the table: "_s + id);
        else if (storedNames.value(id) != nameOf(row))
            problems.append(u"stale name %1 for %2 (stored %3)"_s.arg(nameOf(row), id,
                                                                        storedNames.value(id)));
    }
    for (const QString &id : std::as_const(storedIds)) {
        if (!seen.contains(id))
            problems.append(u"missing: "_s + id);
    }
    if (problems.isEmpty() && ids != storedIds)
        problems.append(u"not newest first"_s);
    auto *table = m_window->host()->findChild<QTableView *>();
    auto *count = m_window->host()->findChild<QLabel *>(u"partnerSupplierCountLabel"_s);
    if (!table || !count)
        return u"no table shown"_s;
    if (table->model()->rowCount() != storedIds.size())
        problems.append(u"table rows %1, stored %2"_s.arg(table->model()->rowCount())
                            .arg(storedIds.size()));
    if (count->text() != u"총 %1건"_s.arg(storedIds.size()))
        problems.append(u"count line \"%1\", stored %2"_s.arg(count->text()).arg(storedIds.size()));
    if (problems.size() > 5)
        problems = problems.mid(0, 5) << u"... %1 in all"_s.arg(problems.size());
    return problems.join(u"; "_s);
}

void TestLiveListsBackend::listEndsAsTheDatabaseAfterReadsDuringWrites()
{
    openTab();
    QTRY_VERIFY(RealtimeClient::instance().isJoined(u"suppliers"_s));
    QCOMPARE(suppliers()->supplierList.value().size(), listRows);

    std::unique_ptr<QProcess> colleague = startPsql(colleagueScript(150));
    QVERIFY(colleague && colleague->waitForStarted());
    // "새로고침" again and again while the colleague writes.
    int reads = 0;
    while (colleague->state() != QProcess::NotRunning) {
        QVERIFY(TestGui::finish(suppliers(), suppliers()->fetchSupplierList()));
        ++reads;
    }
    QCOMPARE(colleague->exitCode(), 0);
    // At least one whole read ran while the colleague wrote (a slow build may fit only one).
    QVERIFY2(reads >= 1, qPrintable(QString::number(reads)));

    // Nothing is read again: the live changes alone bring the list to the stored rows.
    QTRY_COMPARE_WITH_TIMEOUT(mismatch(), QString(), 5000);
}

void TestLiveListsBackend::lateFirstJoinReadsAgain()
{
    const QString url = EnvConfig::instance().value(u"SUPABASE_URL"_s);
    UpgradeGate gate(url);
    QVERIFY(gate.listen());
    // The realtime service is out of reach while the list is read.
    SupabaseClient::instance().setSessionToken(QString());
    SupabaseClient::instance().initialize(gate.url(), EnvConfig::instance().value(u"SUPABASE_ANON_KEY"_s));
    SupabaseClient::instance().setSessionToken(m_backend.token());
    openTab();
    QTRY_VERIFY(gate.refused() >= 1);
    QCOMPARE(suppliers()->supplierList.value().size(), listRows);
    QVERIFY(!RealtimeClient::instance().isJoined(u"suppliers"_s));

    // A colleague's insert and rename before the first join: no change message will carry them.
    const QString added = m_backend.insert(u"suppliers"_s, supplierRow(u"8800000001"_s, u"늦은 거래처"_s));
    m_backend.sql(u"update public.suppliers set search = jsonb_set(search, '{biz_name}', "
                  "'\"새 이름\"') where biz_no = '0000000007';"_s);

    gate.refuseUpgrades = false;
    QTRY_VERIFY_WITH_TIMEOUT(RealtimeClient::instance().isJoined(u"suppliers"_s), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(mismatch(), QString(), 5000);
    bool found = false;
    for (const QVariantMap &row : suppliers()->supplierList.value())
        found = found || recordId(row) == added;
    QVERIFY(found);

    // Away from the gate before it goes.
    SupabaseClient::instance().setSessionToken(QString());
    m_backend.restoreSession();
}

QTEST_MAIN(TestLiveListsBackend)
#include "tst_live_lists_backend.moc"
