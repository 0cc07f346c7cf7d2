// Row changes over the realtime websocket: the join and its answers, delivery of inserts, updates
// and deletes, filters typed by the column, row-level security per token, refused joins and
// upgrades, leaving, replacing the token, and channels told to read again (a lost listener, an
// expired token). The load cases are in tst_localbase_realtime_load.
#include "realtime_test_client.h"

#include <QtTest>

using namespace rttest;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// The fixture `lb` is loaded once in initTestCase and shared by every test. It provides the keys,
// signed tokens and a superuser database connection.
class TestLocalbaseRealtime : public QObject {
    Q_OBJECT

    LocalbaseFixture lb;
    // The gateway's port, taken from the text after the last ':' in LOCALBASE_URL.
    int port = 0;

    std::unique_ptr<RtClient> client(const QString &vsn, int receiveBuffer = 0)
    {
        // Every client connects with the public key and the requested protocol version.
        // receiveBuffer defaults to 0 and is passed through unchanged.
        auto c = std::make_unique<RtClient>(port, lb.get("ANON_KEY"), vsn.toStdString(), receiveBuffer);
        return c;
    }

    // A supplier of ours, written as the superuser (the trigger announces it all the same).
    std::string insertSupplier(const std::string &status)
    {
        // biz_no is kMarker followed by a random uuid. Each row is then unique and removable by
        // prefix, and the id comes back as text from the first cell.
        return lb.db()
            .exec("insert into public.suppliers (biz_no, status) values ($1 || gen_random_uuid(), $2) "
                  "returning id::text",
                  {std::string(kMarker), status})
            .value(0, 0);
    }

    void removeOurRows()
    {
        // Only rows carrying the marker are removed, so other data in the table is left alone.
        lb.db().exec("delete from public.suppliers where starts_with(biz_no, $1)", {std::string(kMarker)});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        // Without a loaded fixture no test can run, so the whole suite fails here.
        if (!lb.load(&why))
            QFAIL(qPrintable(why));
        // For example, a URL ending in ":54321" gives port 54321. The URL must end with the port.
        port = std::stoi(lb.get("LOCALBASE_URL").substr(lb.get("LOCALBASE_URL").rfind(':') + 1));
        QVERIFY(!lb.adminToken().empty());
        // Leftover marked rows from an earlier run would send stray changes to the channels.
        removeOurRows();
    }
    void cleanupTestCase()
    {
        // LOCALBASE_URL is set only when the fixture loaded, so cleanup is skipped otherwise.
        if (!lb.get("LOCALBASE_URL").empty())
            removeOurRows();
    }

    void joinAnswersEveryBindingInOrder_data()
    {
        // The same join is run with both protocol versions. Per the row names, 1.0.0 frames are
        // objects and 2.0.0 frames are arrays.
        QTest::addColumn<QString>("vsn");
        QTest::newRow("1.0.0 objects") << QStringLiteral("1.0.0");
        QTest::newRow("2.0.0 arrays") << QStringLiteral("2.0.0");
    }
    void joinAnswersEveryBindingInOrder()
    {
        QFETCH(QString, vsn);
        auto c = client(vsn);
        QVERIFY(c->connected());
        // Three bindings with different events and tables, one of them filtered, so the reply's
        // order and fields can be checked item by item.
        const QJsonArray wanted{binding("INSERT", "suppliers"), binding("*", "notices", "is_fixed=eq.true"),
                                binding("DELETE", "faqs")};
        const auto r = c->join(QStringLiteral("realtime:lists"), wanted, lb.adminToken());
        QVERIFY(r);
        QCOMPARE(r->topic, QStringLiteral("realtime:lists"));
        QCOMPARE(r->payload.value(u"status").toString(), QStringLiteral("ok"));
        const QJsonArray got = r->payload.value(u"response").toObject().value(u"postgres_changes").toArray();
        // The reply must echo every binding in the order sent. Each echo carries the same event,
        // schema, table and filter, plus a numeric id.
        QCOMPARE(got.size(), wanted.size());
        QSet<int> ids;
        for (qsizetype i = 0; i < got.size(); ++i) {
            const QJsonObject g = got[i].toObject(), w = wanted[i].toObject();
            for (const char *key : {"event", "schema", "table", "filter"})
                QCOMPARE(g.value(QLatin1String(key)), w.value(QLatin1String(key)));
            QVERIFY(g.value(u"id").isDouble());
            ids.insert(g.value(u"id").toInt());
        }
        // Three distinct ids: no two bindings share one.
        QCOMPARE(ids.size(), 3);

        // After the ok reply, a separate system message confirms the subscription on the same
        // topic.
        const auto sys = c->next(5s, [](const Message &m) { return m.event == u"system"; });
        QVERIFY(sys);
        QCOMPARE(sys->topic, QStringLiteral("realtime:lists"));
        QCOMPARE(sys->payload.value(u"status").toString(), QStringLiteral("ok"));
        QCOMPARE(sys->payload.value(u"extension").toString(), QStringLiteral("postgres_changes"));
        QCOMPARE(sys->payload.value(u"message").toString(), QStringLiteral("Subscribed to PostgreSQL"));

        const QString ref = c->nextRef();
        // A heartbeat on "phoenix" with no join ref must still get an ok reply.
        c->send(QJsonValue::Null, ref, QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {});
        const auto beat = c->reply(ref);
        QVERIFY(beat);
        QCOMPARE(beat->topic, QStringLiteral("phoenix"));
        QCOMPARE(beat->payload.value(u"status").toString(), QStringLiteral("ok"));
    }

    // Reuses the two protocol-version rows.
    void insertUpdateDeleteArrive_data() { joinAnswersEveryBindingInOrder_data(); }
    void insertUpdateDeleteArrive()
    {
        QFETCH(QString, vsn);
        auto c = client(vsn);
        const auto r = c->join(QStringLiteral("realtime:suppliers"), {binding("*", "suppliers")}, lb.adminToken());
        QVERIFY(r);
        // The id of the only binding. Every change on this channel must list exactly this id in
        // `ids`.
        const int id = r->payload.value(u"response").toObject().value(u"postgres_changes").toArray()[0]
                           .toObject().value(u"id").toInt();

        // One at a time: a row is read when its change arrives, so a row already deleted by then
        // is told by its deletion alone.
        const std::string rowId = insertSupplier("first");
        const QString key = QString::fromStdString(rowId);
        const struct {
            const char *type;
            const char *status; // in `record`; none for a deletion
            const char *sql;    // what comes next
        } expected[] = {{"INSERT", "first", "update public.suppliers set status = 'second' where id = $1"},
                        {"UPDATE", "second", "delete from public.suppliers where id = $1"},
                        {"DELETE", nullptr, nullptr}};
        // Each SQL statement runs only after the previous change has arrived, which keeps the
        // one-at-a-time order described above.
        for (const auto &e : expected) {
            const auto m = c->change();
            QVERIFY2(m, e.type);
            QCOMPARE(m->topic, QStringLiteral("realtime:suppliers"));
            QCOMPARE(m->payload.value(u"ids").toArray(), QJsonArray{id});
            const QJsonObject data = m->payload.value(u"data").toObject();
            QCOMPARE(data.value(u"type").toString(), QLatin1String(e.type));
            QCOMPARE(data.value(u"schema").toString(), QStringLiteral("public"));
            QCOMPARE(data.value(u"table").toString(), QStringLiteral("suppliers"));
            // The errors field is null, and commit_timestamp parses as ISO 8601 with milliseconds.
            QVERIFY(data.value(u"errors").isNull());
            QVERIFY(QDateTime::fromString(data.value(u"commit_timestamp").toString(), Qt::ISODateWithMs).isValid());
            const QJsonArray columns = data.value(u"columns").toArray();
            // Column descriptions carry each column's database type, here the uuid id and the
            // jsonb search column.
            QVERIFY(columns.contains(QJsonObject{{QStringLiteral("name"), QStringLiteral("id")},
                                                 {QStringLiteral("type"), QStringLiteral("uuid")}}));
            QVERIFY(columns.contains(QJsonObject{{QStringLiteral("name"), QStringLiteral("search")},
                                                 {QStringLiteral("type"), QStringLiteral("jsonb")}}));
            const QJsonObject record = data.value(u"record").toObject();
            const QJsonObject old = data.value(u"old_record").toObject();
            if (e.status) {
                QCOMPARE(record.value(u"id").toString(), key);
                QCOMPARE(record.value(u"status").toString(), QLatin1String(e.status));
                QVERIFY(record.value(u"biz_no").toString().startsWith(QLatin1String(kMarker)));
            }
            // What was there before is told by its key alone.
            if (qstrcmp(e.type, "INSERT") != 0)
                QCOMPARE(old, (QJsonObject{{QStringLiteral("id"), key}}));
            if (e.sql)
                lb.db().exec(e.sql, {rowId});
        }
        // After the deletion, nothing more may arrive within 300 ms.
        QVERIFY(!c->change(300ms));
    }

    void filterPicksRows_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("statuses"); // inserted in this order
        QTest::addColumn<QStringList>("delivered");
        const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("eq") << QStringLiteral("status=eq.b") << abc << QStringList{QStringLiteral("b")};
        QTest::newRow("neq") << QStringLiteral("status=neq.b") << abc << QStringList{QStringLiteral("a"), QStringLiteral("c")};
        QTest::newRow("in") << QStringLiteral("status=in.(a,c)") << abc << QStringList{QStringLiteral("a"), QStringLiteral("c")};
        QTest::newRow("lt") << QStringLiteral("status=lt.b") << abc << QStringList{QStringLiteral("a")};
        QTest::newRow("lte") << QStringLiteral("status=lte.b") << abc << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("gt") << QStringLiteral("status=gt.b") << abc << QStringList{QStringLiteral("c")};
        QTest::newRow("gte") << QStringLiteral("status=gte.b") << abc << QStringList{QStringLiteral("b"), QStringLiteral("c")};
        // A text column compares as text, even where the values look like numbers: "10" < "2".
        QTest::newRow("digits in text") << QStringLiteral("status=lt.2") << QStringList{QStringLiteral("9"), QStringLiteral("10")}
                                        << QStringList{QStringLiteral("10")};
    }
    void filterPicksRows()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, statuses);
        QFETCH(QStringList, delivered);
        auto c = client(QStringLiteral("2.0.0"));
        // The filter is made Latin-1 bytes because binding takes a const char*. The bytes must
        // outlive that call.
        const QByteArray f = filter.toLatin1();
        QVERIFY(c->join(QStringLiteral("realtime:filtered"), {binding("INSERT", "suppliers", f.constData())},
                        lb.adminToken()));
        for (const QString &s : statuses)
            insertSupplier(s.toStdString());
        QStringList got;
        // While deliveries are still expected, wait up to 5 s for each. Once all have arrived, a
        // 500 ms wait catches any extra row that should not have been sent.
        while (const auto m = c->change(delivered.size() == got.size() ? 500ms : 5s))
            got << m->payload.value(u"data").toObject().value(u"record").toObject().value(u"status").toString();
        QCOMPARE(got, delivered);
        // Rows from one data row would otherwise sit in the table during the next.
        removeOurRows();
    }

    void invalidFilterRefused()
    {
        auto c = client(QStringLiteral("2.0.0"));
        // like is refused by the realtime filter parser, so the join is answered with an error
        // instead of ok.
        const auto r = c->join(QStringLiteral("realtime:bad"), {binding("*", "suppliers", "status=like.a")}, lb.adminToken());
        QVERIFY(r);
        QCOMPARE(r->payload.value(u"status").toString(), QStringLiteral("error"));
    }

    // Each token sees the rows its own role and claims may select: the public key nothing at all;
    // a barred administrator no row, only the key of a deleted one, as its role may read the table.
    // One token's failing policy costs only that token its rows.
    void rowLevelSecurityPerToken()
    {
        // The barred administrator's row id is used as the token subject. The test needs it to
        // exist.
        const std::string barredId =
            lb.db().exec("select id::text from public.admins where admin_id = $1", {lb.get("BARRED_ADMIN_ID")}).value(0, 0);
        QVERIFY(!barredId.empty());
        struct Subscriber {
            const char *name;
            std::string token;
            QStringList sees;
            std::unique_ptr<RtClient> c;
        };
        // What each subscriber must receive for one row's insert, update and delete.
        const QStringList all{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
        // Index 4 is the plain administrator, which sees every change and paces the SQL steps
        // below. The two public-key subscribers expect nothing. The barred administrator and the
        // unreadable-claims token expect only the DELETE.
        Subscriber subs[] = {
            {"public key only", {}, {}, client(QStringLiteral("2.0.0"))},
            {"public key as token", lb.get("ANON_KEY"), {}, client(QStringLiteral("1.0.0"))},
            {"barred administrator", lb.sign(claims("authenticated", barredId, 3600)), {QStringLiteral("DELETE")},
             client(QStringLiteral("2.0.0"))},
            // Its subject is no uuid, so the policy fails on it: the others must not go without.
            {"claims the policy cannot read", lb.sign(claims("authenticated", "not-a-uuid", 3600)),
             {QStringLiteral("DELETE")}, client(QStringLiteral("2.0.0"))},
            {"administrator", lb.adminToken(), all, client(QStringLiteral("2.0.0"))},
            {"administrator again", lb.adminToken(), all, client(QStringLiteral("1.0.0"))},
        };
        for (auto &s : subs) {
            const auto r = s.c->join(QStringLiteral("realtime:rls"), {binding("*", "suppliers")}, s.token);
            QVERIFY2(r && r->payload.value(u"status").toString() == u"ok", s.name);
        }
        const std::string rowId = insertSupplier("rls");
        // Only this row's changes: deletions of earlier tests may still be on their way.
        const auto ours = [key = QString::fromStdString(rowId)](const Message &m) {
            const QJsonObject data = m.payload.value(u"data").toObject();
            return m.event == u"postgres_changes"
                && (data.value(u"record").toObject().value(u"id").toString() == key
                    || data.value(u"old_record").toObject().value(u"id").toString() == key);
        };
        // Each statement waits until the administrator has received the previous change, so every
        // change is read while the row is in the state it announces.
        QVERIFY(subs[4].c->next(5s, ours)); // read while the row is still there
        lb.db().exec("update public.suppliers set status = 'rls2' where id = $1", {rowId});
        QVERIFY(subs[4].c->next(5s, ours));
        lb.db().exec("delete from public.suppliers where id = $1", {rowId});
        QVERIFY(subs[4].c->next(5s, ours));
        for (auto &s : subs) {
            QStringList got;
            // The administrator's three changes were already consumed while pacing the statements,
            // so its list is filled in advance.
            const bool first = &s == &subs[4];
            if (first)
                got = all;
            // Wait 5 s while more changes are expected, then 300 ms to catch any that should not
            // arrive.
            while (const auto m = s.c->next(got.size() < s.sees.size() ? 5s : 300ms, ours)) {
                got << m->payload.value(u"data").toObject().value(u"type").toString();
                // Every DELETE, whoever sees it, carries only the key in old_record.
                if (got.constLast() == u"DELETE")
                    QCOMPARE(m->payload.value(u"data").toObject().value(u"old_record").toObject().keys(),
                             QStringList{QStringLiteral("id")});
            }
            QVERIFY2(got == s.sees, qPrintable(QLatin1String(s.name) + u": " + got.join(u' ')));
        }
    }

    void invalidTokenRefusedAtJoin_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("expired") << QStringLiteral("expired");
        QTest::newRow("forged") << QStringLiteral("forged");
        QTest::newRow("service role") << QStringLiteral("service_role");
        QTest::newRow("not a token") << QStringLiteral("garbage");
    }
    void invalidTokenRefusedAtJoin()
    {
        QFETCH(QString, kind);
        const std::string sub = lb.adminId();
        std::string token;
        // Expired is an hour past, forged is signed with another secret, and service_role is
        // refused on the realtime channel. The last is not a token at all.
        if (kind == u"expired")
            token = lb.sign(claims("authenticated", sub, -3600));
        else if (kind == u"forged")
            token = lb.sign(claims("authenticated", sub, 3600), "not the project's secret");
        else if (kind == u"service_role")
            token = lb.sign(claims("service_role", sub, 3600));
        else
            token = "not.a.token";
        auto c = client(QStringLiteral("2.0.0"));
        const auto r = c->join(QStringLiteral("realtime:refused"), {binding("*", "suppliers")}, token);
        QVERIFY(r);
        QCOMPARE(r->payload.value(u"status").toString(), QStringLiteral("error"));
        // Every refusal also gives a non-empty reason.
        QVERIFY(!r->payload.value(u"response").toObject().value(u"reason").toString().isEmpty());
        insertSupplier("refused");
        // After the refused join, the insert must not reach this connection as anything other than
        // a reply.
        QVERIFY(!c->next(500ms, [](const Message &m) { return m.event != u"phx_reply"; }));
        removeOurRows();
    }

    void wrongKeyRefusedAtConnect()
    {
        // A wrong apikey means the websocket connection is never established.
        RtClient c(port, "not-the-key", "2.0.0");
        QVERIFY(!c.connected());
    }

    // At most 100 channels on one connection; a message over 64 KiB ends the connection.
    void limitsPerConnection()
    {
        auto c = client(QStringLiteral("2.0.0"));
        // Join n0 to n99, a hundred channels, each answered ok. The 101st channel name is refused.
        for (int i = 0; i < 100; ++i) {
            const auto r = c->join(QStringLiteral("realtime:n%1").arg(i), {binding("INSERT", "suppliers")}, lb.adminToken());
            QVERIFY(r);
            QCOMPARE(r->payload.value(u"status").toString(), QStringLiteral("ok"));
        }
        const auto over = c->join(QStringLiteral("realtime:one-too-many"), {binding("INSERT", "suppliers")}, lb.adminToken());
        QVERIFY(over);
        QCOMPARE(over->payload.value(u"status").toString(), QStringLiteral("error"));
        // Joining a channel again replaces it and does not count twice.
        const auto again = c->join(QStringLiteral("realtime:n0"), {binding("INSERT", "suppliers")}, lb.adminToken());
        QVERIFY(again);
        QCOMPARE(again->payload.value(u"status").toString(), QStringLiteral("ok"));

        const QString ref = c->nextRef();
        c->send(QJsonValue::Null, ref, QStringLiteral("phoenix"), QStringLiteral("heartbeat"),
                QJsonObject{{QStringLiteral("padding"), QString(70 * 1024, u'x')}});
        QVERIFY(!c->reply(ref, 2s));
        QVERIFY(c->closed());
    }

    void leaveEndsTheChannel()
    {
        auto c = client(QStringLiteral("2.0.0"));
        QVERIFY(c->join(QStringLiteral("realtime:leaving"), {binding("*", "suppliers")}, lb.adminToken()));
        const QString ref = c->nextRef();
        // The leave reply is ok and is followed by phx_close. After that, an insert reaches the
        // channel no more.
        c->send(QStringLiteral("1"), ref, QStringLiteral("realtime:leaving"), QStringLiteral("phx_leave"), {});
        const auto r = c->reply(ref);
        QVERIFY(r);
        QCOMPARE(r->payload.value(u"status").toString(), QStringLiteral("ok"));
        QVERIFY(c->next(5s, [](const Message &m) { return m.event == u"phx_close"; }));
        insertSupplier("after leaving");
        QVERIFY(!c->change(500ms));
        removeOurRows();
    }

    // A channel joined with the public key starts receiving once a session token replaces it; a
    // token that does not hold ends the channel.
    void accessTokenReplacesTheToken()
    {
        auto c = client(QStringLiteral("2.0.0"));
        // An empty token joins with the public key alone, so the first insert is not delivered.
        QVERIFY(c->join(QStringLiteral("realtime:late"), {binding("INSERT", "suppliers")}, {}));
        insertSupplier("before the token");
        QVERIFY(!c->change(500ms));
        // The access_token message is not awaited. The next insert must still be delivered under
        // the new token.
        c->send(QStringLiteral("1"), c->nextRef(), QStringLiteral("realtime:late"), QStringLiteral("access_token"),
                QJsonObject{{QStringLiteral("access_token"), QString::fromStdString(lb.adminToken())}});
        insertSupplier("after the token");
        const auto m = c->change();
        QVERIFY(m);
        QCOMPARE(m->payload.value(u"data").toObject().value(u"record").toObject().value(u"status").toString(),
                 QStringLiteral("after the token"));

        // A token expired an hour ago brings a system error, then phx_close, and no further
        // changes.
        c->send(QStringLiteral("1"), c->nextRef(), QStringLiteral("realtime:late"), QStringLiteral("access_token"),
                QJsonObject{{QStringLiteral("access_token"),
                             QString::fromStdString(lb.sign(claims("authenticated", lb.adminId(), -3600)))}});
        QVERIFY(c->next(5s, [](const Message &m) {
            return m.event == u"system" && m.payload.value(u"status").toString() == u"error";
        }));
        QVERIFY(c->next(5s, [](const Message &m) { return m.event == u"phx_close"; }));
        insertSupplier("after an expired token");
        QVERIFY(!c->change(500ms));
        removeOurRows();
    }

    // The connection that listens for changes is opened again when the database drops it, and
    // every channel is told that changes may have been missed in between: it joins again, reads
    // again, and changes reach it again.
    void droppedListenerTellsEveryChannel()
    {
        auto c = client(QStringLiteral("2.0.0"));
        auto v1 = client(QStringLiteral("1.0.0"));
        const QString topic = QStringLiteral("realtime:again");
        QVERIFY(c->join(topic, {binding("INSERT", "suppliers")}, lb.adminToken()));
        QVERIFY(v1->join(topic, {binding("*", "suppliers")}, lb.adminToken()));
        insertSupplier("before the drop");
        QVERIFY(c->change());
        QVERIFY(v1->change());
        // Kills the server's LISTEN connection. Exactly one backend must match, so the query would
        // fail if several listeners existed.
        const localbase::PgResult gone = lb.db().exec(
            "select pg_terminate_backend(pid) from pg_stat_activity where query ilike 'listen %'");
        QCOMPARE(gone.rows(), 1);
        insertSupplier("while nobody listens");
        QString why;
        // told waits for the channel to be told to read again. It must give a reason, and the
        // 1.0.0 client is told as well.
        QVERIFY(c->told(topic, 10s, &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(v1->told(topic, 5s));
        // Told, not dropped: the connection is served and the channel can be joined again.
        QVERIFY(c->alive());
        const auto again = c->join(topic, {binding("INSERT", "suppliers")}, lb.adminToken());
        QVERIFY(again);
        QCOMPARE(again->payload.value(u"status").toString(), QStringLiteral("ok"));
        // Drain whatever arrives until 300 ms pass quietly, including the row inserted while
        // nobody listened. Only then does the next change identify itself as "after the drop".
        while (c->change(300ms)) {
        }
        insertSupplier("after the drop");
        const auto m = c->change();
        QVERIFY(m);
        QCOMPARE(m->payload.value(u"data").toObject().value(u"record").toObject().value(u"status").toString(),
                 QStringLiteral("after the drop"));
        removeOurRows();
    }

    // A token that runs out while subscribed is told at once (not only when a change comes), so
    // that the client joins again with a fresh one.
    void expiredTokenIsTold()
    {
        auto c = client(QStringLiteral("2.0.0"));
        // Still valid within the 30 s of leeway for about three seconds.
        const std::string token = lb.sign(claims("authenticated", lb.adminId(), -27));
        const auto r = c->join(QStringLiteral("realtime:expiring"), {binding("*", "suppliers")}, token);
        QVERIFY(r);
        QCOMPARE(r->payload.value(u"status").toString(), QStringLiteral("ok"));
        QString why;
        QVERIFY(c->told(QStringLiteral("realtime:expiring"), 10s, &why));
        // The reason must mention the expiry.
        QVERIFY2(why.contains(u"expired"), qPrintable(why));
        insertSupplier("after expiry");
        QVERIFY(!c->next(500ms, [](const Message &m) {
            return m.event == u"postgres_changes"
                && m.payload.value(u"data").toObject().value(u"record").toObject().value(u"status").toString() == u"after expiry";
        }));
        removeOurRows();
    }

    // Filters compare as the column's type does: a value the type cannot hold refuses the join
    // (as the table API answers 22P02), text compares as text, numbers as numbers.
    void filtersCompareByColumnType_data()
    {
        QTest::addColumn<QString>("table");
        // %1 is replaced by the id of the first inserted notice. The titles 1, 1.0, nan, a,b and a
        // get ids next to next+4, so "gt.%1" delivers the other four. Only the "nan" row has
        // is_fixed true, because it is inserted as $1 = 'nan'.
        QTest::addColumn<QString>("filter"); // %1: the id of the row titled "1"
        QTest::addColumn<QStringList>("delivered"); // titles; empty with `refused`
        QTest::addColumn<bool>("refused");
        const QStringList none;
        QTest::newRow("bigint eq.nan") << u"notices"_s << u"id=eq.nan"_s << none << true;
        QTest::newRow("bigint in.(nan)") << u"notices"_s << u"id=in.(nan)"_s << none << true;
        QTest::newRow("bigint gte.nan") << u"notices"_s << u"id=gte.nan"_s << none << true;
        QTest::newRow("bigint neq.nan") << u"notices"_s << u"id=neq.nan"_s << none << true;
        QTest::newRow("bigint hexadecimal") << u"notices"_s << u"id=eq.0x8b0"_s << none << true;
        QTest::newRow("bigint leading space") << u"notices"_s << u"id=eq. 2224"_s << none << true;
        QTest::newRow("bigint eq") << u"notices"_s << u"id=eq.%1"_s << QStringList{u"1"_s} << false;
        QTest::newRow("bigint gt") << u"notices"_s << u"id=gt.%1"_s << QStringList{u"1.0"_s, u"nan"_s, u"a,b"_s, u"a"_s} << false;
        QTest::newRow("text eq.1") << u"notices"_s << u"title=eq.1"_s << QStringList{u"1"_s} << false;
        QTest::newRow("text eq.nan") << u"notices"_s << u"title=eq.nan"_s << QStringList{u"nan"_s} << false;
        QTest::newRow("text in quoted comma") << u"notices"_s << uR"(title=in.("a,b",1.0))"_s << QStringList{u"1.0"_s, u"a,b"_s} << false;
        QTest::newRow("text in plain") << u"notices"_s << u"title=in.(a,b)"_s << QStringList{u"a"_s} << false;
        QTest::newRow("boolean") << u"notices"_s << u"is_fixed=eq.true"_s << QStringList{u"nan"_s} << false;
        QTest::newRow("boolean not a boolean") << u"notices"_s << u"is_fixed=eq.maybe"_s << none << true;
        QTest::newRow("unknown column") << u"notices"_s << u"nope=eq.1"_s << none << true;
        QTest::newRow("uuid not a uuid") << u"suppliers"_s << u"id=eq.1"_s << none << true;
    }
    void filtersCompareByColumnType()
    {
        QFETCH(QString, table);
        QFETCH(QString, filter);
        QFETCH(QStringList, delivered);
        QFETCH(bool, refused);
        // The first id a new notice will get: filters name it before the rows exist.
        const qint64 next = std::stoll(
            lb.db().exec("select nextval(pg_get_serial_sequence('public.notices', 'id')) + 1").value(0, 0));
        // The placeholder is filled only where the filter has one. The other filters are used as
        // written.
        const QByteArray f = (filter.contains(u"%1") ? filter.arg(next) : filter).toUtf8();
        const QByteArray t = table.toUtf8();
        auto c = client(QStringLiteral("2.0.0"));
        const auto r = c->join(QStringLiteral("realtime:typed"), {binding("INSERT", t.constData(), f.constData())},
                               lb.adminToken());
        QVERIFY(r);
        QCOMPARE(r->payload.value(u"status").toString(), refused ? QStringLiteral("error") : QStringLiteral("ok"));
        // A refused join inserts nothing and checks nothing more.
        if (refused)
            return;
        // Inserted one by one in this order, the first getting `next` (nobody else inserts notices here).
        for (const char *title : {"1", "1.0", "nan", "a,b", "a"})
            lb.db().exec("insert into public.notices (title, is_fixed) values ($1, $1 = 'nan')", {std::string(title)});
        QStringList got;
        const QStringList ours{u"1"_s, u"1.0"_s, u"nan"_s, u"a,b"_s, u"a"_s};
        while (const auto m = c->change(got.size() < delivered.size() ? 5s : 500ms)) {
            const QString title = m->payload.value(u"data").toObject().value(u"record").toObject().value(u"title").toString();
            // Only this test's titles count, so other notices arriving on the channel are ignored.
            if (ours.contains(title))
                got << title;
        }
        // The notices are deleted before the comparison, so they are removed even when the
        // comparison fails.
        lb.db().exec("delete from public.notices where title in ('1', '1.0', 'nan', 'a,b', 'a')");
        QCOMPARE(got, delivered);
    }

    // Joins that cannot be served are answered with an error reply, never "Subscribed".
    void joinsRefused_data()
    {
        // Raw phx_join payloads, so malformed shapes reach the server unchanged. Each row breaks a
        // single rule: the table, the schema, a missing table, the token's type, the binding
        // count, the in-list length or the filter length.
        QTest::addColumn<QByteArray>("payload"); // the phx_join payload
        const auto bindings = [](const QString &list) {
            return QStringLiteral(R"({"config":{"postgres_changes":[%1]}})").arg(list).toUtf8();
        };
        const QString one = QStringLiteral(R"({"event":"*","schema":"public","table":"suppliers"})");
        QTest::newRow("unknown table") << bindings(uR"({"event":"*","schema":"public","table":"no_such_table"})"_s);
        QTest::newRow("table not published") << bindings(uR"({"event":"*","schema":"public","table":"admins"})"_s);
        QTest::newRow("private schema") << bindings(uR"({"event":"*","schema":"private","table":"settings"})"_s);
        QTest::newRow("no table") << bindings(uR"({"event":"*","schema":"public"})"_s);
        QTest::newRow("token a number") << QByteArray(R"({"config":{"postgres_changes":[)" + one.toUtf8() + R"(]},"access_token":42})");
        QTest::newRow("token an object") << QByteArray(R"({"config":{"postgres_changes":[)" + one.toUtf8() + R"(]},"access_token":{"a":1}})");
        QStringList many;
        // 51 identical bindings, one more than the cap.
        for (int i = 0; i < 51; ++i)
            many << one;
        QTest::newRow("51 bindings") << bindings(many.join(u','));
        QStringList values;
        // 101 values in the list, one over the 100 allowed in row filters.
        for (int i = 0; i < 101; ++i)
            values << QString::number(i);
        QTest::newRow("in with 101 values") << bindings(
            QStringLiteral(R"j({"event":"*","schema":"public","table":"notices","filter":"id=in.(%1)"})j").arg(values.join(u',')));
        // A 5000-character value exceeds 4 KiB (4096).
        QTest::newRow("filter over 4 KiB") << bindings(
            QStringLiteral(R"({"event":"*","schema":"public","table":"notices","filter":"title=eq.%1"})").arg(QString(5000, u'x')));
    }
    void joinsRefused()
    {
        QFETCH(QByteArray, payload);
        auto c = client(QStringLiteral("2.0.0"));
        const QString ref = c->nextRef();
        // ref is used as both the join ref and the message ref, so the reply is matched by it.
        c->send(ref, ref, QStringLiteral("realtime:refused"), QStringLiteral("phx_join"),
                QJsonDocument::fromJson(payload).object());
        const auto r = c->reply(ref);
        QVERIFY(r);
        QCOMPARE(r->payload.value(u"status").toString(), QStringLiteral("error"));
        QVERIFY(!r->payload.value(u"response").toObject().value(u"reason").toString().isEmpty());
        // No system message follows a refused join, and the connection stays open.
        QVERIFY(!c->next(300ms, [](const Message &m) { return m.event == u"system"; }));
        QVERIFY(c->alive());
    }

    // Mistakes in the upgrade request itself are answered 400; a first frame sent in the same
    // packet as the request is read, not lost.
    void upgradeRequests_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("status");
        QTest::newRow("2.0.0") << QByteArray("vsn=2.0.0") << QByteArray("dGhlIHNhbXBsZSBub25jZQ==") << 101;
        QTest::newRow("no vsn") << QByteArray() << QByteArray("dGhlIHNhbXBsZSBub25jZQ==") << 101;
        QTest::newRow("unknown vsn") << QByteArray("vsn=3.0.0") << QByteArray("dGhlIHNhbXBsZSBub25jZQ==") << 400;
        QTest::newRow("empty key") << QByteArray("vsn=2.0.0") << QByteArray() << 400;
        QTest::newRow("short key") << QByteArray("vsn=2.0.0") << QByteArray("c2hvcnQ=") << 400;
    }
    void upgradeRequests()
    {
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, key);
        QFETCH(int, status);
        asio::io_context io;
        tcp::socket s(io);
        // A raw TCP socket lets the test control the upgrade request byte for byte.
        s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
        // A query with "2.0.0" sends the array form. Any other query, including none, sends the
        // object form. Both forms carry ref "7".
        const bool arrays = query.contains("2.0.0");
        const std::string text = arrays ? R"([null,"7","phoenix","heartbeat",{}])"
                                        : R"({"topic":"phoenix","event":"heartbeat","payload":{},"ref":"7"})";
        // A masked text frame, as a client sends it.
        std::string frame{char(0x81), char(0x80 | text.size())};
        const char mask[4] = {1, 2, 3, 4};
        frame.append(mask, 4);
        // Each payload byte is XORed with the mask byte at position i % 4, as RFC 6455 requires
        // for client frames.
        for (size_t i = 0; i < text.size(); ++i)
            frame += static_cast<char>(text[i] ^ mask[i % 4]);
        const std::string request = "GET /realtime/v1/websocket?apikey=" + lb.get("ANON_KEY") + (query.isEmpty() ? "" : "&")
            + query.toStdString() + " HTTP/1.1\r\nHost: lb\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: " + key.toStdString() + "\r\nSec-WebSocket-Version: 13\r\n\r\n" + frame;
        asio::write(s, asio::buffer(request));
        std::string got;
        std::array<char, 4096> buf{};
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        beast::error_code ec;
        // Non-blocking reads are polled every 20 ms until the heartbeat ref "7" shows up, the
        // socket errors or closes, or 5 s pass.
        s.non_blocking(true);
        while (std::chrono::steady_clock::now() < deadline && got.find("\"7\"") == std::string::npos) {
            const size_t n = s.read_some(asio::buffer(buf), ec);
            if (ec == asio::error::would_block) {
                std::this_thread::sleep_for(20ms);
                continue;
            }
            if (ec)
                break;
            got.append(buf.data(), n);
        }
        // The response must begin with the expected status line. A 400 ends the loop by close or
        // deadline.
        QVERIFY2(got.rfind("HTTP/1.1 " + std::to_string(status), 0) == 0, got.substr(0, 200).c_str());
        if (status == 101)
            QVERIFY2(got.find("\"7\"") != std::string::npos && got.find("phx_reply") != std::string::npos,
                     "the heartbeat sent with the request was not answered");
    }

};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestLocalbaseRealtime)
#include "tst_localbase_realtime.moc"
