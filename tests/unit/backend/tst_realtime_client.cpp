#include "realtime_stand_in.h"

#include "backend/realtime_client.h"
#include "backend/supabase_client.h"

#include <QJsonArray>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QString kTable = u"suppliers"_s;
// Topic the join, leave and token frames must carry: the realtime prefix, the public schema, then
// the table.
const QString kTopic = u"realtime:public:suppliers"_s;
} // namespace

// The realtime client against a stand-in of the service, with short intervals injected.
class TestRealtimeClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test slot, so no connection, channel or timer outlives a test.
    void init();
    void cleanup();
    void joinsOnlyOnceSignedIn();
    void heartbeatIsSentAndAnswered();
    void unansweredHeartbeatReconnects();
    void tokenRefreshReachesJoinedChannels();
    void changesReachWatchers_data();
    void changesReachWatchers();
    void reconnectBacksOffThenReadsAgain();
    void signOutDisconnects();
    void missingServiceIsQuiet();
    void refusedJoinStaysQuiet();
    void lastWatcherGoneLeaves();
    void channelErrorJoinsAgainWithBackoff_data();
    void channelErrorJoinsAgainWithBackoff();

private:
    // Signs in and blocks until the watched table is joined, so call it after watchTable.
    void start(const QString &token = u"token-1"_s);
    // Both pointers may be null; the callbacks then drop what they receive.
    QObject *watchTable(QList<RealtimeChange> *changes = nullptr, int *resyncs = nullptr);

    std::unique_ptr<RealtimeStandIn> m_server;
    std::unique_ptr<SupabaseClient> m_backend;
    std::unique_ptr<RealtimeClient> m_client;
    // Context for every watcher; destroying it ends the watch, which lastWatcherGoneLeaves uses to
    // trigger a leave.
    std::unique_ptr<QObject> m_context;
};

void TestRealtimeClient::init()
{
    m_server = std::make_unique<RealtimeStandIn>();
    // Listens on a port of its own before the backend is given its address.
    QVERIFY(m_server->listen());
    m_backend = std::make_unique<SupabaseClient>();
    // The anon key set here must reach the service as the apikey query item of the connection.
    m_backend->initialize(m_server->backendUrl(), u"anon-key"_s);
    m_client = std::make_unique<RealtimeClient>(m_backend.get());
    // Reconnect delays in milliseconds; reconnectBacksOffThenReadsAgain shows that once the list
    // runs out the last one repeats.
    m_client->setBackoff({30, 60, 90, 120});
    m_context = std::make_unique<QObject>();
}

void TestRealtimeClient::cleanup()
{
    m_context.reset();
    m_client.reset();
    m_backend.reset();
    m_server.reset();
}

void TestRealtimeClient::start(const QString &token)
{
    m_backend->setSessionToken(token);
    QTRY_VERIFY(m_client->isJoined(kTable));
}

QObject *TestRealtimeClient::watchTable(QList<RealtimeChange> *changes, int *resyncs)
{
    // watch takes the table, a context whose destruction ends the watch, a callback for each
    // change and one called when the watcher should read the table again.
    m_client->watch(
        kTable, m_context.get(),
        [changes](const RealtimeChange &change) {
            if (changes)
                changes->append(change);
        },
        [resyncs] {
            if (resyncs)
                ++*resyncs;
        });
    return m_context.get();
}

void TestRealtimeClient::joinsOnlyOnceSignedIn()
{
    watchTable();
    // Gives the client time to connect on its own, so a count of zero shows that it waits for a
    // session.
    QTest::qWait(100);
    QCOMPARE(m_server->acceptedTotal(), 0);

    start(u"token-1"_s);
    const QUrlQuery query(m_server->requestQueries.value(0));
    QCOMPARE(query.queryItemValue(u"vsn"_s), u"2.0.0"_s);
    QCOMPARE(query.queryItemValue(u"apikey"_s), u"anon-key"_s);

    const QList<QJsonArray> joins = m_server->framesWith(u"phx_join"_s);
    QCOMPARE(joins.size(), 1);
    const QJsonArray join = joins.first();
    // Frames are arrays of join_ref, ref, topic, event and payload in that order; on a join the
    // first two are the same.
    QCOMPARE(join.at(0).toString(), join.at(1).toString()); // join_ref is the join's ref
    QCOMPARE(join.at(2).toString(), kTopic);
    const QJsonObject payload = join.at(4).toObject();
    QCOMPARE(payload.value(u"access_token"_s).toString(), u"token-1"_s);
    // The join asks for exactly one change filter: every event of this table in the public schema.
    const QJsonArray changes =
        payload.value(u"config"_s).toObject().value(u"postgres_changes"_s).toArray();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).toObject().value(u"table"_s).toString(), kTable);
    QCOMPARE(changes.at(0).toObject().value(u"schema"_s).toString(), u"public"_s);
    QCOMPARE(changes.at(0).toObject().value(u"event"_s).toString(), u"*"_s);
}

void TestRealtimeClient::heartbeatIsSentAndAnswered()
{
    // A 40 ms interval lets three beats pass well within the wait time of QTRY_VERIFY.
    m_client->setHeartbeatInterval(40);
    watchTable();
    start();
    QTRY_VERIFY(m_server->framesWith(u"heartbeat"_s).size() >= 3);
    const QJsonArray beat = m_server->framesWith(u"heartbeat"_s).first();
    // Heartbeats go to the phoenix topic and carry a null join_ref, since they belong to no
    // channel.
    QCOMPARE(beat.at(2).toString(), u"phoenix"_s);
    QVERIFY(beat.at(0).isNull());
    QCOMPARE(m_server->acceptedTotal(), 1); // answered beats keep the one connection
}

void TestRealtimeClient::unansweredHeartbeatReconnects()
{
    m_client->setHeartbeatInterval(40);
    // With no replies, a missed reply must end in a new connection, seen as a second accepted one.
    m_server->answerHeartbeats = false;
    watchTable();
    start();
    QTRY_VERIFY(m_server->acceptedTotal() >= 2);
}

void TestRealtimeClient::tokenRefreshReachesJoinedChannels()
{
    watchTable();
    start(u"token-1"_s);
    // The join_ref of the only join, which the token update must reuse.
    const QString joinRef = m_server->framesWith(u"phx_join"_s).first().at(0).toString();

    // Changing the session token while joined must send the new token on the channel rather than
    // reconnect.
    m_backend->setSessionToken(u"token-2"_s);
    QTRY_COMPARE(m_server->framesWith(u"access_token"_s).size(), 1);
    const QJsonArray message = m_server->framesWith(u"access_token"_s).first();
    QCOMPARE(message.at(0).toString(), joinRef);
    QCOMPARE(message.at(2).toString(), kTopic);
    QCOMPARE(message.at(4).toObject().value(u"access_token"_s).toString(), u"token-2"_s);
    QCOMPARE(m_server->acceptedTotal(), 1); // no reconnect for a new token
}

void TestRealtimeClient::changesReachWatchers_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QVariantMap>("oldRecord");
    QTest::addColumn<int>("expectedType");

    // For a delete the row comes only as the old record's key; id() must still give 7, so it falls
    // back to the old record.
    const QVariantMap row{{u"id"_s, 7}, {u"name"_s, u"가나상사"_s}};
    QTest::newRow("insert") << u"INSERT"_s << row << QVariantMap()
                            << int(RealtimeChange::Type::Insert);
    QTest::newRow("update") << u"UPDATE"_s << row << QVariantMap()
                            << int(RealtimeChange::Type::Update);
    QTest::newRow("delete: key only") << u"DELETE"_s << QVariantMap() << QVariantMap{{u"id"_s, 7}}
                                      << int(RealtimeChange::Type::Delete);
}

void TestRealtimeClient::changesReachWatchers()
{
    QFETCH(QString, type);
    QFETCH(QVariantMap, record);
    QFETCH(QVariantMap, oldRecord);
    QFETCH(int, expectedType);

    QList<RealtimeChange> changes;
    watchTable(&changes);
    start();
    // A change for a table nobody watches goes first; the count of exactly one shows it was
    // filtered out.
    m_server->sendChange(u"guests"_s, type, record, oldRecord); // not watched
    m_server->sendChange(kTable, type, record, oldRecord);
    QTRY_COMPARE(changes.size(), 1);
    QCOMPARE(int(changes.first().type), expectedType);
    QCOMPARE(changes.first().table, kTable);
    QCOMPARE(changes.first().id().toInt(), 7);
    // For the delete row both maps are empty, so this compares empty maps.
    QCOMPARE(changes.first().record, record);
}

void TestRealtimeClient::reconnectBacksOffThenReadsAgain()
{
    int resyncs = 0;
    watchTable(nullptr, &resyncs);
    start();
    // The first join is a start, not a recovery, so no watcher is asked to read again.
    QCOMPARE(resyncs, 0); // the first join reads nothing again

    QSignalSpy scheduled(m_client.get(), &RealtimeClient::reconnectScheduled);
    m_server->stop();
    // Six schedules need about 540 ms of delays (30+60+90+120+120+120) plus failed connects; the
    // 3000 ms limit leaves room.
    QTRY_VERIFY_WITH_TIMEOUT(scheduled.size() >= 6, 3000);
    QList<int> delays;
    for (const QList<QVariant> &args : std::as_const(scheduled))
        delays.append(args.at(0).toInt());
    QCOMPARE(delays.mid(0, 6), (QList<int>{30, 60, 90, 120, 120, 120}));
    // No read-again while the service is away: watchers are only told once a channel is back.
    QCOMPARE(resyncs, 0);

    QVERIFY(m_server->listen());
    QTRY_VERIFY(m_client->isJoined(kTable));
    QTRY_COMPARE(resyncs, 1);

    // A connection that came back starts the delays from the first one again.
    scheduled.clear();
    // Dropping the connection after a good reconnect must start the delays again from 30, not go
    // on at 120.
    m_server->dropClients();
    QTRY_VERIFY(!scheduled.isEmpty());
    QCOMPARE(scheduled.first().at(0).toInt(), 30);
    QTRY_COMPARE(resyncs, 2);
}

void TestRealtimeClient::signOutDisconnects()
{
    watchTable();
    start();
    QSignalSpy scheduled(m_client.get(), &RealtimeClient::reconnectScheduled);
    // An empty token means signed out: the client must close and not plan a reconnect.
    m_backend->setSessionToken(QString());
    QTRY_COMPARE(m_server->connectionCount(), 0);
    QVERIFY(!m_client->isConnected());
    // Waits long enough for a 30 ms reconnect to have happened, so the counts below show there was
    // none.
    QTest::qWait(200);
    QCOMPARE(m_server->acceptedTotal(), 1);
    QCOMPARE(scheduled.size(), 0);
}

void TestRealtimeClient::missingServiceIsQuiet()
{
    // Any warning fails this test: a service that isn't there must be retried without logging
    // warnings.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    m_server->stop();
    QSignalSpy scheduled(m_client.get(), &RealtimeClient::reconnectScheduled);
    watchTable();
    m_backend->setSessionToken(u"token-1"_s);
    // At least two schedules show the client keeps retrying with no service.
    QTRY_VERIFY(scheduled.size() >= 2);
    QVERIFY(!m_client->isConnected());
}

void TestRealtimeClient::refusedJoinStaysQuiet()
{
    int resyncs = 0;
    m_server->acceptedToken = u"other"_s;
    watchTable(nullptr, &resyncs);
    m_backend->setSessionToken(u"token-1"_s);
    QTRY_COMPARE(m_server->framesWith(u"phx_join"_s).size(), 1);
    QTest::qWait(100);
    QVERIFY(!m_client->isJoined(kTable));
    // A refused join keeps the connection; only the channel stays unjoined, and nothing is read
    // again.
    QVERIFY(m_client->isConnected());
    QCOMPARE(resyncs, 0);
}

void TestRealtimeClient::lastWatcherGoneLeaves()
{
    watchTable();
    start();
    const QString joinRef = m_server->framesWith(u"phx_join"_s).first().at(0).toString();
    // Destroying the only watcher's context must leave the channel with the ref it was joined
    // with.
    m_context.reset();
    QTRY_COMPARE(m_server->framesWith(u"phx_leave"_s).size(), 1);
    const QJsonArray leave = m_server->framesWith(u"phx_leave"_s).first();
    QCOMPARE(leave.at(0).toString(), joinRef);
    QCOMPARE(leave.at(2).toString(), kTopic);
    QVERIFY(!m_client->isJoined(kTable));
}

void TestRealtimeClient::channelErrorJoinsAgainWithBackoff_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<bool>("broken");

    // Builds a system event payload for the joined channel; only its status differs between rows.
    const auto system = [](const QString &status) {
        return QJsonObject{{u"status"_s, status},
                           {u"extension"_s, u"postgres_changes"_s},
                           {u"message"_s, u"changes may have been missed"_s},
                           {u"channel"_s, u"public:suppliers"_s}};
    };
    QTest::newRow("phx_error") << u"phx_error"_s << QJsonObject() << true;
    QTest::newRow("phx_close") << u"phx_close"_s << QJsonObject() << true;
    QTest::newRow("system error") << u"system"_s << system(u"error"_s) << true;
    // A system event with status ok must neither rejoin nor read again.
    QTest::newRow("system ok: nothing to do") << u"system"_s << system(u"ok"_s) << false;
}

// The service says a joined channel is gone or may have missed changes: the client joins it
// again after a delay that grows while the errors follow each other, and the watchers read
// again once it is back.
void TestRealtimeClient::channelErrorJoinsAgainWithBackoff()
{
    QFETCH(QString, event);
    QFETCH(QJsonObject, payload);
    QFETCH(bool, broken);

    // Delays of 100 and 400 ms are long enough to measure between consecutive errors.
    m_client->setBackoff({100, 400});
    int resyncs = 0;
    watchTable(nullptr, &resyncs);
    start();
    QCOMPARE(m_server->framesWith(u"phx_join"_s).size(), 1);
    if (!broken) {
        m_server->sendOnChannel(kTable, event, payload);
        // Waits past the first delay of 100 ms, so a rejoin would have shown up by now.
        QTest::qWait(300);
        QCOMPARE(m_server->framesWith(u"phx_join"_s).size(), 1);
        QVERIFY(m_client->isJoined(kTable));
        QCOMPARE(resyncs, 0);
        return;
    }
    const QList<int> delays{100, 400};
    // Two errors in a row: the first rejoin must wait at least 100 ms, the second at least 400 ms.
    for (qsizetype round = 0; round < delays.size(); ++round) {
        // Ref of the latest join, which a leave in this round must name.
        const QString joinRef = m_server->framesWith(u"phx_join"_s).last().at(0).toString();
        QElapsedTimer clock;
        clock.start();
        m_server->sendOnChannel(kTable, event, payload);
        QTRY_VERIFY(!m_client->isJoined(kTable));
        // One initial join plus one per round so far, e.g. 3 joins after the second round.
        QTRY_COMPARE(m_server->framesWith(u"phx_join"_s).size(), int(round) + 2);
        // Measured from the moment the error was sent; 5 ms of slack covers timer granularity.
        QVERIFY2(clock.elapsed() >= delays.at(round) - 5, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY(m_client->isJoined(kTable));
        // Each rejoin asks the watcher to read once again.
        QTRY_COMPARE(resyncs, int(round) + 1);
        // A channel the service may still hold is left first; one it closed is not.
        const QList<QJsonArray> leaves = m_server->framesWith(u"phx_leave"_s);
        // After a system error the old channel is left first, with its own join_ref; after
        // phx_error or phx_close no leave is sent at all.
        if (event == u"system"_s) {
            QCOMPARE(leaves.size(), int(round) + 1);
            QCOMPARE(leaves.last().at(0).toString(), joinRef);
        } else {
            QCOMPARE(leaves.size(), 0);
        }
    }
    QCOMPARE(m_server->acceptedTotal(), 1); // the connection itself stayed
}

// Builds a main that runs the test object with a core application only, no GUI.
QTEST_GUILESS_MAIN(TestRealtimeClient)
#include "tst_realtime_client.moc"
