#pragma once

#include "config.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <memory>
#include <optional>
#include <utility>
#include <string>

namespace localbase {

// Row changes pushed over websockets at /realtime/v1/websocket. Changes of the tables in the
// publication supabase_realtime arrive as notifications on a connection of its own, read by the
// I/O loop; rows are read as each subscriber's role (once per distinct token) on a database
// thread of their own, so a websocket never waits on the database and never on another socket.
class Realtime {
public:
    explicit Realtime(const Config &cfg);
    ~Realtime();
    Realtime(const Realtime &) = delete;
    Realtime &operator=(const Realtime &) = delete;

    static bool isEndpoint(const std::string &path) { return path == "/realtime/v1/websocket"; }

    // Begins listening for changes; everything else then runs on `io`'s thread.
    void start(boost::asio::io_context &io);
    // Before `io` goes: stops the database thread and the listener.
    void stop();

    // Takes over a connection whose request asked for the websocket upgrade; `target` is the
    // request target with the query string.
    // `leftover` holds what the client sent after the request (a first frame); `client` is its
    // address, for the per-client limit.
    void accept(boost::asio::ip::tcp::socket socket,
                boost::beast::http::request<boost::beast::http::string_body> req, std::string leftover,
                std::string client);

    // Why an upgrade request is not taken (an HTTP status and a message), or nothing: an unknown
    // protocol version, a malformed key, too many websockets in all or from this client.
    std::optional<std::pair<int, std::string>> refusal(
        const boost::beast::http::request<boost::beast::http::string_body> &req,
        const std::string &client) const;

    struct Hub;

private:
    std::unique_ptr<Hub> hub_;
};

} // namespace localbase
