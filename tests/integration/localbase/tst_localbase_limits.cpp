// localbase under hostile or unlucky conditions: NUL bytes, locks held by others, a database that
// dropped its connections, HTTP framing tricks, slow and flooding clients.
#include "localbase_fixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestLocalbaseLimits : public QObject {
    Q_OBJECT

    httplib::Headers auth() { return lb.bearerHeaders(lb.adminToken()); }
    long count(const std::string &sql, const localbase::Params &params = {})
    {
        return std::stol(lb.db().exec(sql, params).value(0, 0));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        if (!lb.load(&why))
            QSKIP(qPrintable(why));
    }
    void init()
    {
        if (!lb.get("LOCALBASE_URL").empty())
            lb.db().exec("delete from public.holidays where content like 'lblimits:%'");
    }
    void cleanupTestCase() { init(); }

    // A NUL byte would cut a bound value short ("abc%00tail" matching "abc"): refused instead.
    void nulIsRefused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::newRow("filter value, deletion") << u"DELETE"_s << u"/rest/v1/holidays?content=eq.lblimits:abc%00tail"_s << QString();
        QTest::newRow("filter value, read") << u"GET"_s << u"/rest/v1/holidays?content=eq.lblimits:abc%00tail"_s << QString();
        QTest::newRow("filter value, change") << u"PATCH"_s << u"/rest/v1/holidays?content=eq.lblimits:abc%00tail"_s
                                             << uR"({"date":null})"_s;
        QTest::newRow("column name") << u"DELETE"_s << u"/rest/v1/holidays?content%00x=eq.lblimits:abc"_s << QString();
        QTest::newRow("JSON key in a filter") << u"GET"_s << u"/rest/v1/suppliers?biz->>no%00x=eq.1"_s << QString();
        QTest::newRow("table name") << u"GET"_s << u"/rest/v1/holidays%00x"_s << QString();
        QTest::newRow("function name") << u"POST"_s << u"/rest/v1/rpc/admin_login%00x"_s << u"{}"_s;
        QTest::newRow("bucket") << u"POST"_s << u"/storage/v1/object/solmaru%00evil/notices/a.txt"_s << u"x"_s;
        QTest::newRow("object path") << u"POST"_s << u"/storage/v1/object/solmaru/notices/a%00.txt"_s << u"x"_s;
        QTest::newRow("public download") << u"GET"_s << u"/storage/v1/object/public/solmaru%00evil/notices/a.txt"_s << QString();
    }
    void nulIsRefused()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        lb.db().exec("insert into public.holidays (date, content) values ('2099-03-03', 'lblimits:abc')");
        const long objects = count("select count(*) from storage.objects");
        const std::string p = path.toStdString();
        httplib::Result r = method == u"GET"_s ? lb.http().Get(p, auth())
            : method == u"POST"_s ? lb.http().Post(p, auth(), body.toStdString(), "application/json")
            : method == u"PATCH"_s ? lb.http().Patch(p, auth(), body.toStdString(), "application/json")
                                   : lb.http().Delete(p, auth());
        QVERIFY(r);
        QCOMPARE(r->status, 400);
        QCOMPARE(count("select count(*) from public.holidays where content = 'lblimits:abc' and date is not null"), 1L);
        QCOMPARE(count("select count(*) from storage.objects"), objects);
    }

    // A request that waits on a lock held elsewhere is answered 503 within the lock time limit
    // instead of holding a worker for as long as the lock is held.
    void heldLockIsAnsweredInTime()
    {
        lb.db().exec("begin");
        lb.db().exec("lock table public.holidays in access exclusive mode");
        QElapsedTimer t;
        t.start();
        auto r = lb.http().Get("/rest/v1/holidays?select=id&limit=1", auth());
        const qint64 waited = t.elapsed();
        lb.db().exec("rollback");
        QVERIFY(r);
        QCOMPARE(r->status, 503);
        QCOMPARE(LocalbaseFixture::json(r).object().value(u"code"_s).toString(), u"55P03"_s);
        QVERIFY2(waited < 15000, qPrintable(u"answered after %1 ms"_s.arg(waited)));
        auto after = lb.http().Get("/rest/v1/holidays?select=id&limit=1", auth());
        QVERIFY(after);
        QCOMPARE(after->status, 200);
    }

    // Pooled connections the database closed (as on a restart) are replaced before use: no request
    // fails for them.
    void droppedConnectionsAreReplaced()
    {
        auto warm = lb.http().Get("/rest/v1/holidays?select=id&limit=1", auth());
        QVERIFY(warm);
        QCOMPARE(warm->status, 200);
        QVERIFY(count("select count(pg_terminate_backend(pid)) from pg_stat_activity "
                      "where application_name = 'localbase'") > 0);
        for (int i = 0; i < 30; ++i) {
            auto r = lb.http().Get("/rest/v1/holidays?select=id&limit=1", auth());
            QVERIFY(r);
            QCOMPARE(r->status, 200);
        }
    }

private:
    LocalbaseFixture lb;
};

QTEST_GUILESS_MAIN(TestLocalbaseLimits)
#include "tst_localbase_limits.moc"
