// A realtime websocket client for the localbase tests (Boost.Beast), speaking either protocol
// version, and the helpers the realtime tests share.
#pragma once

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
#include <fstream>
#include <optional>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace rttest {

using namespace std::chrono_literals;

// One channel message in the same shape whichever wire form carried it; joinRef and ref stay raw
// JSON values because heartbeats carry a null join ref.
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
    // `from` binds the client to another loopback address (another client, as the server sees it).
    RtClient(int port, const std::string &apikey, const std::string &vsn, int receiveBuffer = 0,
             const char *from = nullptr)
        : arrays_(vsn == "2.0.0")
    {
        // The socket is opened by hand so that the buffer size and the bind apply before the
        // connection is made.
        tcp::socket &s = beast::get_lowest_layer(ws_).socket();
        s.open(tcp::v4());
        if (receiveBuffer > 0)
            s.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
        beast::error_code ec;
        if (from)
            s.bind(tcp::endpoint(asio::ip::make_address(from), 0), ec);
        s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)), ec);
        if (!ec)
            ws_.handshake("127.0.0.1", "/realtime/v1/websocket?apikey=" + apikey + "&vsn=" + vsn, ec);
        // False if the connection or the websocket handshake failed.
        connected_ = !ec;
    }

    bool connected() const { return connected_; }
    bool closed() const { return closed_; }

    void send(const QJsonValue &joinRef, const QString &ref, const QString &topic, const QString &event,
              const QJsonObject &payload)
    {
        QByteArray text;
        // With protocol 2.0.0 a message is the array [join_ref, ref, topic, event, payload];
        // otherwise an object with those keys.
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
        // The deadline is fixed once, so repeated pumps share the whole timeout instead of each
        // getting a fresh one.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Messages that have already arrived are searched first, oldest first; the first match
            // is removed and the rest stay for later calls. With no accept function, the oldest
            // message is taken.
            for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
                if (!accept || accept(*it)) {
                    Message m = *it;
                    inbox_.erase(it);
                    return m;
                }
            }
            const auto left = deadline - std::chrono::steady_clock::now();
            // Once the server has closed, nothing more can arrive, so an unmatched inbox ends the
            // wait immediately.
            if (closed_ || left <= 0ms)
                return std::nullopt;
            // A pump adds at most one frame; the loop then searches the inbox again.
            pump(std::chrono::duration_cast<std::chrono::milliseconds>(left));
        }
    }

    std::optional<Message> reply(const QString &ref, std::chrono::milliseconds timeout = 5s)
    {
        // Matching on ref leaves replies to other requests queued.
        return next(timeout, [&](const Message &m) { return m.event == u"phx_reply" && m.ref.toString() == ref; });
    }

    std::optional<Message> change(std::chrono::milliseconds timeout = 5s)
    {
        return next(timeout, [](const Message &m) { return m.event == u"postgres_changes"; });
    }

    // Joins `topic` and answers the reply; the system message is left in the inbox.
    std::optional<Message> join(const QString &topic, const QJsonArray &changes, const std::string &token)
    {
        // The same counter value is sent as both join ref and ref.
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

    // The channel told that it may have missed changes: a system message with status error, then
    // phx_error with the channel's join ref, as a client takes it to join again and read again.
    bool told(const QString &topic, std::chrono::milliseconds timeout, QString *message = nullptr)
    {
        // The two waits each get the full timeout, so a negative answer can take up to twice that
        // long.
        const auto sys = next(timeout, [&](const Message &m) {
            return m.topic == topic && m.event == u"system" && m.payload.value(u"status").toString() == u"error";
        });
        if (!sys)
            return false;
        if (message)
            *message = sys->payload.value(u"message").toString();
        const auto err = next(timeout, [&](const Message &m) { return m.topic == topic && m.event == u"phx_error"; });
        // A null join ref on either message cannot count as a match.
        return err && !err->joinRef.isNull() && err->joinRef == sys->joinRef;
    }

    // A heartbeat answered: the connection is still served.
    bool alive()
    {
        const QString ref = nextRef();
        // A heartbeat goes to the topic phoenix with a null join ref.
        send(QJsonValue::Null, ref, QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {});
        return reply(ref).has_value();
    }

    // Reads until the server closes the connection, counting the changes on the way.
    int drainUntilClosed(std::chrono::milliseconds timeout)
    {
        int changes = 0;
        // Without an accept function, every message counts, not only postgres_changes.
        while (next(timeout))
            ++changes;
        // -1 when a quiet period of `timeout` passed while the connection was still open.
        return closed_ ? changes : -1;
    }

private:
    // Runs the io context for up to `timeout` with at most one read outstanding. If the time runs
    // out first, the read stays pending and reading_ stays true, so the next pump keeps waiting on
    // that same read instead of starting a second one.
    void pump(std::chrono::milliseconds timeout)
    {
        if (!reading_) {
            reading_ = true;
            ws_.async_read(buffer_, [this](beast::error_code ec, size_t) {
                reading_ = false;
                // Any read error, including an orderly close by the server, marks the client
                // closed.
                if (ec) {
                    closed_ = true;
                } else {
                    inbox_.push_back(parse(beast::buffers_to_string(buffer_.data())));
                    // Emptying the buffer makes the next frame start from nothing.
                    buffer_.consume(buffer_.size());
                }
                // Stopping makes run_for return as soon as one frame has arrived instead of
                // waiting out the timeout.
                io_.stop();
            });
        }
        // A context that was stopped or ran out of work will not run again without restart.
        io_.restart();
        io_.run_for(timeout);
    }

    Message parse(const std::string &text) const
    {
        // Text that is not JSON gives an empty document, and so a message whose fields are empty.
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

// One postgres_changes entry for a table in the public schema; the filter key is added only when a
// filter is given.
inline QJsonObject binding(const char *event, const char *table, const char *filter = nullptr)
{
    QJsonObject b{{QStringLiteral("event"), QString::fromLatin1(event)},
                  {QStringLiteral("schema"), QStringLiteral("public")},
                  {QStringLiteral("table"), QString::fromLatin1(table)}};
    if (filter)
        b.insert(QStringLiteral("filter"), QString::fromLatin1(filter));
    return b;
}

inline std::string claims(const std::string &role, const std::string &sub, qint64 exp)
{
    // iat is ten seconds back; exp is relative to now. With now = 1000 and exp = -60 the claims
    // say iat 990 and exp 940, a token that has already expired.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return R"({"role":")" + role + R"(","sub":")" + sub + R"(","iat":)" + std::to_string(now - 10)
        + R"(,"exp":)" + std::to_string(now + exp) + "}";
}

inline long residentKiB(const std::string &pid)
{
    // Read from the Linux /proc status file; the VmRSS value is in kB.
    std::ifstream in("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    // -1 when the process or its VmRSS line is not found.
    return -1;
}

inline constexpr const char *kMarker = "rttest-"; // the start of our suppliers' business numbers

} // namespace rttest
