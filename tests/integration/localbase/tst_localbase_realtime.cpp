// Row changes over the realtime websocket: the join and its answers, delivery of inserts, updates
// and deletes, filters, row-level security per token, leaving, replacing the token, and a
// subscriber that stops reading while another keeps up.
#include "localbase_fixture.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

struct Message {
    QJsonValue joinRef;
    QJsonValue ref;
    QString topic;
    QString event;
    QJsonObject payload;
};

// A websocket client of either protocol version; what arrives is kept until asked for.
class RtClient {
public:
    // `receiveBuffer` > 0 makes the socket's receive buffer that small (a subscriber that lags).
    RtClient(int port, const std::string &apikey, const std::string &vsn, int receiveBuffer = 0)
        : arrays_(vsn == "2.0.0")
    {
        tcp::socket &s = beast::get_lowest_layer(ws_).socket();
        s.open(tcp::v4());
        if (receiveBuffer > 0)
            s.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
        beast::error_code ec;
        s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)), ec);
        if (!ec)
            ws_.handshake("127.0.0.1", "/realtime/v1/websocket?apikey=" + apikey + "&vsn=" + vsn, ec);
        connected_ = !ec;
    }

    bool connected() const { return connected_; }
    bool closed() const { return closed_; }

    void send(const QJsonValue &joinRef, const QString &ref, const QString &topic, const QString &event,
              const QJsonObject &payload)
    {
        QByteArray text;
        if (arrays_)
            text = QJsonDocument(QJsonArray{joinRef, ref, topic, event, payload}).toJson(QJsonDocument::Compact);
        else
            text = QJsonDocument(QJsonObject{{QStringLiteral("join_ref"), joinRef}, {QStringLiteral("ref"), ref},
                                             {QStringLiteral("topic"), topic}, {QStringLiteral("event"), event},
                                             {QStringLiteral("payload"), payload}})
                       .toJson(QJsonDocument::Compact);
        beast::error_code ec;
        ws_.text(true);
        ws_.write(asio::buffer(text.constData(), static_cast<size_t>(text.size())), ec);
    }

    // The next message that `accept` takes (others are kept), or none within `timeout`.
    std::optional<Message> next(std::chrono::milliseconds timeout,
                                const std::function<bool(const Message &)> &accept = {})
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
                if (!accept || accept(*it)) {
                    Message m = *it;
                    inbox_.erase(it);
                    return m;
                }
            }
            const auto left = deadline - std::chrono::steady_clock::now();
            if (closed_ || left <= 0ms)
                return std::nullopt;
            pump(std::chrono::duration_cast<std::chrono::milliseconds>(left));
        }
    }

    std::optional<Message> reply(const QString &ref, std::chrono::milliseconds timeout = 5s)
    {
        return next(timeout, [&](const Message &m) { return m.event == u"phx_reply" && m.ref.toString() == ref; });
    }

    std::optional<Message> change(std::chrono::milliseconds timeout = 5s)
    {
        return next(timeout, [](const Message &m) { return m.event == u"postgres_changes"; });
    }

    // Joins `topic` and answers the reply; the system message is left in the inbox.
    std::optional<Message> join(const QString &topic, const QJsonArray &changes, const std::string &token)
    {
        const QString ref = QString::number(++ref_);
        QJsonObject payload{{QStringLiteral("config"),
                             QJsonObject{{QStringLiteral("broadcast"), QJsonObject{{QStringLiteral("self"), false}}},
                                         {QStringLiteral("presence"), QJsonObject{{QStringLiteral("key"), QString()}}},
                                         {QStringLiteral("postgres_changes"), changes},
                                         {QStringLiteral("private"), false}}}};
        if (!token.empty())
            payload.insert(QStringLiteral("access_token"), QString::fromStdString(token));
        send(ref, ref, topic, QStringLiteral("phx_join"), payload);
        return reply(ref);
    }

    QString nextRef() { return QString::number(++ref_); }

    // Reads until the server closes the connection, counting the changes on the way.
    int drainUntilClosed(std::chrono::milliseconds timeout)
    {
        int changes = 0;
        while (next(timeout))
            ++changes;
        return closed_ ? changes : -1;
    }

private:
    void pump(std::chrono::milliseconds timeout)
    {
        if (!reading_) {
            reading_ = true;
            ws_.async_read(buffer_, [this](beast::error_code ec, size_t) {
                reading_ = false;
                if (ec) {
                    closed_ = true;
                } else {
                    inbox_.push_back(parse(beast::buffers_to_string(buffer_.data())));
                    buffer_.consume(buffer_.size());
                }
                io_.stop();
            });
        }
        io_.restart();
        io_.run_for(timeout);
    }

    Message parse(const std::string &text) const
    {
        const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(text));
        Message m;
        if (arrays_) {
            const QJsonArray a = d.array();
            m = {a[0], a[1], a[2].toString(), a[3].toString(), a[4].toObject()};
        } else {
            const QJsonObject o = d.object();
            m = {o.value(QStringLiteral("join_ref")), o.value(QStringLiteral("ref")),
                 o.value(QStringLiteral("topic")).toString(), o.value(QStringLiteral("event")).toString(),
                 o.value(QStringLiteral("payload")).toObject()};
        }
        return m;
    }

    asio::io_context io_;
    websocket::stream<beast::tcp_stream> ws_{io_};
    bool arrays_;
    bool connected_ = false;
    bool closed_ = false;
    bool reading_ = false;
    beast::flat_buffer buffer_;
    std::deque<Message> inbox_;
    int ref_ = 0;
};

QJsonObject binding(const char *event, const char *table, const char *filter = nullptr)
{
    QJsonObject b{{QStringLiteral("event"), QString::fromLatin1(event)},
                  {QStringLiteral("schema"), QStringLiteral("public")},
                  {QStringLiteral("table"), QString::fromLatin1(table)}};
    if (filter)
        b.insert(QStringLiteral("filter"), QString::fromLatin1(filter));
    return b;
}

std::string claims(const std::string &role, const std::string &sub, qint64 exp)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return R"({"role":")" + role + R"(","sub":")" + sub + R"(","iat":)" + std::to_string(now - 10)
        + R"(,"exp":)" + std::to_string(now + exp) + "}";
}

constexpr const char *kMarker = "rttest-"; // the start of our suppliers' business numbers

} // namespace

class TestLocalbaseRealtime : public QObject {
    Q_OBJECT

    LocalbaseFixture lb;
    int port = 0;

    std::unique_ptr<RtClient> client(const QString &vsn, int receiveBuffer = 0)
    {
        auto c = std::make_unique<RtClient>(port, lb.get("ANON_KEY"), vsn.toStdString(), receiveBuffer);
        return c;
    }

    // A supplier of ours, written as the superuser (the trigger announces it all the same).
    std::string insertSupplier(const std::string &status)
    {
        return lb.db()
            .exec("insert into public.suppliers (biz_no, status) values ($1 || gen_random_uuid(), $2) "
                  "returning id::text",
                  {std::string(kMarker), status})
            .value(0, 0);
    }

    void removeOurRows()
    {
        lb.db().exec("delete from public.suppliers where starts_with(biz_no, $1)", {std::string(kMarker)});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        if (!lb.load(&why))
            QFAIL(qPrintable(why));
        port = std::stoi(lb.get("LOCALBASE_URL").substr(lb.get("LOCALBASE_URL").rfind(':') + 1));
        QVERIFY(!lb.adminToken().empty());
        removeOurRows();
    }
    void cleanupTestCase()
    {
        if (!lb.get("LOCALBASE_URL").empty())
            removeOurRows();
    }

    void joinAnswersEveryBindingInOrder_data()
    {
        QTest::addColumn<QString>("vsn");
        QTest::newRow("1.0.0 objects") << QStringLiteral("1.0.0");
        QTest::newRow("2.0.0 arrays") << QStringLiteral("2.0.0");
    }
    void joinAnswersEveryBindingInOrder()
    {
        QFETCH(QString, vsn);
        auto c = client(vsn);
        QVERIFY(c->connected());
        const QJsonArray wanted{binding("INSERT", "suppliers"), binding("*", "notices", "is_fixed=eq.true"),
                                binding("DELETE", "faqs")};
        const auto r = c->join(QStringLiteral("realtime:lists"), wanted, lb.adminToken());
        QVERIFY(r);
        QCOMPARE(r->topic, QStringLiteral("realtime:lists"));
        QCOMPARE(r->payload.value(u"status").toString(), QStringLiteral("ok"));
        const QJsonArray got = r->payload.value(u"response").toObject().value(u"postgres_changes").toArray();
        QCOMPARE(got.size(), wanted.size());
        QSet<int> ids;
        for (qsizetype i = 0; i < got.size(); ++i) {
            const QJsonObject g = got[i].toObject(), w = wanted[i].toObject();
            for (const char *key : {"event", "schema", "table", "filter"})
                QCOMPARE(g.value(QLatin1String(key)), w.value(QLatin1String(key)));
            QVERIFY(g.value(u"id").isDouble());
            ids.insert(g.value(u"id").toInt());
        }
        QCOMPARE(ids.size(), 3);

        const auto sys = c->next(5s, [](const Message &m) { return m.event == u"system"; });
        QVERIFY(sys);
        QCOMPARE(sys->topic, QStringLiteral("realtime:lists"));
        QCOMPARE(sys->payload.value(u"status").toString(), QStringLiteral("ok"));
        QCOMPARE(sys->payload.value(u"extension").toString(), QStringLiteral("postgres_changes"));
        QCOMPARE(sys->payload.value(u"message").toString(), QStringLiteral("Subscribed to PostgreSQL"));

        const QString ref = c->nextRef();
        c->send(QJsonValue::Null, ref, QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {});
        const auto beat = c->reply(ref);
        QVERIFY(beat);
        QCOMPARE(beat->topic, QStringLiteral("phoenix"));
        QCOMPARE(beat->payload.value(u"status").toString(), QStringLiteral("ok"));
    }

    void insertUpdateDeleteArrive_data() { joinAnswersEveryBindingInOrder_data(); }
    void insertUpdateDeleteArrive()
    {
        QFETCH(QString, vsn);
        auto c = client(vsn);
        const auto r = c->join(QStringLiteral("realtime:suppliers"), {binding("*", "suppliers")}, lb.adminToken());
        QVERIFY(r);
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
        for (const auto &e : expected) {
            const auto m = c->change();
            QVERIFY2(m, e.type);
            QCOMPARE(m->topic, QStringLiteral("realtime:suppliers"));
            QCOMPARE(m->payload.value(u"ids").toArray(), QJsonArray{id});
            const QJsonObject data = m->payload.value(u"data").toObject();
            QCOMPARE(data.value(u"type").toString(), QLatin1String(e.type));
            QCOMPARE(data.value(u"schema").toString(), QStringLiteral("public"));
            QCOMPARE(data.value(u"table").toString(), QStringLiteral("suppliers"));
            QVERIFY(data.value(u"errors").isNull());
            QVERIFY(QDateTime::fromString(data.value(u"commit_timestamp").toString(), Qt::ISODateWithMs).isValid());
            const QJsonArray columns = data.value(u"columns").toArray();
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
        // Numbers compare as numbers: 9 < 10 although "9" > "10" as text.
        QTest::newRow("numbers") << QStringLiteral("status=lt.10") << QStringList{QStringLiteral("9"), QStringLiteral("10")}
                                 << QStringList{QStringLiteral("9")};
    }
    void filterPicksRows()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, statuses);
        QFETCH(QStringList, delivered);
        auto c = client(QStringLiteral("2.0.0"));
        const QByteArray f = filter.toLatin1();
        QVERIFY(c->join(QStringLiteral("realtime:filtered"), {binding("INSERT", "suppliers", f.constData())},
                        lb.adminToken()));
        for (const QString &s : statuses)
            insertSupplier(s.toStdString());
        QStringList got;
        while (const auto m = c->change(delivered.size() == got.size() ? 500ms : 5s))
            got << m->payload.value(u"data").toObject().value(u"record").toObject().value(u"status").toString();
        QCOMPARE(got, delivered);
        removeOurRows();
    }

    void invalidFilterRefused()
    {
        auto c = client(QStringLiteral("2.0.0"));
        const auto r = c->join(QStringLiteral("realtime:bad"), {binding("*", "suppliers", "status=like.a")}, lb.adminToken());
        QVERIFY(r);
        QCOMPARE(r->payload.value(u"status").toString(), QStringLiteral("error"));
    }

    // Each token sees the rows its own role and claims may select: the public key nothing at all;
    // a barred administrator no row, only the key of a deleted one, as its role may read the table.
    // One token's failing policy costs only that token its rows.
    void rowLevelSecurityPerToken()
    {
        const std::string barredId =
            lb.db().exec("select id::text from public.admins where admin_id = $1", {lb.get("BARRED_ADMIN_ID")}).value(0, 0);
        QVERIFY(!barredId.empty());
        struct Subscriber {
            const char *name;
            std::string token;
            QStringList sees;
            std::unique_ptr<RtClient> c;
        };
        const QStringList all{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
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
        QVERIFY(subs[4].c->next(5s, ours)); // read while the row is still there
        lb.db().exec("update public.suppliers set status = 'rls2' where id = $1", {rowId});
        QVERIFY(subs[4].c->next(5s, ours));
        lb.db().exec("delete from public.suppliers where id = $1", {rowId});
        QVERIFY(subs[4].c->next(5s, ours));
        for (auto &s : subs) {
            QStringList got;
            const bool first = &s == &subs[4];
            if (first)
                got = all;
            while (const auto m = s.c->next(got.size() < s.sees.size() ? 5s : 300ms, ours)) {
                got << m->payload.value(u"data").toObject().value(u"type").toString();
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
        QVERIFY(!r->payload.value(u"response").toObject().value(u"reason").toString().isEmpty());
        insertSupplier("refused");
        QVERIFY(!c->next(500ms, [](const Message &m) { return m.event != u"phx_reply"; }));
        removeOurRows();
    }

    void wrongKeyRefusedAtConnect()
    {
        RtClient c(port, "not-the-key", "2.0.0");
        QVERIFY(!c.connected());
    }

    // At most 100 channels on one connection; a message over 64 KiB ends the connection.
    void limitsPerConnection()
    {
        auto c = client(QStringLiteral("2.0.0"));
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
        QVERIFY(c->join(QStringLiteral("realtime:late"), {binding("INSERT", "suppliers")}, {}));
        insertSupplier("before the token");
        QVERIFY(!c->change(500ms));
        c->send(QStringLiteral("1"), c->nextRef(), QStringLiteral("realtime:late"), QStringLiteral("access_token"),
                QJsonObject{{QStringLiteral("access_token"), QString::fromStdString(lb.adminToken())}});
        insertSupplier("after the token");
        const auto m = c->change();
        QVERIFY(m);
        QCOMPARE(m->payload.value(u"data").toObject().value(u"record").toObject().value(u"status").toString(),
                 QStringLiteral("after the token"));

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

    // The connection that listens for changes is opened again when the database drops it.
    void listeningSurvivesADroppedConnection()
    {
        auto c = client(QStringLiteral("2.0.0"));
        QVERIFY(c->join(QStringLiteral("realtime:again"), {binding("INSERT", "suppliers")}, lb.adminToken()));
        const localbase::PgResult gone = lb.db().exec(
            "select pg_terminate_backend(pid) from pg_stat_activity where query ilike 'listen %'");
        QCOMPARE(gone.rows(), 1);
        // Changes made before it is back are not announced; one made after is.
        std::optional<Message> m;
        for (int i = 0; i < 50 && !m; ++i) {
            insertSupplier("after the drop");
            m = c->change(200ms);
        }
        QVERIFY(m);
        removeOurRows();
    }

    // A subscriber that stops reading is cut off once its queue is full; the one beside it gets
    // every change meanwhile.
    void slowSubscriberDisconnectedOthersServed()
    {
        auto slow = client(QStringLiteral("2.0.0"), 4096);
        auto fast = client(QStringLiteral("2.0.0"));
        QVERIFY(slow->join(QStringLiteral("realtime:slow"), {binding("INSERT", "suppliers")}, lb.adminToken()));
        QVERIFY(fast->join(QStringLiteral("realtime:fast"), {binding("INSERT", "suppliers")}, lb.adminToken()));
        // About 8 MB of changes for each subscriber in all, more than the server holds for one,
        // written in parts that the subscriber who reads takes as they come.
        constexpr int kParts = 10, kRows = 100;
        for (int part = 0; part < kParts; ++part) {
            lb.db().exec("insert into public.suppliers (biz_no, status, company) "
                         "select $1 || gen_random_uuid(), 'bulk', jsonb_build_object('memo', repeat('x', 8000)) "
                         "from generate_series(1, " + std::to_string(kRows) + ")",
                         {std::string(kMarker)});
            int got = 0;
            while (got < kRows && fast->change(10s))
                ++got;
            QCOMPARE(got, kRows);
        }
        const int slowGot = slow->drainUntilClosed(10s);
        QVERIFY2(slowGot >= 0, "the slow subscriber is still connected");
        QVERIFY(slowGot < kParts * kRows);
        removeOurRows();
    }
};

QTEST_GUILESS_MAIN(TestLocalbaseRealtime)
#include "tst_localbase_realtime.moc"
