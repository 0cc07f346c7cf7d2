#include "realtime.h"

#include "auth.h"
#include "http_support.h"
#include "jwt.h"
#include "pg.h"
#include "rest_query.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <deque>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

namespace localbase {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// What one websocket may cost. A client heartbeats every 25-30 s, so a minute without a word means
// it is gone; a subscriber that does not read is cut off once this much waits for it, instead of
// the server holding changes for it without end.
constexpr size_t kMaxMessageBytes = 64 * 1024;
constexpr size_t kMaxChannels = 100;
constexpr size_t kMaxSessions = 1000; // websockets are not counted with the HTTP connections
constexpr size_t kMaxQueuedMessages = 2000;
constexpr size_t kMaxQueuedBytes = 4 * 1024 * 1024;
constexpr int kSendBufferBytes = 64 * 1024;
constexpr auto kIdleTimeout = std::chrono::seconds(60);
constexpr auto kHandshakeTimeout = std::chrono::seconds(10);
constexpr auto kWriteTimeout = std::chrono::seconds(30);
constexpr const char *kChangesChannel = "localbase_changes";

std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string jsonText(const QJsonValue &v)
{
    // A lone value through an array, as QJsonDocument writes only objects and arrays.
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2).toStdString();
}

std::string jsonText(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

std::string isoNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms.count()));
    return buf;
}

std::string sqlLiteral(const std::string &s)
{
    std::string out = "'";
    for (char ch : s)
        out += ch == '\'' ? std::string("''") : std::string(1, ch);
    return out + "'";
}

std::string queryParam(const std::string &target, const std::string &key)
{
    for (const auto &[k, v] : parseQueryString(rawQueryOf(target)))
        if (k == key)
            return v;
    return {};
}

} // namespace

// `col=op.value` of a subscription, checked against what is known of a row.
struct RowFilter {
    std::string column;
    std::string op;
    std::vector<std::string> values; // one, or the list of `in`

    static std::optional<RowFilter> parse(const std::string &text)
    {
        const size_t eq = text.find('=');
        if (eq == std::string::npos || eq == 0)
            return std::nullopt;
        const size_t dot = text.find('.', eq + 1);
        if (dot == std::string::npos)
            return std::nullopt;
        RowFilter f;
        f.column = text.substr(0, eq);
        f.op = text.substr(eq + 1, dot - eq - 1);
        std::string value = text.substr(dot + 1);
        static const std::set<std::string> ops{"eq", "neq", "lt", "lte", "gt", "gte", "in"};
        if (!ops.count(f.op))
            return std::nullopt;
        if (f.op == "in") {
            if (value.size() < 2 || value.front() != '(' || value.back() != ')')
                return std::nullopt;
            value = value.substr(1, value.size() - 2);
            size_t pos = 0;
            for (;;) {
                const size_t comma = value.find(',', pos);
                std::string item = value.substr(pos, comma == std::string::npos ? std::string::npos
                                                                                  : comma - pos);
                if (item.size() >= 2 && item.front() == '"' && item.back() == '"')
                    item = item.substr(1, item.size() - 2);
                f.values.push_back(item);
                if (comma == std::string::npos)
                    break;
                pos = comma + 1;
            }
        } else {
            f.values.push_back(value);
        }
        return f;
    }

    // Unknown when the row does not carry the column (a deleted row has its key only).
    std::optional<bool> matches(const QJsonObject &row) const
    {
        const QString key = QString::fromStdString(column);
        if (!row.contains(key))
            return std::nullopt;
        const QJsonValue v = row.value(key);
        if (v.isNull() || v.isUndefined())
            return false; // null is neither equal nor unequal to anything, as in SQL
        std::string text;
        if (v.isString())
            text = v.toString().toStdString();
        else if (v.isBool())
            text = v.toBool() ? "true" : "false";
        else if (v.isDouble())
            text = jsonText(v);
        else
            text = jsonText(v);
        const auto compare = [&](const std::string &other) {
            // Numbers as numbers, everything else (text, dates, times) as text.
            char *e1 = nullptr, *e2 = nullptr;
            const double a = std::strtod(text.c_str(), &e1);
            const double b = std::strtod(other.c_str(), &e2);
            if (!text.empty() && !other.empty() && *e1 == '\0' && *e2 == '\0')
                return a < b ? -1 : (a > b ? 1 : 0);
            return text.compare(other) < 0 ? -1 : (text == other ? 0 : 1);
        };
        if (op == "in") {
            for (const auto &item : values)
                if (compare(item) == 0)
                    return true;
            return false;
        }
        const int c = compare(values.front());
        if (op == "eq")
            return c == 0;
        if (op == "neq")
            return c != 0;
        if (op == "lt")
            return c < 0;
        if (op == "lte")
            return c <= 0;
        if (op == "gt")
            return c > 0;
        return c >= 0;
    }
};

struct Binding {
    int id = 0;
    std::string event; // *, INSERT, UPDATE or DELETE
    std::string schema;
    std::string table;
    std::optional<std::string> filterText;
    std::optional<RowFilter> filter;

    bool wants(const std::string &type) const { return event == "*" || event == type; }
};

struct Channel {
    std::string topic;
    QJsonValue joinRef;
    Caller caller;
    std::optional<std::int64_t> expires;
    std::vector<Binding> bindings;

    std::string identity() const { return caller.role + '\n' + caller.claimsJson; }
};

struct TableInfo {
    std::vector<std::string> key;
    std::vector<std::string> keyTypes;
    std::string columnsJson = "[]";
};

// One change as announced by the trigger.
struct Change {
    std::string schema;
    std::string table;
    std::string type;
    QJsonObject key;
    QJsonObject oldKey;
    std::string keyJson;
    std::string oldKeyJson;
    std::string commitTimestamp;
};

// What one caller may learn of a batch of changes.
struct Seen {
    std::map<size_t, std::string> rows; // each visible INSERT/UPDATE row by change index
    std::set<std::string> deletable;     // tables whose deletions it is told: those it may read
};

class Session;

struct Realtime::Hub {
    explicit Hub(const Config &c) : cfg(c) {}

    const Config &cfg;
    asio::io_context *io = nullptr;
    // Rows are read one batch after another on this thread, so changes go out in commit order.
    std::unique_ptr<asio::thread_pool> db;
    std::unordered_set<Session *> sessions;
    std::map<std::string, TableInfo> tables;
    std::chrono::steady_clock::time_point tablesReadAt{};
    bool tablesPending = false;
    int nextBindingId = 1;

    PGconn *listener = nullptr;
    std::unique_ptr<asio::posix::stream_descriptor> listenerSocket;
    std::unique_ptr<asio::steady_timer> retry;

    std::vector<Change> pending;
    bool reading = false;

    void connectListener();
    void dropListener();
    void reconnectLater();
    void waitForNotifications();
    void onNotification(const char *payload);
    void readTables();
    void maybeReadTables(const std::string &table);
    void readPending();
    void deliver(const std::vector<Change> &changes,
                 const std::map<std::string, Seen> &seen);
};

namespace {

// The keys of a batch's inserted and updated rows by table, each with its change's index in
// `_i`, and the tables with deletions.
void collectKeys(const std::vector<Change> &changes, const std::map<std::string, TableInfo> &tables,
                 std::map<std::string, QJsonArray> &keysByTable, std::set<std::string> &deleted)
{
    for (size_t i = 0; i < changes.size(); ++i) {
        const Change &c = changes[i];
        if (!tables.count(c.table))
            continue;
        if (c.type == "DELETE") {
            deleted.insert(c.table);
            continue;
        }
        QJsonObject k = c.key;
        k.insert(QStringLiteral("_i"), static_cast<qint64>(i));
        keysByTable[c.table].append(k);
    }
}

// The join of a batch's keys to the table, as a statement for `keys` (a JSON array literal).
std::string rowsSql(const std::string &table, const TableInfo &info, const std::string &keys)
{
    std::string on;
    for (size_t k = 0; k < info.key.size(); ++k)
        on += (k ? " and " : "") + std::string("_t.") + quoteIdent(info.key[k]) + " = (_k.v ->> "
            + sqlLiteral(info.key[k]) + ")::" + info.keyTypes[k];
    return "select (_k.v ->> '_i')::bigint, row_to_json(_t)::text from jsonb_array_elements(" + keys
        + "::jsonb) _k(v) join public." + quoteIdent(table) + " _t on " + on;
}

Seen readRows(PgConnection &db, const Config &cfg, const Caller &caller,
              const std::vector<Change> &changes, const std::map<std::string, TableInfo> &tables)
{
    std::map<std::string, QJsonArray> keysByTable;
    std::set<std::string> deleted;
    collectKeys(changes, tables, keysByTable, deleted);
    Seen seen;
    if (keysByTable.empty() && deleted.empty())
        return seen;
    try {
        Transaction tx(db);
        enterRole(db, cfg, caller, "GET", "/realtime/v1");
        // A deleted row cannot be checked against the policies any more: its key goes to those
        // who may read the table at all, never to the public key.
        for (const std::string &table : deleted)
            if (db.exec("select has_table_privilege(current_user, $1, 'SELECT')",
                        {"public." + quoteIdent(table)}).value(0, 0) == "t")
                seen.deletable.insert(table);
        for (const auto &[table, keys] : keysByTable) {
            const PgResult r = db.exec(rowsSql(table, tables.at(table), "$1"),
                                       {QJsonDocument(keys).toJson(QJsonDocument::Compact).toStdString()});
            for (int row = 0; row < r.rows(); ++row)
                seen.rows[std::stoul(r.value(row, 0))] = r.value(row, 1);
        }
        tx.commit();
    } catch (const SqlError &) {
        // A role without the right to read the table (the public key) sees nothing of it.
        return Seen{};
    }
    return seen;
}

// Every caller's view of a batch in one round trip: the rights of each role on the tables first,
// then one script that takes each caller's role and claims in turn and reads the rows as it.
// Throws SqlError when any part fails (the caller then reads caller by caller).
std::map<std::string, Seen> readForAll(PgConnection &db, const Config &cfg,
                                       const std::map<std::string, Caller> &callers,
                                       const std::vector<Change> &changes,
                                       const std::map<std::string, TableInfo> &tables)
{
    std::map<std::string, QJsonArray> keysByTable;
    std::set<std::string> named;
    collectKeys(changes, tables, keysByTable, named);
    for (const auto &[table, keys] : keysByTable)
        named.insert(table);
    std::map<std::string, Seen> seen;
    if (named.empty())
        return seen;
    QJsonArray roles, names;
    for (const auto &[identity, caller] : callers)
        if (!roles.contains(QString::fromStdString(caller.role)))
            roles.append(QString::fromStdString(caller.role));
    for (const std::string &t : named)
        names.append(QString::fromStdString("public." + quoteIdent(t)));
    const PgResult rights = db.exec(
        "select r, t, has_table_privilege(r, t, 'SELECT') from jsonb_array_elements_text($1::jsonb) r, "
        "jsonb_array_elements_text($2::jsonb) t",
        {jsonText(roles), jsonText(names)});
    std::set<std::pair<std::string, std::string>> readable; // (role, table)
    for (int i = 0; i < rights.rows(); ++i)
        if (rights.value(i, 2) == "t")
            readable.emplace(rights.value(i, 0), rights.value(i, 1).substr(7));

    std::string script;
    std::vector<std::string> order; // the caller of each row-reading statement
    for (const auto &[identity, caller] : callers) {
        Seen &s = seen[identity];
        for (const std::string &t : named)
            if (readable.count({caller.role, quoteIdent(t)}))
                s.deletable.insert(t);
        script += "select set_config('role', " + sqlLiteral(caller.role) + ", true), "
            "set_config('request.jwt.claims', " + sqlLiteral(caller.claimsJson) + ", true), "
            "set_config('statement_timeout', " + sqlLiteral(std::to_string(cfg.statementTimeoutMs)) + ", true);\n";
        for (const auto &[table, keys] : keysByTable) {
            if (!readable.count({caller.role, quoteIdent(table)}))
                continue;
            script += rowsSql(table, tables.at(table), sqlLiteral(jsonText(keys))) + ";\n";
            order.push_back(identity);
        }
    }
    const std::vector<PgResult> results = db.execScript(script);
    size_t next = 0;
    for (const PgResult &r : results) {
        if (r.columns() != 2)
            continue; // a caller's settings
        Seen &s = seen[order.at(next++)];
        for (int row = 0; row < r.rows(); ++row)
            s.rows[std::stoul(r.value(row, 0))] = r.value(row, 1);
    }
    return seen;
}

} // namespace

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(Realtime::Hub &hub, tcp::socket socket, bool arrays)
        : hub_(hub), ws_(std::move(socket)), arrays_(arrays), idle_(ws_.get_executor())
    {
        hub_.sessions.insert(this);
    }
    ~Session() { hub_.sessions.erase(this); }

    void start(http::request<http::string_body> req)
    {
        beast::error_code ignored;
        ws_.next_layer().socket().set_option(asio::socket_base::send_buffer_size(kSendBufferBytes),
                                             ignored);
        ws_.read_message_max(kMaxMessageBytes);
        websocket::stream_base::timeout t{};
        t.handshake_timeout = kHandshakeTimeout;
        t.idle_timeout = websocket::stream_base::none();
        t.keep_alive_pings = false;
        ws_.set_option(t);
        ws_.async_accept(req, [self = shared_from_this()](beast::error_code ec) {
            if (ec)
                return;
            self->open_ = true;
            self->touch();
            self->watchIdle();
            self->read();
        });
    }

    const std::map<std::string, Channel> &channels() const { return channels_; }

    // Queues one frame; a subscriber that lets too much pile up is disconnected.
    void send(std::string frame)
    {
        if (!open_)
            return;
        queuedBytes_ += frame.size();
        queue_.push_back(std::move(frame));
        if (queue_.size() > kMaxQueuedMessages || queuedBytes_ > kMaxQueuedBytes) {
            std::cerr << "localbase: realtime subscriber too slow, disconnected\n";
            return abort();
        }
        if (!writing_)
            writeNext();
    }

    std::string frame(const QJsonValue &joinRef, const QJsonValue &ref, const std::string &topic,
                      const std::string &event, const std::string &payload) const
    {
        if (arrays_)
            return '[' + jsonText(joinRef) + ',' + jsonText(ref) + ',' + jsonString(topic) + ','
                + jsonString(event) + ',' + payload + ']';
        return "{\"topic\":" + jsonString(topic) + ",\"event\":" + jsonString(event)
            + ",\"payload\":" + payload + ",\"ref\":" + jsonText(ref)
            + ",\"join_ref\":" + jsonText(joinRef) + '}';
    }

private:
    void touch() { lastHeard_ = std::chrono::steady_clock::now(); }

    void watchIdle()
    {
        idle_.expires_after(kIdleTimeout / 4);
        idle_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec || !self->open_)
                return;
            if (std::chrono::steady_clock::now() - self->lastHeard_ > kIdleTimeout)
                return self->abort();
            // A write that has not moved for this long belongs to a dead peer.
            if (self->writing_ && std::chrono::steady_clock::now() - self->writeStarted_ > kWriteTimeout)
                return self->abort();
            self->watchIdle();
        });
    }

    void read()
    {
        ws_.async_read(in_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                self->open_ = false;
                self->idle_.cancel();
                if (ec == websocket::error::message_too_big)
                    self->abort();
                return;
            }
            self->touch();
            const std::string text = beast::buffers_to_string(self->in_.data());
            self->in_.consume(self->in_.size());
            self->onMessage(text);
            if (self->open_)
                self->read();
        });
    }

    void writeNext()
    {
        if (queue_.empty() || !open_) {
            writing_ = false;
            return;
        }
        writing_ = true;
        writeStarted_ = std::chrono::steady_clock::now();
        ws_.text(true);
        ws_.async_write(asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                self->writing_ = false;
                return self->abort();
            }
            self->queuedBytes_ -= self->queue_.front().size();
            self->queue_.pop_front();
            self->writeNext();
        });
    }

    // Ends the connection at once, without the closing handshake a dead peer would never answer.
    void abort()
    {
        open_ = false;
        queue_.clear();
        queuedBytes_ = 0;
        idle_.cancel();
        beast::error_code ignored;
        ws_.next_layer().socket().shutdown(tcp::socket::shutdown_both, ignored);
        ws_.next_layer().close();
    }

    void reply(const QJsonValue &joinRef, const QJsonValue &ref, const std::string &topic,
               const std::string &status, const QJsonObject &response)
    {
        QJsonObject payload{{QStringLiteral("status"), QString::fromStdString(status)},
                            {QStringLiteral("response"), response}};
        send(frame(joinRef, ref, topic, "phx_reply", jsonText(payload)));
    }

    void replyError(const QJsonValue &joinRef, const QJsonValue &ref, const std::string &topic,
                    const std::string &reason)
    {
        reply(joinRef, ref, topic, "error", QJsonObject{{QStringLiteral("reason"), QString::fromStdString(reason)}});
    }

    void onMessage(const std::string &text)
    {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &err);
        QJsonValue joinRef, ref, payload;
        std::string topic, event;
        if (arrays_ && doc.isArray() && doc.array().size() == 5) {
            const QJsonArray a = doc.array();
            joinRef = a[0];
            ref = a[1];
            topic = a[2].toString().toStdString();
            event = a[3].toString().toStdString();
            payload = a[4];
        } else if (!arrays_ && doc.isObject()) {
            const QJsonObject o = doc.object();
            joinRef = o.value(QStringLiteral("join_ref"));
            ref = o.value(QStringLiteral("ref"));
            topic = o.value(QStringLiteral("topic")).toString().toStdString();
            event = o.value(QStringLiteral("event")).toString().toStdString();
            payload = o.value(QStringLiteral("payload"));
        } else {
            return; // not a message of this protocol: nothing to answer to
        }
        if (joinRef.isUndefined())
            joinRef = QJsonValue::Null;
        if (ref.isUndefined())
            ref = QJsonValue::Null;
        const QJsonObject body = payload.toObject();

        if (topic == "phoenix" && event == "heartbeat")
            return reply(QJsonValue::Null, ref, topic, "ok", {});
        if (event == "phx_join")
            return join(joinRef, ref, topic, body);
        const auto it = channels_.find(topic);
        if (it == channels_.end())
            return replyError(joinRef, ref, topic, "unmatched topic");
        if (event == "phx_leave") {
            const QJsonValue channelRef = it->second.joinRef;
            channels_.erase(it);
            reply(joinRef, ref, topic, "ok", {});
            send(frame(channelRef, QJsonValue::Null, topic, "phx_close", "{}"));
            return;
        }
        if (event == "access_token") {
            const std::string token = body.value(QStringLiteral("access_token")).toString().toStdString();
            try {
                setCaller(it->second, token);
            } catch (const ApiError &e) {
                // A token that no longer holds ends what it was subscribed to.
                const QJsonValue channelRef = it->second.joinRef;
                notice(channelRef, topic, "error", std::string("Invalid token: ") + e.message);
                channels_.erase(it);
                send(frame(channelRef, QJsonValue::Null, topic, "phx_close", "{}"));
            }
            return;
        }
        // broadcast and presence are not served; their messages are let go without an answer.
        if (!ref.isNull())
            reply(joinRef, ref, topic, "ok", {});
    }

    void setCaller(Channel &c, const std::string &token)
    {
        c.caller = callerForToken(token, hub_.cfg);
        c.expires.reset();
        const QJsonObject claims = QJsonDocument::fromJson(QByteArray::fromStdString(c.caller.claimsJson)).object();
        if (claims.value(QStringLiteral("exp")).isDouble())
            c.expires = static_cast<std::int64_t>(claims.value(QStringLiteral("exp")).toDouble());
    }

    void notice(const QJsonValue &joinRef, const std::string &topic, const std::string &status,
                const std::string &message, const std::string &extension = "system")
    {
        const std::string name = topic.rfind("realtime:", 0) == 0 ? topic.substr(9) : topic;
        const QJsonObject payload{{QStringLiteral("status"), QString::fromStdString(status)},
                                  {QStringLiteral("extension"), QString::fromStdString(extension)},
                                  {QStringLiteral("message"), QString::fromStdString(message)},
                                  {QStringLiteral("channel"), QString::fromStdString(name)}};
        send(frame(joinRef, QJsonValue::Null, topic, "system", jsonText(payload)));
    }

    void join(const QJsonValue &joinRef, const QJsonValue &ref, const std::string &topic,
              const QJsonObject &body)
    {
        if (topic.rfind("realtime:", 0) != 0)
            return replyError(joinRef, ref, topic, "Topic must start with realtime:");
        if (!channels_.count(topic) && channels_.size() >= kMaxChannels)
            return replyError(joinRef, ref, topic, "Too many channels");
        Channel c;
        c.topic = topic;
        c.joinRef = joinRef;
        // Without a token of its own a channel has the key's rights.
        std::string token = body.value(QStringLiteral("access_token")).toString().toStdString();
        if (token.empty())
            token = hub_.cfg.anonKey;
        try {
            setCaller(c, token);
        } catch (const ApiError &e) {
            return replyError(joinRef, ref, topic, "Invalid token: " + e.message);
        }
        const QJsonArray wanted = body.value(QStringLiteral("config")).toObject()
                                      .value(QStringLiteral("postgres_changes")).toArray();
        QJsonArray answered;
        for (const QJsonValue &v : wanted) {
            const QJsonObject o = v.toObject();
            Binding b;
            b.event = o.value(QStringLiteral("event")).toString().toStdString();
            b.schema = o.value(QStringLiteral("schema")).toString().toStdString();
            b.table = o.value(QStringLiteral("table")).toString().toStdString();
            static const std::set<std::string> events{"*", "INSERT", "UPDATE", "DELETE"};
            if (!events.count(b.event))
                return replyError(joinRef, ref, topic, "Invalid event: " + b.event);
            if (b.schema.empty())
                return replyError(joinRef, ref, topic, "A schema is required");
            if (o.value(QStringLiteral("filter")).isString()) {
                b.filterText = o.value(QStringLiteral("filter")).toString().toStdString();
                if (!b.filterText->empty()) {
                    b.filter = RowFilter::parse(*b.filterText);
                    if (!b.filter)
                        return replyError(joinRef, ref, topic, "Invalid filter: " + *b.filterText);
                }
            }
            b.id = hub_.nextBindingId++;
            QJsonObject a{{QStringLiteral("id"), b.id},
                          {QStringLiteral("event"), QString::fromStdString(b.event)},
                          {QStringLiteral("schema"), QString::fromStdString(b.schema)}};
            if (o.contains(QStringLiteral("table")))
                a.insert(QStringLiteral("table"), QString::fromStdString(b.table));
            if (b.filterText)
                a.insert(QStringLiteral("filter"), QString::fromStdString(*b.filterText));
            answered.append(a);
            hub_.maybeReadTables(b.table);
            c.bindings.push_back(std::move(b));
        }
        const bool changes = !c.bindings.empty();
        channels_[topic] = std::move(c);
        reply(joinRef, ref, topic, "ok", QJsonObject{{QStringLiteral("postgres_changes"), answered}});
        if (changes)
            notice(joinRef, topic, "ok", "Subscribed to PostgreSQL", "postgres_changes");
    }

    Realtime::Hub &hub_;
    websocket::stream<beast::tcp_stream> ws_;
    bool arrays_;
    bool open_ = false;
    bool writing_ = false;
    beast::flat_buffer in_;
    std::deque<std::string> queue_;
    size_t queuedBytes_ = 0;
    asio::steady_timer idle_;
    std::chrono::steady_clock::time_point lastHeard_;
    std::chrono::steady_clock::time_point writeStarted_;
    std::map<std::string, Channel> channels_;
};

void Realtime::Hub::connectListener()
{
    dropListener();
    listener = PQconnectdb(cfg.conninfo.c_str());
    PGresult *r = PQstatus(listener) == CONNECTION_OK
        ? PQexec(listener, (std::string("listen ") + kChangesChannel).c_str())
        : nullptr;
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    if (r)
        PQclear(r);
    if (!ok || PQsetnonblocking(listener, 1) != 0) {
        std::cerr << "localbase: realtime cannot listen for changes: " << PQerrorMessage(listener);
        return reconnectLater();
    }
    // A descriptor of its own, so that closing it in asio leaves libpq's alone.
    listenerSocket = std::make_unique<asio::posix::stream_descriptor>(*io, ::dup(PQsocket(listener)));
    readTables();
    waitForNotifications();
}

void Realtime::Hub::reconnectLater()
{
    dropListener();
    retry->expires_after(std::chrono::seconds(1));
    retry->async_wait([this](beast::error_code ec) {
        if (!ec)
            connectListener();
    });
}

void Realtime::Hub::dropListener()
{
    if (listenerSocket) {
        beast::error_code ignored;
        listenerSocket->close(ignored);
        listenerSocket.reset();
    }
    if (listener) {
        PQfinish(listener);
        listener = nullptr;
    }
}

void Realtime::Hub::waitForNotifications()
{
    listenerSocket->async_wait(asio::posix::stream_descriptor::wait_read, [this](beast::error_code ec) {
        if (ec == asio::error::operation_aborted || !listener)
            return;
        if (ec || PQconsumeInput(listener) != 1) {
            // The database went away; changes made until it is back are not announced.
            std::cerr << "localbase: realtime lost its database connection; reconnecting\n";
            return reconnectLater();
        }
        while (PGnotify *n = PQnotifies(listener)) {
            onNotification(n->extra);
            PQfreemem(n);
        }
        waitForNotifications();
    });
}

void Realtime::Hub::onNotification(const char *payload)
{
    const QJsonObject o = QJsonDocument::fromJson(QByteArray(payload)).object();
    Change c;
    c.schema = o.value(QStringLiteral("schema")).toString().toStdString();
    c.table = o.value(QStringLiteral("table")).toString().toStdString();
    c.type = o.value(QStringLiteral("type")).toString().toStdString();
    c.key = o.value(QStringLiteral("pk")).toObject();
    c.oldKey = o.value(QStringLiteral("old")).toObject();
    c.keyJson = jsonText(c.key);
    c.oldKeyJson = jsonText(c.oldKey);
    c.commitTimestamp = isoNow();
    if (c.table.empty() || !tables.count(c.table))
        return;
    pending.push_back(std::move(c));
    if (!reading)
        readPending();
}

void Realtime::Hub::readTables()
{
    tablesPending = true;
    tablesReadAt = std::chrono::steady_clock::now();
    asio::post(*db, [this] {
        std::map<std::string, TableInfo> found;
        bool ok = true;
        try {
            PgConnection &conn = PgConnection::forThread(cfg.conninfo);
            const PgResult r = conn.exec(
                "select table_name, array_to_json(primary_key)::text, array_to_json(key_types)::text, "
                "columns::text from localbase.capture_published()");
            for (int i = 0; i < r.rows(); ++i) {
                TableInfo t;
                for (const QJsonValue &v : QJsonDocument::fromJson(QByteArray::fromStdString(r.value(i, 1))).array())
                    t.key.push_back(v.toString().toStdString());
                for (const QJsonValue &v : QJsonDocument::fromJson(QByteArray::fromStdString(r.value(i, 2))).array())
                    t.keyTypes.push_back(v.toString().toStdString());
                t.columnsJson = r.value(i, 3);
                found[r.value(i, 0)] = std::move(t);
            }
        } catch (const SqlError &e) {
            std::cerr << "localbase: realtime cannot read the published tables: " << e.message << '\n';
            ok = false;
        }
        asio::post(*io, [this, ok, found = std::move(found)]() mutable {
            tablesPending = false;
            if (ok)
                tables = std::move(found);
        });
    });
}

void Realtime::Hub::maybeReadTables(const std::string &table)
{
    // A table added to the publication while running gets its trigger when first subscribed to.
    if (tables.count(table) || tablesPending || !db
        || std::chrono::steady_clock::now() - tablesReadAt < std::chrono::seconds(1))
        return;
    readTables();
}

void Realtime::Hub::readPending()
{
    if (pending.empty()) {
        reading = false;
        return;
    }
    reading = true;
    std::vector<Change> batch;
    batch.swap(pending);
    // The distinct callers subscribed to the rows of this batch, read once each.
    std::set<std::string> names;
    for (const Change &c : batch)
        names.insert(c.table);
    std::map<std::string, Caller> callers;
    for (Session *s : sessions)
        for (const auto &[topic, ch] : s->channels())
            for (const Binding &b : ch.bindings)
                if (names.count(b.table)) {
                    callers.emplace(ch.identity(), ch.caller);
                    break;
                }
    asio::post(*db, [this, batch = std::move(batch), callers = std::move(callers), snapshot = tables]() mutable {
        std::map<std::string, Seen> seen;
        try {
            PgConnection &conn = PgConnection::forThread(cfg.conninfo);
            try {
                seen = readForAll(conn, cfg, callers, batch, snapshot);
            } catch (const SqlError &e) {
                if (e.sqlstate.rfind("08", 0) == 0)
                    throw;
                // One caller's claims may break a policy: then each is read on its own, so
                // that nobody else goes without.
                seen.clear();
                for (const auto &[identity, caller] : callers)
                    seen[identity] = readRows(conn, cfg, caller, batch, snapshot);
            }
        } catch (const SqlError &e) {
            std::cerr << "localbase: realtime cannot read changed rows: " << e.message << '\n';
        }
        asio::post(*io, [this, batch = std::move(batch), seen = std::move(seen)] {
            deliver(batch, seen);
            readPending();
        });
    });
}

void Realtime::Hub::deliver(const std::vector<Change> &changes,
                            const std::map<std::string, Seen> &seen)
{
    const std::int64_t now = nowSeconds();
    // Sending may disconnect a session; hold them all until the batch is out.
    std::vector<std::shared_ptr<Session>> targets;
    for (Session *s : sessions)
        targets.push_back(s->shared_from_this());
    for (size_t i = 0; i < changes.size(); ++i) {
        const Change &c = changes[i];
        const auto info = tables.find(c.table);
        const std::string columns = info == tables.end() ? "[]" : info->second.columnsJson;
        const bool deleted = c.type == "DELETE";
        const std::string oldRecord = c.type == "INSERT" ? "{}" : c.oldKeyJson;
        for (const auto &s : targets) {
            for (const auto &[topic, ch] : s->channels()) {
                if (ch.expires && *ch.expires <= now - kClockSkewSeconds)
                    continue;
                const auto group = seen.find(ch.identity());
                if (group == seen.end())
                    continue;
                const std::string *record = nullptr;
                if (deleted) {
                    if (!group->second.deletable.count(c.table))
                        continue;
                } else {
                    const auto row = group->second.rows.find(i);
                    if (row == group->second.rows.end())
                        continue;
                    record = &row->second;
                }
                QJsonObject known;
                bool parsed = false;
                std::string ids;
                for (const Binding &b : ch.bindings) {
                    if (b.table != c.table || (b.schema != c.schema && b.schema != "*") || !b.wants(c.type))
                        continue;
                    if (b.filter) {
                        if (!parsed) {
                            known = deleted ? c.oldKey
                                            : QJsonDocument::fromJson(QByteArray::fromStdString(*record)).object();
                            parsed = true;
                        }
                        // A deleted row is let through unless its key alone rules it out.
                        if (!b.filter->matches(known).value_or(deleted))
                            continue;
                    }
                    ids += (ids.empty() ? "" : ",") + std::to_string(b.id);
                }
                if (ids.empty())
                    continue;
                const std::string payload = "{\"ids\":[" + ids + "],\"data\":{\"schema\":" + jsonString(c.schema)
                    + ",\"table\":" + jsonString(c.table) + ",\"commit_timestamp\":" + jsonString(c.commitTimestamp)
                    + ",\"type\":" + jsonString(c.type) + ",\"columns\":" + columns
                    + ",\"record\":" + (record ? *record : std::string("{}")) + ",\"old_record\":" + oldRecord
                    + ",\"errors\":null}}";
                s->send(s->frame(ch.joinRef, QJsonValue::Null, topic, "postgres_changes", payload));
            }
        }
    }
}

Realtime::Realtime(const Config &cfg) : hub_(std::make_unique<Hub>(cfg)) {}

Realtime::~Realtime()
{
    stop();
}

void Realtime::start(asio::io_context &io)
{
    hub_->io = &io;
    hub_->db = std::make_unique<asio::thread_pool>(1);
    hub_->retry = std::make_unique<asio::steady_timer>(io);
    hub_->connectListener();
}

void Realtime::stop()
{
    if (hub_->db) {
        hub_->db->stop();
        hub_->db->join();
        hub_->db.reset();
    }
    hub_->dropListener();
    hub_->retry.reset();
}

void Realtime::accept(tcp::socket socket, http::request<http::string_body> req)
{
    if (hub_->sessions.size() >= kMaxSessions) {
        beast::error_code ignored;
        socket.close(ignored);
        return;
    }
    const std::string target(req.target());
    const bool arrays = queryParam(target, "vsn") == "2.0.0";
    std::make_shared<Session>(*hub_, std::move(socket), arrays)->start(std::move(req));
}

} // namespace localbase
