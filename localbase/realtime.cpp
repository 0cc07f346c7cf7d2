#include "realtime.h"

#include "auth.h"
#include "http_support.h"
#include "jwt.h"
#include "pg.h"
#include "realtime_filter.h"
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
#include <unordered_map>
#include <unordered_set>
#include <algorithm>
#include <functional>

namespace localbase {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// What one websocket may cost. A client heartbeats every 25-30 s, so a minute without a word means
// it is gone. Changes wait for a subscriber as references to the batch they came in (shared by
// every subscriber), and frames are written out of them only as the subscriber takes what was
// sent, so a statement that changes thousands of rows costs each subscriber little; one that
// stops reading is cut off once a write has not moved for kStallTimeout or too much waits for it.
constexpr size_t kMaxMessageBytes = 64 * 1024;
constexpr size_t kMaxChannels = 100;
constexpr size_t kMaxBindingsPerJoin = 50;
constexpr size_t kMaxBindingsPerSocket = 500;
constexpr size_t kMaxSessions = 1000;          // websockets are not counted with the HTTP connections
constexpr size_t kMaxSessionsPerClient = 250;  // per remote address
constexpr size_t kMaxQueuedMessages = 2000;    // frames written and not yet taken
constexpr size_t kMaxQueuedBytes = 4 * 1024 * 1024;
constexpr size_t kFillFrames = 32;             // frames made ready ahead of the socket
constexpr size_t kFillBytes = 256 * 1024;
constexpr size_t kFillBudget = 512;            // changes looked at before the loop is let go
constexpr size_t kMaxBacklogChanges = 20000;   // changes waiting for one subscriber
constexpr size_t kMaxRecordBytes = 1024 * 1024; // a larger row is not sent: the channel reads again
constexpr int kSendBufferBytes = 64 * 1024;
constexpr auto kIdleTimeout = std::chrono::seconds(60);
constexpr auto kHandshakeTimeout = std::chrono::seconds(10);
constexpr auto kStallTimeout = std::chrono::seconds(6);
constexpr auto kWatchInterval = std::chrono::seconds(2);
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
    // The last batch handed out before this join: older ones still waiting in the connection's
    // backlog were committed before it and are not this channel's (a channel joined again under
    // the same topic would otherwise get the changes of the one that left).
    std::uint64_t joinedAfter = 0;
    std::uint64_t joinedHeard = 0; // the listener's count at the join, for batches still being read

    std::string identity() const { return caller.role + '\n' + caller.claimsJson; }
};

struct TableInfo {
    std::vector<std::string> key;
    std::vector<std::string> keyTypes;
    std::string columnsJson = "[]";
    std::map<std::string, std::string> columnTypes; // name -> the type's name (int8, uuid, text...)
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
    std::uint64_t heard = 0; // the listener's count when its notification came in
};

// What one caller may learn of a batch of changes.
struct Seen {
    std::map<size_t, std::string> rows; // each visible INSERT/UPDATE row by change index
    std::set<std::string> deletable;     // tables whose deletions it is told: those it may read
};

// A batch of changes with what each caller may see of it, shared by every subscriber until the
// last one has taken it.
struct Batch {
    std::vector<Change> changes;
    std::map<std::string, Seen> seen;
    std::map<std::string, std::string> columns; // table -> its columns as sent
};
using BatchPtr = std::shared_ptr<const Batch>;

class Session;

struct Realtime::Hub {
    explicit Hub(const Config &c) : cfg(c) {}

    const Config &cfg;
    asio::io_context *io = nullptr;
    // Rows are read one batch after another on this thread, so changes go out in commit order.
    std::unique_ptr<asio::thread_pool> db;
    std::unordered_set<Session *> sessions;
    // The sessions with a channel bound to a table: a change visits only those.
    std::unordered_map<std::string, std::unordered_set<Session *>> byTable;
    std::unordered_map<std::string, size_t> perClient; // open websockets by remote address
    std::map<std::string, TableInfo> tables;
    std::chrono::steady_clock::time_point tablesReadAt{};
    bool tablesPending = false;
    std::vector<std::function<void()>> afterTables; // joins waiting for the published tables
    std::unique_ptr<asio::steady_timer> tablesTimer;
    int nextBindingId = 1;
    std::uint64_t delivered = 0; // batches handed to the sessions so far
    std::uint64_t heard = 0;     // notifications taken from the listener so far

    PGconn *listener = nullptr;
    std::unique_ptr<asio::posix::stream_descriptor> listenerSocket;
    std::unique_ptr<asio::steady_timer> retry;
    bool listenerLost = false; // changes may have gone unheard since

    std::vector<Change> pending;
    bool reading = false;

    void connectListener();
    void dropListener();
    void reconnectLater();
    void waitForNotifications();
    void onNotification(const char *payload);
    void readTables();
    // Runs `then` once the published tables have been read again (at most once a second).
    void refreshTables(std::function<void()> then);
    void readPending();
    void deliver(BatchPtr batch);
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

// The socket of an upgraded connection with the bytes that came after the upgrade request in
// the same read: a client may send its first frame without waiting for the answer.
class PrefixedStream {
public:
    using executor_type = beast::tcp_stream::executor_type;

    PrefixedStream(tcp::socket socket, std::string prefix)
        : next_(std::move(socket)), prefix_(std::move(prefix))
    {
    }

    executor_type get_executor() noexcept { return next_.get_executor(); }
    beast::tcp_stream &next_layer() { return next_; }

    template <class Buffers, class Handler>
    auto async_read_some(const Buffers &buffers, Handler &&handler)
    {
        if (prefix_.empty())
            return next_.async_read_some(buffers, std::forward<Handler>(handler));
        const size_t n = asio::buffer_copy(buffers, asio::buffer(prefix_));
        prefix_.erase(0, n);
        return asio::async_initiate<Handler, void(beast::error_code, size_t)>(
            [ex = get_executor(), n](auto h) {
                asio::post(ex, beast::bind_front_handler(std::move(h), beast::error_code{}, n));
            },
            handler);
    }

    template <class Buffers, class Handler>
    auto async_write_some(const Buffers &buffers, Handler &&handler)
    {
        return next_.async_write_some(buffers, std::forward<Handler>(handler));
    }

private:
    beast::tcp_stream next_;
    std::string prefix_;
};

void teardown(beast::role_type role, PrefixedStream &s, beast::error_code &ec)
{
    using beast::teardown;
    teardown(role, s.next_layer(), ec);
}

template <class Handler>
void async_teardown(beast::role_type role, PrefixedStream &s, Handler &&handler)
{
    using beast::async_teardown;
    async_teardown(role, s.next_layer(), std::forward<Handler>(handler));
}

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(Realtime::Hub &hub, tcp::socket socket, std::string leftover, bool arrays, std::string client)
        : hub_(hub), ws_(std::move(socket), std::move(leftover)), arrays_(arrays),
          client_(std::move(client)), watch_(ws_.get_executor())
    {
        hub_.sessions.insert(this);
        ++hub_.perClient[client_];
    }
    ~Session()
    {
        unindexAll();
        hub_.sessions.erase(this);
        if (--hub_.perClient[client_] == 0)
            hub_.perClient.erase(client_);
    }

    void start(http::request<http::string_body> req)
    {
        beast::error_code ignored;
        socket().set_option(asio::socket_base::send_buffer_size(kSendBufferBytes), ignored);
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
            self->lastMoved_ = std::chrono::steady_clock::now();
            self->watch();
            self->read();
        });
    }

    // Takes the changes of a batch that concern this session; they become frames as it reads.
    void enqueue(const BatchPtr &batch, std::uint64_t seq)
    {
        if (!open_ || closing_)
            return;
        if (backlogChanges_ + batch->changes.size() > kMaxBacklogChanges)
            return overflow("Too many changes wait for this connection: read the rows again");
        backlog_.push_back({batch, 0, seq});
        backlogChanges_ += batch->changes.size();
        // Frames are made in a turn of the loop of their own for each session, so that a batch
        // for many sessions never holds the I/O thread for all of them at once.
        if (!writing_) {
            writing_ = true;
            asio::post(ws_.get_executor(), [self = shared_from_this()] {
                self->writing_ = false;
                self->writeNext();
            });
        }
    }

    // The channels that may have missed changes are told so and dropped; their clients join again
    // and read again.
    void loseAll(const std::string &why)
    {
        if (!open_ || closing_)
            return;
        std::vector<std::string> topics;
        for (const auto &[topic, ch] : channels_)
            if (!ch.bindings.empty())
                topics.push_back(topic);
        for (const std::string &topic : topics)
            lose(topic, why);
        if (!writing_)
            writeNext();
    }

    // The callers of this session's channels on `tables`, each once.
    void collectCallers(const std::set<std::string> &tables, std::map<std::string, Caller> &callers) const
    {
        for (const auto &[table, topics] : topicsByTable_) {
            if (!tables.count(table))
                continue;
            for (const std::string &topic : topics)
                if (const auto it = channels_.find(topic); it != channels_.end())
                    callers.emplace(it->second.identity(), it->second.caller);
        }
    }

private:
    struct Pending {
        BatchPtr batch;
        size_t next = 0;
        std::uint64_t seq = 0;
    };

    tcp::socket &socket() { return ws_.next_layer().next_layer().socket(); }
    void touch() { lastHeard_ = std::chrono::steady_clock::now(); }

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

    // Checks what has to be checked every few seconds: a client gone quiet, a write that does not
    // move, tokens that ran out.
    void watch()
    {
        watch_.expires_after(kWatchInterval);
        watch_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec || !self->open_)
                return;
            const auto now = std::chrono::steady_clock::now();
            if (now - self->lastHeard_ > kIdleTimeout)
                return self->abort();
            if (self->writing_ && now - self->lastMoved_ > kStallTimeout) {
                std::cerr << "localbase: realtime subscriber stopped reading, disconnected\n";
                return self->abort();
            }
            self->expireTokens();
            self->watch();
        });
    }

    void expireTokens()
    {
        const std::int64_t now = nowSeconds();
        std::vector<std::string> expired;
        for (const auto &[topic, ch] : channels_)
            if (ch.expires && *ch.expires <= now - kClockSkewSeconds)
                expired.push_back(topic);
        for (const std::string &topic : expired)
            lose(topic, "Token has expired");
        if (!expired.empty() && !writing_)
            writeNext();
    }

    void read()
    {
        ws_.async_read(in_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                // Too large a message, or the peer went: either way the connection ends here.
                return self->abort();
            }
            self->touch();
            const std::string text = beast::buffers_to_string(self->in_.data());
            self->in_.consume(self->in_.size());
            // A join that waits for the published tables holds further messages back, so that
            // answers keep their order.
            if (self->onMessage(text) && self->open_)
                self->read();
        });
    }

    // Queues a frame; a connection that lets too much pile up is told and closed.
    void push(std::string frame)
    {
        if (!open_ || closing_)
            return;
        queuedBytes_ += frame.size();
        queue_.push_back(std::move(frame));
        if (queue_.size() > kMaxQueuedMessages || queuedBytes_ > kMaxQueuedBytes)
            overflow("Too much waits for this connection: read the rows again");
    }

    void send(std::string frame)
    {
        push(std::move(frame));
        if (!writing_)
            writeNext();
    }

    // Turns waiting changes into frames while the socket has taken what was made before.
    void fill()
    {
        size_t budget = kFillBudget;
        while (!backlog_.empty() && !closing_ && queue_.size() < kFillFrames && queuedBytes_ < kFillBytes
               && budget-- > 0) {
            Pending &p = backlog_.front();
            const BatchPtr batch = p.batch; // framesFor may empty the backlog
            const std::uint64_t seq = p.seq;
            const size_t i = p.next++;
            --backlogChanges_;
            if (p.next == batch->changes.size())
                backlog_.pop_front();
            framesFor(*batch, i, seq);
        }
    }

    void writeNext()
    {
        if (!open_)
            return;
        fill();
        if (queue_.empty()) {
            writing_ = false;
            if (!backlog_.empty() && !closing_) {
                // Many changes concerned nobody here: let the loop serve others, then go on.
                writing_ = true;
                asio::post(ws_.get_executor(), [self = shared_from_this()] {
                    self->writing_ = false;
                    self->writeNext();
                });
            } else if (closing_) {
                closeNow();
            }
            return;
        }
        writing_ = true;
        lastMoved_ = std::chrono::steady_clock::now();
        // The frame being written lives outside the queue, so emptying the queue never touches it.
        current_ = std::move(queue_.front());
        queue_.pop_front();
        queuedBytes_ -= current_.size();
        ws_.text(true);
        ws_.async_write(asio::buffer(current_), [self = shared_from_this()](beast::error_code ec, size_t) {
            self->writing_ = false;
            if (!self->open_)
                return;
            if (ec)
                return self->abort();
            self->writeNext();
        });
    }

    // Gives up on keeping this connection complete: what waits is dropped, every channel is told
    // to read again, and the connection closes once that is written (or is cut off if it is not).
    void overflow(const std::string &why)
    {
        if (closing_ || !open_)
            return;
        std::cerr << "localbase: realtime subscriber too slow, disconnected\n";
        closing_ = true;
        queue_.clear();
        queuedBytes_ = 0;
        backlog_.clear();
        backlogChanges_ = 0;
        for (const auto &[topic, ch] : channels_)
            for (std::string &f : lostFrames(ch, why)) {
                queuedBytes_ += f.size();
                queue_.push_back(std::move(f));
            }
        unindexAll();
        channels_.clear();
    }

    void closeNow()
    {
        if (!open_ || closingStarted_)
            return;
        closingStarted_ = true;
        writing_ = true; // nothing else is written now
        ws_.async_close(websocket::close_code::try_again_later, [self = shared_from_this()](beast::error_code) {
            self->abort();
        });
    }

    // Ends the connection at once, without the closing handshake a dead peer would never answer.
    // Handlers still under way find the session closed and stop.
    void abort()
    {
        if (!open_ && !socket().is_open())
            return;
        open_ = false;
        queue_.clear();
        queuedBytes_ = 0;
        backlog_.clear();
        backlogChanges_ = 0;
        unindexAll();
        channels_.clear();
        watch_.cancel();
        beast::error_code ignored;
        socket().shutdown(tcp::socket::shutdown_both, ignored);
        socket().close(ignored);
    }

    std::vector<std::string> lostFrames(const Channel &ch, const std::string &why) const
    {
        const std::string name = ch.topic.rfind("realtime:", 0) == 0 ? ch.topic.substr(9) : ch.topic;
        const QJsonObject payload{{QStringLiteral("status"), QStringLiteral("error")},
                                  {QStringLiteral("extension"), QStringLiteral("postgres_changes")},
                                  {QStringLiteral("message"), QString::fromStdString(why)},
                                  {QStringLiteral("channel"), QString::fromStdString(name)}};
        return {frame(ch.joinRef, QJsonValue::Null, ch.topic, "system", jsonText(payload)),
                frame(ch.joinRef, ch.joinRef, ch.topic, "phx_error", "{}")};
    }

    // Tells one channel it may have missed changes and ends it.
    void lose(const std::string &topic, const std::string &why)
    {
        const auto it = channels_.find(topic);
        if (it == channels_.end())
            return;
        for (std::string &f : lostFrames(it->second, why))
            push(std::move(f));
        if (closing_)
            return; // overflow has ended every channel already
        dropChannel(topic);
    }

    void index(const Channel &c)
    {
        for (const Binding &b : c.bindings) {
            topicsByTable_[b.table].insert(c.topic);
            hub_.byTable[b.table].insert(this);
        }
    }

    void dropChannel(const std::string &topic)
    {
        const auto it = channels_.find(topic);
        if (it == channels_.end())
            return;
        for (const Binding &b : it->second.bindings) {
            const auto t = topicsByTable_.find(b.table);
            if (t == topicsByTable_.end())
                continue;
            t->second.erase(topic);
            if (t->second.empty()) {
                topicsByTable_.erase(t);
                const auto h = hub_.byTable.find(b.table);
                if (h != hub_.byTable.end()) {
                    h->second.erase(this);
                    if (h->second.empty())
                        hub_.byTable.erase(h);
                }
            }
        }
        bindingCount_ -= it->second.bindings.size();
        channels_.erase(it);
    }

    void unindexAll()
    {
        for (const auto &[table, topics] : topicsByTable_) {
            const auto h = hub_.byTable.find(table);
            if (h != hub_.byTable.end()) {
                h->second.erase(this);
                if (h->second.empty())
                    hub_.byTable.erase(h);
            }
        }
        topicsByTable_.clear();
        bindingCount_ = 0;
    }

    // The frames of change `i` for the channels bound to its table.
    void framesFor(const Batch &batch, size_t i, std::uint64_t seq)
    {
        const Change &c = batch.changes[i];
        const auto bound = topicsByTable_.find(c.table);
        if (bound == topicsByTable_.end())
            return;
        const std::vector<std::string> topics(bound->second.begin(), bound->second.end());
        const std::int64_t now = nowSeconds();
        const bool deleted = c.type == "DELETE";
        for (const std::string &topic : topics) {
            if (closing_)
                return;
            const auto it = channels_.find(topic);
            if (it == channels_.end())
                continue;
            const Channel &ch = it->second;
            // Committed (heard) before this channel joined: not its change.
            if (seq <= ch.joinedAfter || c.heard <= ch.joinedHeard)
                continue;
            if (ch.expires && *ch.expires <= now - kClockSkewSeconds) {
                lose(topic, "Token has expired");
                continue;
            }
            const auto group = batch.seen.find(ch.identity());
            if (group == batch.seen.end())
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
                if (b.table != c.table || b.schema != c.schema || !b.wants(c.type))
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
            if (record && record->size() > kMaxRecordBytes) {
                // Too large for one message: this channel alone is told to read again.
                lose(topic, "A changed row is too large to send: read the rows again");
                continue;
            }
            const auto columns = batch.columns.find(c.table);
            const std::string payload = "{\"ids\":[" + ids + "],\"data\":{\"schema\":" + jsonString(c.schema)
                + ",\"table\":" + jsonString(c.table) + ",\"commit_timestamp\":" + jsonString(c.commitTimestamp)
                + ",\"type\":" + jsonString(c.type) + ",\"columns\":"
                + (columns == batch.columns.end() ? std::string("[]") : columns->second)
                + ",\"record\":" + (record ? *record : std::string("{}")) + ",\"old_record\":"
                + (c.type == "INSERT" ? std::string("{}") : c.oldKeyJson) + ",\"errors\":null}}";
            push(frame(ch.joinRef, QJsonValue::Null, topic, "postgres_changes", payload));
        }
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

    // False when reading has to wait (a join waits for the published tables).
    bool onMessage(const std::string &text)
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
            return true; // not a message of this protocol: nothing to answer to
        }
        if (joinRef.isUndefined())
            joinRef = QJsonValue::Null;
        if (ref.isUndefined())
            ref = QJsonValue::Null;
        const QJsonObject body = payload.toObject();

        if (topic == "phoenix" && event == "heartbeat") {
            reply(QJsonValue::Null, ref, topic, "ok", {});
            return true;
        }
        if (event == "phx_join")
            return join(joinRef, ref, topic, body, false);
        const auto it = channels_.find(topic);
        if (it == channels_.end()) {
            replyError(joinRef, ref, topic, "unmatched topic");
            return true;
        }
        if (event == "phx_leave") {
            const QJsonValue channelRef = it->second.joinRef;
            dropChannel(topic);
            reply(joinRef, ref, topic, "ok", {});
            send(frame(channelRef, QJsonValue::Null, topic, "phx_close", "{}"));
            return true;
        }
        if (event == "access_token") {
            const QJsonValue token = body.value(QStringLiteral("access_token"));
            try {
                if (!token.isString())
                    throw ApiError(401, "PGRST301", "access_token must be a string");
                setCaller(it->second, token.toString().toStdString());
            } catch (const ApiError &e) {
                // A token that no longer holds ends what it was subscribed to.
                const QJsonValue channelRef = it->second.joinRef;
                notice(channelRef, topic, "error", std::string("Invalid token: ") + e.message);
                dropChannel(topic);
                send(frame(channelRef, QJsonValue::Null, topic, "phx_close", "{}"));
            }
            return true;
        }
        // broadcast and presence are not served; their messages are let go without an answer.
        if (!ref.isNull())
            reply(joinRef, ref, topic, "ok", {});
        return true;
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

    // Returns false when the answer waits for the published tables to be read again (a table
    // published since they were read); reading resumes once it is given.
    bool join(const QJsonValue &joinRef, const QJsonValue &ref, const std::string &topic,
              const QJsonObject &body, bool tablesFresh)
    {
        if (topic.rfind("realtime:", 0) != 0) {
            replyError(joinRef, ref, topic, "Topic must start with realtime:");
            return true;
        }
        if (!channels_.count(topic) && channels_.size() >= kMaxChannels) {
            replyError(joinRef, ref, topic, "Too many channels");
            return true;
        }
        Channel c;
        c.topic = topic;
        c.joinRef = joinRef;
        // Without a token of its own a channel has the key's rights; a token that is not text
        // is refused rather than read as none.
        const QJsonValue tokenValue = body.value(QStringLiteral("access_token"));
        if (!tokenValue.isUndefined() && !tokenValue.isNull() && !tokenValue.isString()) {
            replyError(joinRef, ref, topic, "Invalid token: access_token must be a string");
            return true;
        }
        std::string token = tokenValue.toString().toStdString();
        if (token.empty())
            token = hub_.cfg.anonKey;
        try {
            setCaller(c, token);
        } catch (const ApiError &e) {
            replyError(joinRef, ref, topic, "Invalid token: " + e.message);
            return true;
        }
        const QJsonValue config = body.value(QStringLiteral("config"));
        const QJsonValue changes = config.toObject().value(QStringLiteral("postgres_changes"));
        if (!changes.isUndefined() && !changes.isNull() && !changes.isArray()) {
            replyError(joinRef, ref, topic, "postgres_changes must be a list");
            return true;
        }
        const QJsonArray wanted = changes.toArray();
        const size_t replaced = channels_.count(topic) ? channels_.at(topic).bindings.size() : 0;
        if (static_cast<size_t>(wanted.size()) > kMaxBindingsPerJoin
            || bindingCount_ - replaced + static_cast<size_t>(wanted.size()) > kMaxBindingsPerSocket) {
            replyError(joinRef, ref, topic, "Too many postgres_changes bindings");
            return true;
        }
        for (const QJsonValue &v : wanted) {
            const QJsonObject o = v.toObject();
            Binding b;
            b.event = o.value(QStringLiteral("event")).toString().toStdString();
            b.schema = o.value(QStringLiteral("schema")).toString().toStdString();
            b.table = o.value(QStringLiteral("table")).toString().toStdString();
            static const std::set<std::string> events{"*", "INSERT", "UPDATE", "DELETE"};
            if (!events.count(b.event)) {
                replyError(joinRef, ref, topic, "Invalid event: " + b.event);
                return true;
            }
            const auto table = hub_.tables.find(b.table);
            if (b.schema == "public" && !b.table.empty() && table == hub_.tables.end() && !tablesFresh) {
                // Perhaps published since the tables were read: read them again, then answer.
                std::weak_ptr<Session> weak = weak_from_this();
                hub_.refreshTables([weak, joinRef, ref, topic, body] {
                    const auto self = weak.lock();
                    if (!self || !self->open_)
                        return;
                    if (self->join(joinRef, ref, topic, body, true) && self->open_)
                        self->read();
                });
                return false;
            }
            if (b.schema != "public" || table == hub_.tables.end()) {
                replyError(joinRef, ref, topic,
                           "Unable to subscribe to changes with given parameters: " + b.schema + "."
                               + b.table + " is not a published table");
                return true;
            }
            if (o.value(QStringLiteral("filter")).isString()) {
                b.filterText = o.value(QStringLiteral("filter")).toString().toStdString();
                if (!b.filterText->empty()) {
                    std::string why;
                    b.filter = RowFilter::parse(*b.filterText, &why);
                    if (b.filter) {
                        const auto type = table->second.columnTypes.find(b.filter->column());
                        if (type == table->second.columnTypes.end())
                            why = "no column " + b.filter->column() + " in " + b.table;
                        if (type == table->second.columnTypes.end() || !b.filter->bindType(type->second, &why))
                            b.filter.reset();
                    }
                    if (!b.filter) {
                        replyError(joinRef, ref, topic, "Invalid filter: " + *b.filterText + " (" + why + ")");
                        return true;
                    }
                }
            }
            c.bindings.push_back(std::move(b));
        }
        QJsonArray answered;
        for (size_t i = 0; i < c.bindings.size(); ++i) {
            Binding &b = c.bindings[i];
            b.id = hub_.nextBindingId++;
            QJsonObject a{{QStringLiteral("id"), b.id},
                          {QStringLiteral("event"), QString::fromStdString(b.event)},
                          {QStringLiteral("schema"), QString::fromStdString(b.schema)},
                          {QStringLiteral("table"), QString::fromStdString(b.table)}};
            if (b.filterText)
                a.insert(QStringLiteral("filter"), QString::fromStdString(*b.filterText));
            answered.append(a);
        }
        const bool any = !c.bindings.empty();
        dropChannel(topic);
        bindingCount_ += c.bindings.size();
        index(c);
        c.joinedAfter = hub_.delivered;
        c.joinedHeard = hub_.heard;
        channels_[topic] = std::move(c);
        reply(joinRef, ref, topic, "ok", QJsonObject{{QStringLiteral("postgres_changes"), answered}});
        if (any)
            notice(joinRef, topic, "ok", "Subscribed to PostgreSQL", "postgres_changes");
        return true;
    }

    Realtime::Hub &hub_;
    websocket::stream<PrefixedStream> ws_;
    bool arrays_;
    std::string client_;
    bool open_ = false;
    bool writing_ = false;
    bool closing_ = false;        // told to read again; closes once that is written
    bool closingStarted_ = false;
    beast::flat_buffer in_;
    std::deque<std::string> queue_;
    size_t queuedBytes_ = 0;
    std::string current_; // the frame being written
    std::deque<Pending> backlog_;
    size_t backlogChanges_ = 0;
    asio::steady_timer watch_;
    std::chrono::steady_clock::time_point lastHeard_;
    std::chrono::steady_clock::time_point lastMoved_; // the last write that completed
    std::map<std::string, Channel> channels_;
    std::map<std::string, std::set<std::string>> topicsByTable_;
    size_t bindingCount_ = 0;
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
    if (std::exchange(listenerLost, false)) {
        // Changes made while nobody listened were never heard: every subscriber reads again.
        std::vector<std::shared_ptr<Session>> all;
        for (Session *s : sessions)
            all.push_back(s->shared_from_this());
        for (const auto &s : all)
            s->loseAll("Changes may have been missed while the database connection was lost: read the rows again");
    }
}

void Realtime::Hub::reconnectLater()
{
    listenerLost = true;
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
    c.heard = ++heard;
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
                for (const QJsonValue &v : QJsonDocument::fromJson(QByteArray::fromStdString(t.columnsJson)).array())
                    t.columnTypes[v[QStringLiteral("name")].toString().toStdString()] =
                        v[QStringLiteral("type")].toString().toStdString();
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
            std::vector<std::function<void()>> waiting;
            waiting.swap(afterTables);
            for (auto &then : waiting)
                then();
        });
    });
}

void Realtime::Hub::refreshTables(std::function<void()> then)
{
    // A table added to the publication while running gets its trigger when first subscribed to;
    // the catalogue is read at most once a second however many joins ask.
    afterTables.push_back(std::move(then));
    if (tablesPending || !db)
        return;
    const auto since = std::chrono::steady_clock::now() - tablesReadAt;
    if (since >= std::chrono::seconds(1))
        return readTables();
    tablesPending = true;
    tablesTimer->expires_after(std::chrono::seconds(1) - since);
    tablesTimer->async_wait([this](beast::error_code ec) {
        if (!ec)
            readTables();
    });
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
    std::unordered_set<Session *> bound;
    for (const std::string &t : names)
        if (const auto it = byTable.find(t); it != byTable.end())
            bound.insert(it->second.begin(), it->second.end());
    for (Session *s : bound)
        s->collectCallers(names, callers);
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
        auto shared = std::make_shared<Batch>();
        shared->changes = std::move(batch);
        shared->seen = std::move(seen);
        for (const Change &c : shared->changes)
            if (!shared->columns.count(c.table) && snapshot.count(c.table))
                shared->columns[c.table] = snapshot.at(c.table).columnsJson;
        asio::post(*io, [this, shared = BatchPtr(std::move(shared))] {
            deliver(shared);
            readPending();
        });
    });
}

void Realtime::Hub::deliver(BatchPtr batch)
{
    // Only the sessions with a channel on one of the batch's tables; each turns the changes into
    // frames as its client reads, so this costs one reference per session.
    std::set<std::string> names;
    for (const Change &c : batch->changes)
        names.insert(c.table);
    std::vector<std::shared_ptr<Session>> targets;
    std::unordered_set<Session *> seenSessions;
    for (const std::string &t : names) {
        const auto it = byTable.find(t);
        if (it == byTable.end())
            continue;
        for (Session *s : it->second)
            if (seenSessions.insert(s).second)
                targets.push_back(s->shared_from_this());
    }
    const std::uint64_t seq = ++delivered;
    for (const auto &s : targets)
        s->enqueue(batch, seq);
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
    hub_->tablesTimer = std::make_unique<asio::steady_timer>(io);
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
    hub_->tablesTimer.reset();
    hub_->afterTables.clear();
}

std::optional<std::pair<int, std::string>> Realtime::refusal(
    const http::request<http::string_body> &req, const std::string &client) const
{
    const std::string vsn = queryParam(std::string(req.target()), "vsn");
    if (!vsn.empty() && vsn != "1.0.0" && vsn != "2.0.0")
        return std::make_pair(400, "Unsupported protocol version: " + vsn);
    // The key must be what the protocol asks: 16 random bytes in base64.
    const std::string key(req[http::field::sec_websocket_key]);
    const bool base64 = key.size() == 24 && key.compare(22, 2, "==") == 0
        && std::all_of(key.begin(), key.begin() + 22, [](unsigned char c) {
               return std::isalnum(c) || c == '+' || c == '/';
           });
    if (!base64)
        return std::make_pair(400, std::string("Sec-WebSocket-Key must be 16 bytes in base64"));
    if (req[http::field::sec_websocket_version] != "13")
        return std::make_pair(400, std::string("Sec-WebSocket-Version must be 13"));
    if (hub_->sessions.size() >= kMaxSessions)
        return std::make_pair(503, std::string("Too many realtime connections"));
    const auto mine = hub_->perClient.find(client);
    if (mine != hub_->perClient.end() && mine->second >= kMaxSessionsPerClient)
        return std::make_pair(429, std::string("Too many realtime connections from this address"));
    return std::nullopt;
}

void Realtime::accept(tcp::socket socket, http::request<http::string_body> req, std::string leftover,
                      std::string client)
{
    if (refusal(req, client)) {
        beast::error_code ignored;
        socket.close(ignored);
        return;
    }
    const std::string target(req.target());
    const bool arrays = queryParam(target, "vsn") == "2.0.0";
    std::make_shared<Session>(*hub_, std::move(socket), std::move(leftover), arrays, std::move(client))
        ->start(std::move(req));
}

} // namespace localbase
