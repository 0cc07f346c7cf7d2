/*
 * Runs the HTTP server: a single-threaded I/O context accepts connections and drives one Session
 * per connection, while a thread pool runs the route handlers. A Session reads a request head
 * under a deadline and refuses bad framing, oversized input and a wrong apikey before reading the
 * body. It then reads the body, posts the handler to a worker, and posts the answer back to the
 * I/O context to be written. After the write it either reads the next kept-alive request or drains
 * and closes. Shared holds the live connection count and a per-address count of connections
 * waiting for a head, which accept consults before starting a Session. Websocket upgrades on the
 * realtime endpoint are handed to Realtime.
 */
#include "http_server.h"

#include "http_support.h"
#include "jwt.h"
#include "realtime.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace localbase {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// What one client may cost. A request head must arrive whole within kHeadSeconds (also the idle
// time allowed between kept-alive requests), so clients that trickle bytes are dropped instead of
// holding anything; reading never blocks a worker.
constexpr std::uint32_t kHeaderBytes = 32 * 1024;
// More header fields than this are refused with 431 after the head is parsed.
constexpr size_t kMaxHeaders = 100;
constexpr size_t kMaxTarget = 8 * 1024;
// 64 MiB; a larger body is refused with 413, from the declared length or while reading.
constexpr std::uint64_t kMaxBody = 64u * 1024u * 1024u;
constexpr int kHeadSeconds = 10;
// kBodySeconds bounds the whole body read, and kWriteSeconds bounds each answer write, including a
// 100 Continue.
constexpr int kBodySeconds = 120;
constexpr int kWriteSeconds = 120;
// Beyond this many live sessions, new connections are closed as soon as they are accepted.
constexpr int kMaxConnections = 2000;
// One address may hold this many connections that wait for a request head (trickling or idle
// between kept-alive requests); more are closed at once, so that one client cannot take the
// connection slots of everyone else.
constexpr int kMaxWaitingHeadsPerClient = 128;
// A multipart body is split only for routes that take one, and into this many parts at most.
constexpr size_t kMaxFormParts = 100;

// Text for the request log: control characters, backslashes and bytes that are not UTF-8 are
// written as \xNN, so that no request can start a line of its own.
std::string logSafe(const std::string &s)
{
    // Each escaped byte becomes four characters. For example, a newline is written as \x0a and a
    // backslash as \x5c, so an escape in the log cannot be mistaken for a literal backslash.
    static const char hex[] = "0123456789abcdef";
    std::string out;
    const auto escape = [&](unsigned char c) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    };
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F || c == '\\') {
            escape(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A whole, shortest-form UTF-8 sequence goes as it is; anything else byte by byte.
        const size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        bool whole = len > 0 && i + len <= s.size();
        for (size_t k = 1; whole && k < len; ++k)
            whole = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (whole) {
            unsigned cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
            for (size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            const unsigned least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            // Rejects overlong forms, values past U+10FFFF and UTF-16 surrogates. For example, C0
            // 80 decodes to 0, below the two-byte minimum of 0x80, so both bytes are escaped one
            // at a time.
            whole = cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp < 0xE000);
        }
        if (!whole) {
            escape(c);
            ++i;
            continue;
        }
        // A valid sequence is copied as it is and skipped whole.
        out.append(s, i, len);
        i += len;
    }
    return out;
}

bool iequals(std::string_view a, std::string_view b)
{
    // Compares std::tolower of each byte; strings of different lengths never match.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string lowered(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A parameter of a header value such as `form-data; name="file"; filename="a.png"`.
std::string headerParam(const std::string &value, const std::string &key)
{
    // Walks the ;-separated items. The name before = must equal the key as a whole, so looking up
    // name does not match filename. For the example above, the key filename gives a.png without
    // its quotes, and a missing key gives an empty string.
    size_t pos = 0;
    while (pos < value.size()) {
        size_t end = value.find(';', pos);
        if (end == std::string::npos)
            end = value.size();
        std::string item = value.substr(pos, end - pos);
        item.erase(0, item.find_first_not_of(" \t"));
        const size_t eq = item.find('=');
        if (eq != std::string::npos && iequals(item.substr(0, eq), key)) {
            std::string v = item.substr(eq + 1);
            v.erase(v.find_last_not_of(" \t") + 1);
            // Quotes are removed only when they surround the whole value, and escapes inside them
            // are not undone.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
                v = v.substr(1, v.size() - 2);
            return v;
        }
        pos = end + 1;
    }
    return {};
}

bool isHttpError(const beast::error_code &ec)
{
    // True for errors from Beast's HTTP parser, which all share one category, and false for socket
    // errors and timeouts.
    return ec.category() == http::make_error_code(http::error::bad_target).category();
}

// Outlives the I/O context and the workers: sessions they still hold refer to it as they go.
struct Shared {
    Shared(const Config &c, const Router &r) : cfg(c), router(r) {}
    const Config &cfg;
    const Router &router;
    asio::thread_pool *workers = nullptr;
    Realtime *realtime = nullptr;
    // Raised in accept before a Session starts and lowered in its destructor.
    std::atomic<int> connections{0};
    std::mutex waitingLock;
    // Holds only addresses with at least one waiting connection; connections whose address could
    // not be read all count under the empty string.
    std::unordered_map<std::string, int> waitingHeads; // by client address

    bool mayWait(const std::string &client)
    {
        std::lock_guard<std::mutex> lock(waitingLock);
        const auto it = waitingHeads.find(client);
        // A client already at kMaxWaitingHeadsPerClient waiting connections is turned away.
        return it == waitingHeads.end() || it->second < kMaxWaitingHeadsPerClient;
    }
    void setWaiting(const std::string &client, bool waiting)
    {
        std::lock_guard<std::mutex> lock(waitingLock);
        // operator[] adds the address at 0 when it is absent, and reaching 0 removes it again, so
        // the map does not grow with past clients.
        int &n = waitingHeads[client];
        n += waiting ? 1 : -1;
        if (n <= 0)
            waitingHeads.erase(client);
    }
};

class Session : public std::enable_shared_from_this<Session> {
public:
    // The flat buffer is capped at the header limit plus 1 MiB, the most unparsed input one
    // connection may hold at once.
    Session(tcp::socket socket, Shared &shared, std::string client)
        : stream_(std::move(socket)), shared_(shared), buffer_(kHeaderBytes + 1024 * 1024),
          client_(std::move(client))
    {
    }
    ~Session()
    {
        // Releases any waiting-head slot and the connection slot taken in accept, however the
        // session ends.
        waiting(false);
        --shared_.connections;
    }

    void start() { readHead(); }

private:
    void readHead()
    {
        // Each request gets a fresh Request and a fresh parser, because a Beast parser handles one
        // message. The limits must be set before reading starts.
        req_ = Request{};
        route_ = nullptr;
        parser_.emplace();
        parser_->header_limit(kHeaderBytes);
        parser_->body_limit(kMaxBody);
        // The connection counts as waiting from here until onHead, covering both a slow head and
        // idle time between kept-alive requests. The deadline below closes it if the head has not
        // arrived within kHeadSeconds.
        waiting(true);
        stream_.expires_after(std::chrono::seconds(kHeadSeconds));
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, size_t) {
                                    self->onHead(ec);
                                });
    }

    // Counts this connection among its client's connections that wait for a head.
    void waiting(bool yes)
    {
        // The flag makes repeated calls with the same value count only once, so readHead, onHead
        // and the destructor can all call it.
        if (waiting_ != yes)
            shared_.setWaiting(client_, yes);
        waiting_ = yes;
    }

    void onHead(beast::error_code ec)
    {
        waiting(false);
        if (ec) {
            // Oversized heads and declared lengths get their own status and other parser errors
            // get 400; a hangup, a timeout or a socket error just closes.
            if (ec == http::error::header_limit)
                refuse(431, "Request header fields too large");
            else if (ec == http::error::body_limit) // a declared length over the cap
                refuse(413, "Payload too large");
            else if (isHttpError(ec) && ec != http::error::end_of_stream
                     && ec != http::error::partial_message)
                refuse(400, "Malformed request");
            else
                close();
            return;
        }
        const auto &head = parser_->get();
        req_ = Request{};
        req_.method = std::string(head.method_string());
        req_.target = std::string(head.target());
        size_t count = 0, hosts = 0, lengths = 0, encodings = 0;
        for (const auto &field : head) {
            const std::string name(field.name_string());
            ++count;
            hosts += iequals(name, "host");
            lengths += iequals(name, "content-length");
            encodings += iequals(name, "transfer-encoding");
            req_.headers.emplace(name, std::string(field.value()));
        }
        // The count includes repeats, so many copies of one name also reach the limit.
        if (count > kMaxHeaders)
            return refuse(431, "Request header fields too large");
        // Ambiguous framing is what request smuggling lives on: refuse it and close.
        if (hosts > 1 || lengths > 1 || encodings > 1 || (lengths && encodings)
            || (encodings && !parser_->chunked()))
            return refuse(400, "Malformed request framing");
        if (req_.target.size() > kMaxTarget)
            return refuse(414, "URI too long");
        // The path is the part before any ?, percent-decoded; a decoded NUL is refused just below.
        req_.path = percentDecode(req_.target.substr(0, req_.target.find('?')), false);
        if (req_.path.find('\0') != std::string::npos)
            return refuse(400, "NUL characters are not allowed in a request", "PGRST100");
        // An upgrade is taken only when realtime is configured and the path is its endpoint; any
        // other upgrade request goes on to the router.
        if (shared_.realtime && Realtime::isEndpoint(req_.path)
            && beast::websocket::is_upgrade(parser_->get()))
            return upgrade();
        // Also fills req_.matches with the route pattern's groups for the handler.
        route_ = shared_.router.find(req_.method, req_.path, &req_.matches);
        // The key and the size are checked before a byte of the body is read.
        if (route_ && route_->needsApiKey) {
            if (!req_.hasHeader("apikey"))
                return refuse(401, "No API key found in request", "",
                              "No `apikey` request header or url param was found.");
            if (!constantTimeEquals(req_.header("apikey"), shared_.cfg.anonKey))
                return refuse(401, "Invalid API key", "", "Double check your `anon` API key.");
        }
        // A declared Content-Length over the cap is refused without reading; a chunked body is
        // capped by the parser's body_limit instead.
        if (parser_->content_length() && *parser_->content_length() > kMaxBody)
            return refuse(413, "Payload too large");
        // The interim 100 Continue is sent only while a body is still to come; if writing it
        // fails, the connection is closed.
        if (iequals(req_.header("Expect"), "100-continue") && !parser_->is_done()) {
            static const std::string cont = "HTTP/1.1 100 Continue\r\n\r\n";
            stream_.expires_after(std::chrono::seconds(kWriteSeconds));
            asio::async_write(stream_, asio::buffer(cont),
                              [self = shared_from_this()](beast::error_code e, size_t) {
                                  if (e)
                                      self->close();
                                  else
                                      self->readBody();
                              });
            return;
        }
        readBody();
    }

    // The key rides in the query string: browsers cannot set headers on a websocket.
    void upgrade()
    {
        // The key comes from the raw query string, and the first apikey item is the one checked.
        const auto items = parseQueryString(rawQueryOf(req_.target));
        const auto key = std::find_if(items.begin(), items.end(),
                                      [](const auto &item) { return item.first == "apikey"; });
        if (key == items.end())
            return refuse(401, "No API key found in request", "",
                          "No `apikey` request header or url param was found.");
        if (!constantTimeEquals(key->second, shared_.cfg.anonKey))
            return refuse(401, "Invalid API key", "", "Double check your `anon` API key.");
        // Realtime may refuse with its own status and message, judged from the head and the
        // client's address.
        if (const auto why = shared_.realtime->refusal(parser_->get(), client_))
            return refuse(why->first, why->second);
        logLine(101);
        // The deadline is cleared before the socket leaves this stream, so it cannot fire on a
        // connection Realtime now owns.
        stream_.expires_never();
        // A first frame may have come in the same read as the request: it goes along.
        std::string leftover = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        // The socket and the parsed head move to Realtime. With no operation pending, this Session
        // is destroyed once the current callback returns, which also frees its connection slot.
        shared_.realtime->accept(stream_.release_socket(), parser_->release(), std::move(leftover), client_);
    }

    // Method, path and status only: query strings and headers may carry personal data or keys.
    // The path is written escaped, so that a request can neither forge a line nor write bytes
    // that are not UTF-8.
    void logLine(int status) const
    {
        if (!shared_.cfg.logRequests)
            return;
        // One line per answer, such as GET /things 200, written with a single fwrite.
        const std::string line = logSafe(req_.method) + ' ' + logSafe(req_.path) + ' ' + std::to_string(status) + '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }

    void readBody()
    {
        // A request without a body, or whose body arrived together with the head, goes straight to
        // dispatch.
        if (parser_->is_done())
            return dispatch();
        stream_.expires_after(std::chrono::seconds(kBodySeconds));
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, size_t) {
                             // Body errors map as in onHead: 413 over the cap, 400 for a malformed
                             // body, and a plain close for hangups and timeouts.
                             if (!ec)
                                 self->dispatch();
                             else if (ec == http::error::body_limit)
                                 self->refuse(413, "Payload too large");
                             else if (isHttpError(ec) && ec != http::error::partial_message
                                      && ec != http::error::end_of_stream)
                                 self->refuse(400, "Malformed request body");
                             else
                                 self->close();
                         });
    }

    void dispatch()
    {
        // keepAlive_ is read from the parser here, before readHead replaces the parser for the
        // next request.
        req_.body = std::move(parser_->get().body());
        keepAlive_ = parser_->keep_alive();
        // No deadline runs while the handler works, so a slow handler does not close the
        // connection.
        stream_.expires_never();
        // The handler runs on a worker, and the answer is written from the stream's executor, so
        // socket operations stay on the I/O thread. The captured shared_ptrs keep the session and
        // the response alive across both posts.
        asio::post(*shared_.workers, [self = shared_from_this()] {
            auto res = std::make_shared<Response>();
            self->handle(*res);
            asio::post(self->stream_.get_executor(), [self, res] { self->write(*res, self->keepAlive_); });
        });
    }

    void handle(Response &res)
    {
        // A request that matches no route gets a table API 404 naming the decoded path.
        if (!route_) {
            sendApiError(res, ApiError(404, "PGRST125",
                                       "Invalid path specified in request URL: " + req_.path));
            return;
        }
        try {
            // Multipart bodies are split only for routes that take them; other routes see the raw
            // body.
            if (req_.isMultipart() && route_->takesMultipart)
                req_.parts = parseMultipart(req_.header("Content-Type"), req_.body);
            route_->handler(req_, res);
        } catch (const ApiError &e) {
            // Any headers or body the handler set before throwing are discarded.
            res = Response{};
            sendApiError(res, e);
        } catch (const std::exception &e) {
            // Unexpected exceptions are logged with the method and path, and the client sees only
            // a generic 500.
            std::cerr << "localbase: " << req_.method << ' ' << req_.path << ": " << e.what() << '\n';
            res = Response{};
            sendApiError(res, ApiError(500, "XX000", "unexpected error"));
        }
    }

    // Answers with an error and closes: the body (if any) is never read. Without a code the body
    // has the gateway's shape {"message", "hint"}, as for refusals before the table API.
    void refuse(int status, const std::string &message, const std::string &code = {},
                const std::string &hint = {})
    {
        Response res;
        // Without a hint the optional stays empty, so the body has no hint field.
        sendJson(res, status, apiErrorBody(ApiError(status, code, message, {},
                                                     hint.empty() ? std::optional<std::string>()
                                                                  : std::optional<std::string>(hint))));
        // A refusal before the head was parsed has no method, so the log shows - instead.
        if (req_.method.empty())
            req_.method = "-";
        // keepAlive false means the connection is drained and closed after this answer.
        write(res, false);
    }

    template <class Message>
    void send(std::shared_ptr<Message> msg, int status, bool keepAlive,
              std::optional<std::uint64_t> headLength = {})
    {
        // Headers that write copied from the Response are applied first, then cleared for the next
        // answer.
        for (const auto &[name, value] : pendingHeaders_)
            msg->insert(name, value);
        pendingHeaders_.clear();
        msg->keep_alive(keepAlive);
        // For a HEAD answer, Content-Length gives the size the GET body would have while the body
        // stays empty; otherwise prepare_payload sets it from the actual body.
        if (headLength)
            msg->content_length(*headLength);
        else
            msg->prepare_payload();
        logLine(status);
        stream_.expires_after(std::chrono::seconds(kWriteSeconds));
        // msg is captured so the message outlives the asynchronous write.
        http::async_write(stream_, *msg, [self = shared_from_this(), msg, keepAlive](beast::error_code ec, size_t) {
            if (ec)
                return self->close();
            if (keepAlive)
                return self->readHead(); // a pipelined request may be in the buffer already
            self->lingeringClose();
        });
    }

    void write(Response &res, bool keepAlive)
    {
        pendingHeaders_ = res.headers;
        // A HEAD for a file answers with the file's size, or 0 if the size cannot be read.
        if (!res.filePath.empty() && req_.method == "HEAD") {
            std::error_code ec;
            const auto size = std::filesystem::file_size(res.filePath, ec);
            auto msg = std::make_shared<http::response<http::empty_body>>(
                static_cast<http::status>(res.status), 11);
            return send(msg, res.status, keepAlive, ec ? 0 : size);
        }
        if (!res.filePath.empty()) {
            auto msg = std::make_shared<http::response<http::file_body>>(
                static_cast<http::status>(res.status), 11);
            beast::error_code ec;
            // The file is opened at write time. If that fails, the answer is replaced by the JSON
            // not-found body with status 400, which then goes out on the string path below.
            msg->body().open(res.filePath.c_str(), beast::file_mode::scan, ec);
            if (!ec)
                return send(msg, res.status, keepAlive);
            Response missing;
            sendJson(missing, 400, R"({"statusCode":"404","error":"not_found","message":"Object not found"})");
            pendingHeaders_ = missing.headers;
            res = missing;
        }
        if (req_.method == "HEAD") {
            // The head of what a GET would answer, without the body.
            auto msg = std::make_shared<http::response<http::empty_body>>(
                static_cast<http::status>(res.status), 11);
            return send(msg, res.status, keepAlive, res.body.size());
        }
        // Every other answer carries its body as a string moved out of the Response.
        auto msg = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(res.status), 11);
        msg->body() = std::move(res.body);
        send(msg, res.status, keepAlive);
    }

    // Closing with unread bytes pending would reset the connection and may lose the answer, so
    // the rest is read and dropped for a short while first.
    void lingeringClose()
    {
        beast::error_code ec;
        // Shutting down the send side tells the client the answer is complete, while its remaining
        // bytes are still read.
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        if (ec)
            return close();
        // Draining ends after 2 seconds, after more than 1 MiB has been read, or when the client
        // closes, whichever comes first.
        stream_.expires_after(std::chrono::seconds(2));
        drain();
    }
    void drain()
    {
        stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, size_t n) {
            self->drained_ += n;
            if (ec || self->drained_ > 1024 * 1024)
                return self->close();
            self->drain();
        });
    }

    void close()
    {
        beast::error_code ec;
        // Errors are ignored, since the peer may already have closed the socket.
        stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.close();
    }

    beast::tcp_stream stream_;
    Shared &shared_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Request req_;
    const Router::Route *route_ = nullptr;
    bool keepAlive_ = false;
    HeaderMap pendingHeaders_;
    // Receives the bytes drain throws away.
    std::array<char, 8192> scratch_{};
    size_t drained_ = 0;
    std::string client_; // the peer's address
    bool waiting_ = false;
};

void accept(tcp::acceptor &acceptor, Shared &shared)
{
    // Each completion re-arms accept while the acceptor is open; closing the acceptor from the
    // signal handler ends the loop.
    acceptor.async_accept([&acceptor, &shared](beast::error_code ec, tcp::socket socket) {
        if (!ec) {
            beast::error_code ignored;
            // Small answers go out at once; waiting for the client's delayed ACK costs 40 ms each.
            socket.set_option(tcp::no_delay(true), ignored);
            const auto peer = socket.remote_endpoint(ignored);
            // An address that cannot be read leaves client empty.
            const std::string client = ignored ? std::string() : peer.address().to_string();
            // Over the connection cap, or with too many waiting heads from this address, the
            // socket is closed without any answer.
            if (shared.connections.load() >= kMaxConnections || !shared.mayWait(client)) {
                socket.close(ignored);
            } else {
                ++shared.connections;
                std::make_shared<Session>(std::move(socket), shared, client)->start();
            }
        }
        if (acceptor.is_open())
            accept(acceptor, shared);
    });
}

} // namespace

bool CaseInsensitiveLess::operator()(const std::string &a, const std::string &b) const
{
    // Orders by std::tolower of each byte, so two names that differ only in case compare equal.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](unsigned char x, unsigned char y) {
                                            return std::tolower(x) < std::tolower(y);
                                        });
}

bool Request::hasHeader(const std::string &name) const
{
    return headers.find(name) != headers.end();
}

std::string Request::header(const std::string &name) const
{
    const auto it = headers.find(name);
    // A missing header reads as an empty string; hasHeader tells that apart from an empty value.
    return it == headers.end() ? std::string() : it->second;
}

bool Request::isMultipart() const
{
    // Matched as a case-insensitive prefix, so parameters such as boundary after the media type do
    // not affect the result.
    return lowered(header("Content-Type")).rfind("multipart/form-data", 0) == 0;
}

void Response::setHeader(const std::string &name, const std::string &value)
{
    // Erasing first leaves exactly one value for the name, replacing any earlier ones.
    headers.erase(name);
    headers.emplace(name, value);
}

void Response::setContent(std::string content, const std::string &contentType)
{
    body = std::move(content);
    setHeader("Content-Type", contentType);
}

void Router::add(const std::string &method, const std::string &pattern, Handler handler,
                 bool needsApiKey, bool takesMultipart)
{
    // The pattern is compiled once, here; a pattern that std::regex rejects throws at
    // registration.
    routes_.push_back(Route{method, std::regex(pattern), std::move(handler), needsApiKey, takesMultipart});
}

const Router::Route *Router::find(const std::string &method, const std::string &path,
                                  std::vector<std::string> *matches) const
{
    // Routes are tried in the order they were added, and the first match wins. A HEAD also matches
    // GET routes, and the pattern must match the whole path.
    for (const Route &r : routes_) {
        std::smatch m;
        const bool same = r.method == method || (method == "HEAD" && r.method == "GET");
        if (same && std::regex_match(path, m, r.pattern)) {
            // matches receives the whole path first, then each capture group.
            matches->assign(m.begin(), m.end());
            return &r;
        }
    }
    return nullptr;
}

std::vector<FormPart> parseMultipart(const std::string &contentType, const std::string &body)
{
    std::vector<FormPart> parts;
    // Counted before anything is copied: many empty parts would otherwise cost far more memory
    // than their bytes.
    const std::string boundary0 = headerParam(contentType, "boundary");
    if (!boundary0.empty()) {
        size_t count = 0;
        const std::string delimiter0 = "\r\n--" + boundary0;
        // Each delimiter preceded by CRLF counts toward the limit; more than kMaxFormParts of them
        // refuses the body with 400.
        for (size_t at = body.find(delimiter0); at != std::string::npos; at = body.find(delimiter0, at + 1))
            if (++count > kMaxFormParts)
                throw ApiError(400, "PGRST102", "A multipart body may have at most "
                                                    + std::to_string(kMaxFormParts) + " parts");
    }
    const std::string boundary = headerParam(contentType, "boundary");
    if (boundary.empty())
        return parts;
    // For boundary B and the body --B\r\nContent-Disposition: form-data;
    // name="f"\r\n\r\nhi\r\n--B--, the first part's head ends at the blank line and its content hi
    // runs up to CRLF--B. The next pass then sees --B-- and stops.
    const std::string delimiter = "--" + boundary;
    size_t pos = body.find(delimiter);
    while (pos != std::string::npos) {
        pos += delimiter.size();
        // A delimiter followed by -- is the closing one.
        if (body.compare(pos, 2, "--") == 0)
            break;
        if (body.compare(pos, 2, "\r\n") == 0)
            pos += 2;
        const size_t headEnd = body.find("\r\n\r\n", pos);
        // A part without a blank line after its head, or without a following delimiter, ends
        // parsing, and the parts found so far are returned.
        if (headEnd == std::string::npos)
            break;
        const size_t next = body.find("\r\n" + delimiter, headEnd + 4);
        if (next == std::string::npos)
            break;
        FormPart part;
        size_t line = pos;
        while (line < headEnd) {
            size_t eol = body.find("\r\n", line);
            if (eol == std::string::npos || eol > headEnd)
                eol = headEnd;
            const std::string text = body.substr(line, eol - line);
            const size_t colon = text.find(':');
            // Header lines without a colon are skipped; only Content-Disposition and Content-Type
            // are kept.
            if (colon != std::string::npos) {
                const std::string name = text.substr(0, colon);
                std::string value = text.substr(colon + 1);
                value.erase(0, value.find_first_not_of(" \t"));
                if (iequals(name, "content-disposition")) {
                    part.name = headerParam(value, "name");
                    part.filename = headerParam(value, "filename");
                } else if (iequals(name, "content-type")) {
                    part.contentType = value;
                }
            }
            line = eol + 2;
        }
        part.content = body.substr(headEnd + 4, next - headEnd - 4);
        parts.push_back(std::move(part));
        // pos now points at the next delimiter itself, just past its leading CRLF.
        pos = next + 2;
    }
    return parts;
}

int serveHttp(const Config &cfg, const Router &router, const std::function<void(int)> &listening,
              Realtime *realtime)
{
    Shared shared{cfg, router};
    shared.realtime = realtime;
    // Concurrency hint 1: all socket work runs on the single thread that calls run.
    asio::io_context io(1);
    // Destroyed before the I/O context: requests it drops still hold sockets of that context.
    asio::thread_pool workers(static_cast<size_t>(cfg.threads));
    shared.workers = &workers;
    tcp::acceptor acceptor(io);
    beast::error_code ec;
    const auto address = asio::ip::make_address(cfg.host, ec);
    if (!ec) {
        // Port 0 lets the system pick; listening below reports the port actually bound.
        const tcp::endpoint endpoint(address, static_cast<unsigned short>(cfg.port));
        acceptor.open(endpoint.protocol(), ec);
        if (!ec)
            acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec)
            acceptor.bind(endpoint, ec);
        // The system's backlog: bursts of clients wait in the kernel instead of being refused.
        if (!ec)
            acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    // A failure to parse the address, open, bind or listen ends with exit status 1 before anything
    // is served.
    if (ec) {
        std::cerr << "localbase: cannot listen on " << cfg.host << ':' << cfg.port << ": "
                  << ec.message() << '\n';
        return 1;
    }
    // A client that hangs up mid-answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    asio::signal_set signals(io, SIGINT, SIGTERM);
    // SIGINT or SIGTERM closes the acceptor, which ends the accept loop, and stops the I/O
    // context.
    signals.async_wait([&](const beast::error_code &, int) {
        beast::error_code ignored;
        acceptor.close(ignored);
        io.stop();
    });
    if (realtime)
        realtime->start(io);
    // Called once the socket listens and before the first accept, with the port actually bound.
    listening(acceptor.local_endpoint().port());
    accept(acceptor, shared);
    // A fault in one connection's handling must not end the server for everyone else.
    for (;;) {
        try {
            // run returns once stopped. If an exception escapes a handler, it is logged and run is
            // called again.
            io.run();
            break;
        } catch (const std::exception &e) {
            std::cerr << "localbase: " << e.what() << '\n';
        }
    }
    if (realtime)
        realtime->stop();
    // After realtime stops, workers.stop drops any handlers not yet started, and join waits for
    // those still running.
    workers.stop();
    workers.join();
    return 0;
}

} // namespace localbase
