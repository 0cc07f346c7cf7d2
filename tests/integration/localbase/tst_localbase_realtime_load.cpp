// The realtime websocket under load: a 5,000-row statement with prompt and stalled subscribers,
// more changes than a connection may hold, a row too large to send, many channels on other tables,
// and the per-address socket limit.
#include "realtime_test_client.h"

#include <QtTest>

using namespace rttest;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class TestLocalbaseRealtimeLoad : public QObject {
    Q_OBJECT

    LocalbaseFixture lb;
    int port = 0;

    std::unique_ptr<RtClient> client(const QString &vsn, int receiveBuffer = 0)
    {
        return std::make_unique<RtClient>(port, lb.get("ANON_KEY"), vsn.toStdString(), receiveBuffer);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        if (!lb.load(&why))
            QFAIL(qPrintable(why));
        port = std::stoi(lb.get("LOCALBASE_URL").substr(lb.get("LOCALBASE_URL").rfind(':') + 1));
        QVERIFY(!lb.adminToken().empty());
    }
    void cleanupTestCase()
    {
        if (lb.get("LOCALBASE_URL").empty())
            return;
        lb.db().exec("delete from public.restocks where type = 'rttest'");
        lb.db().exec("delete from public.notices where title like 'rttest%'");
    }

    // One statement that changes 5,000 rows reaches every subscriber that reads, however the
    // frames are paced; one that stops reading is cut off cleanly once its writes have not moved
    // for a while. Meanwhile REST answers within a second, the server stays up and its memory
    // stays bounded.
    void bulkStatementPromptAndStalledSubscribers()
    {
        constexpr int kRows = 5000;
        const std::string pid = lb.get("LOCALBASE_PID");
        const long before = residentKiB(pid);
        auto stalled = client(QStringLiteral("2.0.0"), 4096);
        auto prompt = client(QStringLiteral("2.0.0"));
        auto prompt1 = client(QStringLiteral("1.0.0"));
        for (auto *c : {stalled.get(), prompt.get(), prompt1.get()})
            QVERIFY(c->join(QStringLiteral("realtime:restocks"), {binding("INSERT", "restocks")}, lb.adminToken()));
        lb.db().exec("insert into public.restocks (type, name, category) "
                     "select 'rttest', 'bulk ' || g, repeat('c', 200) from generate_series(1, $1::int) g",
                     {std::to_string(kRows)});
        httplib::Client other(lb.get("LOCALBASE_URL"));
        other.set_read_timeout(5);
        qint64 slowest = 0;
        QSet<qint64> ids, ids1;
        QElapsedTimer t;
        t.start();
        while ((ids.size() < kRows || ids1.size() < kRows) && t.elapsed() < 30000) {
            for (auto [c, set] : {std::pair{prompt.get(), &ids}, std::pair{prompt1.get(), &ids1}})
                for (int i = 0; i < 200; ++i) {
                    const auto m = c->change(i == 0 ? 100ms : 0ms);
                    if (!m)
                        break;
                    set->insert(m->payload.value(u"data").toObject().value(u"record").toObject().value(u"id").toInteger());
                }
            QElapsedTimer rest;
            rest.start();
            const auto r = other.Get("/rest/v1/holidays?select=id&limit=1", lb.bearerHeaders(lb.adminToken()));
            slowest = std::max(slowest, rest.elapsed());
            QVERIFY(r);
            QCOMPARE(r->status, 200);
        }
        QCOMPARE(ids.size(), kRows);
        QCOMPARE(ids1.size(), kRows);
        QVERIFY2(slowest <= 1000, qPrintable(QStringLiteral("REST took %1 ms").arg(slowest)));
        // The stalled one is closed once its writes have not moved for six seconds; what it finds
        // in its buffers then is less than everything.
        QTest::qWait(static_cast<int>(std::max<qint64>(0, 9000 - t.elapsed())));
        const int stalledGot = stalled->drainUntilClosed(3s);
        QVERIFY2(stalledGot >= 0, "the stalled subscriber is still connected");
        QVERIFY(stalledGot < kRows);
        QVERIFY(prompt->alive());
        const long grown = residentKiB(pid) - before;
        if (before > 0)
            QVERIFY2(grown < 256 * 1024, qPrintable(QStringLiteral("localbase grew by %1 KiB").arg(grown)));
        lb.db().exec("delete from public.restocks where type = 'rttest'");
    }

    // More changes than one connection may hold wait for a subscriber that is not reading: it is
    // told to read again for every channel and the connection is closed, instead of being
    // dropped without a word.
    void tooManyChangesAreTold()
    {
        auto c = client(QStringLiteral("2.0.0"), 4096);
        QVERIFY(c->join(QStringLiteral("realtime:flood"), {binding("INSERT", "restocks")}, lb.adminToken()));
        QVERIFY(c->join(QStringLiteral("realtime:other"), {binding("*", "restocks")}, lb.adminToken()));
        // Not read meanwhile: a few hundred of these rows fill every buffer on the way.
        lb.db().exec("insert into public.restocks (type, name, category) "
                     "select 'rttest', 'flood', repeat('c', 1000) from generate_series(1, 22000)");
        QVERIFY(c->told(QStringLiteral("realtime:flood"), 10s));
        QVERIFY(c->told(QStringLiteral("realtime:other"), 5s));
        QVERIFY(c->drainUntilClosed(5s) >= 0);
        lb.db().exec("delete from public.restocks where type = 'rttest'");
    }

    // A row too large for one message (a notice of 4.5 MiB of text): each channel that would
    // get it is told to read again; nobody is disconnected, and later changes arrive as before.
    void oversizedRowTellsTheChannelToReadAgain()
    {
        auto a = client(QStringLiteral("2.0.0"));
        auto b = client(QStringLiteral("1.0.0"));
        for (auto *c : {a.get(), b.get()})
            QVERIFY(c->join(QStringLiteral("realtime:notices"), {binding("*", "notices")}, lb.adminToken()));
        lb.db().exec("insert into public.notices (title, content) values ('rttest big', repeat('x', 4718592))");
        for (auto *c : {a.get(), b.get()}) {
            QVERIFY(c->told(QStringLiteral("realtime:notices"), 10s));
            QVERIFY(c->alive());
            QVERIFY(c->join(QStringLiteral("realtime:notices"), {binding("*", "notices")}, lb.adminToken()));
        }
        lb.db().exec("insert into public.notices (title) values ('rttest small')");
        for (auto *c : {a.get(), b.get()}) {
            const auto m = c->next(5s, [](const Message &m) {
                return m.event == u"postgres_changes"
                    && m.payload.value(u"data").toObject().value(u"record").toObject().value(u"title").toString() == u"rttest small";
            });
            QVERIFY(m);
        }
        lb.db().exec("delete from public.notices where title like 'rttest%'");
    }

    // Channels on other tables cost a change nothing: 40 connections with 100 channels each on
    // other tables, then a 200-row insert; /health answers within a second all along and the
    // subscriber of the table gets every row.
    void changesVisitOnlyChannelsOfTheirTable()
    {
        std::vector<std::unique_ptr<RtClient>> crowd;
        for (int i = 0; i < 40; ++i) {
            crowd.push_back(std::make_unique<RtClient>(port, lb.get("ANON_KEY"), "2.0.0", 0, "127.0.0.2"));
            QVERIFY(crowd.back()->connected());
            for (int ch = 0; ch < 100; ++ch) {
                const QString ref = crowd.back()->nextRef();
                crowd.back()->send(ref, ref, QStringLiteral("realtime:c%1").arg(ch), QStringLiteral("phx_join"),
                                   QJsonObject{{QStringLiteral("config"),
                                                QJsonObject{{QStringLiteral("postgres_changes"),
                                                             QJsonArray{binding("*", ch % 2 ? "faqs" : "holidays")}}}}});
            }
        }
        for (auto &c : crowd)
            QVERIFY(c->reply(QStringLiteral("100"), 20s));
        auto subscriber = client(QStringLiteral("2.0.0"));
        QVERIFY(subscriber->join(QStringLiteral("realtime:restocks"), {binding("INSERT", "restocks")}, lb.adminToken()));
        lb.db().exec("insert into public.restocks (type, name) select 'rttest', 'fan' from generate_series(1, 200)");
        httplib::Client other(lb.get("LOCALBASE_URL"));
        other.set_read_timeout(5);
        qint64 slowest = 0;
        int got = 0;
        QElapsedTimer t;
        t.start();
        while (got < 200 && t.elapsed() < 15000) {
            QElapsedTimer h;
            h.start();
            const auto r = other.Get("/health");
            slowest = std::max(slowest, h.elapsed());
            QVERIFY(r);
            while (subscriber->change(got < 200 ? 20ms : 0ms))
                ++got;
        }
        QCOMPARE(got, 200);
        QVERIFY2(slowest <= 1000, qPrintable(QStringLiteral("/health took %1 ms").arg(slowest)));
        lb.db().exec("delete from public.restocks where type = 'rttest'");
    }

    // One address holds at most 250 websockets; another address is still served.
    void socketsPerClientAreCapped()
    {
        std::vector<std::unique_ptr<RtClient>> mine;
        for (int i = 0; i < 250; ++i) {
            mine.push_back(std::make_unique<RtClient>(port, lb.get("ANON_KEY"), "2.0.0", 0, "127.0.0.3"));
            QVERIFY2(mine.back()->connected(), qPrintable(QString::number(i)));
        }
        RtClient over(port, lb.get("ANON_KEY"), "2.0.0", 0, "127.0.0.3");
        QVERIFY(!over.connected());
        auto other = client(QStringLiteral("2.0.0"));
        QVERIFY(other->connected());
        QVERIFY(other->alive());
        mine.clear();
        // Closed sockets are counted out again.
        std::optional<RtClient> again;
        for (int i = 0; i < 50; ++i) {
            again.emplace(port, lb.get("ANON_KEY"), "2.0.0", 0, "127.0.0.3");
            if (again->connected())
                break;
            QTest::qWait(100);
        }
        QVERIFY(again->connected());
    }
};

QTEST_GUILESS_MAIN(TestLocalbaseRealtimeLoad)
#include "tst_localbase_realtime_load.moc"
