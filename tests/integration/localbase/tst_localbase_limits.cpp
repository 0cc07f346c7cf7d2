// localbase under hostile or unlucky conditions: NUL bytes, locks held by others, a database that
// dropped its connections, HTTP framing tricks, slow and flooding clients.
#include "localbase_fixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <fstream>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A plain TCP connection to localbase, for what an HTTP client library would not send.
class RawConnection {
public:
    // `from` binds the connection to another loopback address: another client, as the server sees it.
    explicit RawConnection(int port, const char *from = nullptr)
    {
        // The socket is created first so that, when `from` is given, the source address can be
        // bound before connect; once connected, the kernel would already have picked a source
        // address.
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &local.sin_addr);
            ::bind(fd_, reinterpret_cast<sockaddr *>(&local), sizeof local);
        }
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect is recorded rather than reported, so tests check connected() before
        // relying on the connection.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    }
    // Closing the descriptor on destruction is what the server sees as the client leaving; copying
    // is deleted so two objects cannot close the same descriptor.
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool connected() const { return connected_; }
    // False once the server has closed or reset the connection.
    bool send(const std::string &bytes)
    {
        // Loops because ::send may accept only part of the buffer, e.g. a 1 MiB chunk may go out
        // in several pieces once the socket buffer is full.
        size_t done = 0;
        while (done < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a connection the server has reset into a -1 result
            // instead of SIGPIPE, which would end the test process.
            const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            // Zero or less ends the write; the flood tests rely on this false result to see that
            // the server stopped taking bytes.
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // What arrives within `ms`; `closed` tells whether the server closed the connection.
    std::string receive(int ms, bool *closed = nullptr, const std::string &until = {})
    {
        std::string out;
        QElapsedTimer t;
        t.start();
        bool eof = false;
        // Reading stops at end of stream, at the deadline, or once `until` appears in what was
        // read, e.g. "\r\n\r\n" to stop after a response head without waiting for its body.
        while (!eof && t.elapsed() < ms && (until.empty() || out.find(until) == std::string::npos)) {
            pollfd p{fd_, POLLIN, 0};
            // Polls only for the time left, but at least 1 ms so an almost spent budget still
            // polls once; a timeout or poll error leaves eof false, so `closed` then reports the
            // connection as open.
            if (::poll(&p, 1, static_cast<int>(std::max<qint64>(1, ms - t.elapsed()))) <= 0)
                break;
            char buf[65536];
            // recv returns 0 on an orderly close and a negative value on errors such as a reset;
            // both count as the server having closed.
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0)
                eof = true;
            else
                out.append(buf, static_cast<size_t>(n));
        }
        if (closed)
            *closed = eof;
        return out;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// Gives the status of a response that starts with "HTTP/1.1 ": atoi reads from the ninth
// character, so "HTTP/1.1 431 Request Header Fields Too Large" gives 431; an empty or different
// answer gives -1.
int statusOf(const std::string &answer)
{
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : -1;
}

// Reads the VmRSS line of /proc/<pid>/status, e.g. "VmRSS:    20480 kB" gives 20480, as atol skips
// the spaces and stops at " kB"; gives -1 when the file or line is missing, which is why callers
// compare memory only after a positive first reading.
long residentKiB(const std::string &pid)
{
    std::ifstream in("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

} // namespace

// Each private slot is a QtTest test function, run in declaration order against one shared
// fixture; a slot ending in _data supplies rows, and the test with the same name runs once per
// row.
class TestLocalbaseLimits : public QObject {
    Q_OBJECT

    httplib::Headers auth() { return lb.bearerHeaders(lb.adminToken()); }
    // The query must yield a number in its first row and column; std::stol throws if that cell
    // does not start with digits.
    long count(const std::string &sql, const localbase::Params &params = {})
    {
        return std::stol(lb.db().exec(sql, params).value(0, 0));
    }
    int port() const
    {
        const std::string url = lb.get("LOCALBASE_URL");
        return std::atoi(url.c_str() + url.rfind(':') + 1);
    }
    // Two header lines, each ending in CRLF, that carry the anon key and the admin bearer token
    // for raw requests; callers place them before the blank line that ends the head.
    std::string keyHeaders()
    {
        return "apikey: " + lb.get("ANON_KEY") + "\r\nAuthorization: Bearer " + lb.adminToken() + "\r\n";
    }

private Q_SLOTS:
    // A fixture that cannot load fails the whole test case with its reason, so no test runs
    // against a server that is not there.
    void initTestCase()
    {
        QString why;
        if (!lb.load(&why))
            QFAIL(qPrintable(why));
    }
    // Runs before every test function and every data row, removing rows whose content starts with
    // "lblimits:" so each case starts from the same holidays; skipped when the fixture has no URL.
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
        // %00 is a percent-encoded NUL; the test inserts a row with content 'lblimits:abc', so a
        // value cut off at the NUL would select that row.
        QTest::newRow("filter value, deletion") << u"DELETE"_s << u"/rest/v1/holidays?content=eq.lblimits:abc%00tail"_s << QString();
        QTest::newRow("filter value, read") << u"GET"_s << u"/rest/v1/holidays?content=eq.lblimits:abc%00tail"_s << QString();
        QTest::newRow("filter value, change") << u"PATCH"_s << u"/rest/v1/holidays?content=eq.lblimits:abc%00tail"_s
                                             << uR"({"date":null})"_s;
        // Here the NUL sits in the column name rather than in the value, so a name cut at the NUL
        // would be "content".
        QTest::newRow("column name") << u"DELETE"_s << u"/rest/v1/holidays?content%00x=eq.lblimits:abc"_s << QString();
        QTest::newRow("JSON key in a filter") << u"GET"_s << u"/rest/v1/suppliers?biz->>no%00x=eq.1"_s << QString();
        QTest::newRow("table name") << u"GET"_s << u"/rest/v1/holidays%00x"_s << QString();
        QTest::newRow("function name") << u"POST"_s << u"/rest/v1/rpc/admin_login%00x"_s << u"{}"_s;
        // The storage rows put the NUL in the bucket name, in the object path and in the public
        // download route, each of which must be refused before any object is stored.
        QTest::newRow("bucket") << u"POST"_s << u"/storage/v1/object/solmaru%00evil/notices/a.txt"_s << u"x"_s;
        QTest::newRow("object path") << u"POST"_s << u"/storage/v1/object/solmaru/notices/a%00.txt"_s << u"x"_s;
        QTest::newRow("public download") << u"GET"_s << u"/storage/v1/object/public/solmaru%00evil/notices/a.txt"_s << QString();
    }
    // Expects 400 for every row and checks afterwards that neither the database row nor the
    // storage objects changed.
    void nulIsRefused()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        // Inserts the row a truncated filter would hit; init removes it before the next row runs.
        lb.db().exec("insert into public.holidays (date, content) values ('2099-03-03', 'lblimits:abc')");
        // Counts objects before the request so an upload through a truncated bucket or path would
        // show as a changed count.
        const long objects = count("select count(*) from storage.objects");
        const std::string p = path.toStdString();
        // Picks the httplib call from the method column; anything other than GET, POST or PATCH is
        // sent as DELETE.
        httplib::Result r = method == u"GET"_s ? lb.http().Get(p, auth())
            : method == u"POST"_s ? lb.http().Post(p, auth(), body.toStdString(), "application/json")
            : method == u"PATCH"_s ? lb.http().Patch(p, auth(), body.toStdString(), "application/json")
                                   : lb.http().Delete(p, auth());
        QVERIFY(r);
        QCOMPARE(r->status, 400);
        // The row is still there and its date is still set, so neither the DELETE rows nor the
        // PATCH row that sets date to null reached it.
        QCOMPARE(count("select count(*) from public.holidays where content = 'lblimits:abc' and date is not null"), 1L);
        QCOMPARE(count("select count(*) from storage.objects"), objects);
    }

    // A request that waits on a lock held elsewhere is refused within the lock time limit instead
    // of holding a worker for as long as the lock is held. The refusal is 500 (as the table API
    // answers 55P03): nothing was written, and 502-504 would tell the program it may have been.
    void heldLockIsAnsweredInTime_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("read") << u"GET"_s;
        QTest::newRow("change") << u"PATCH"_s;
    }
    // Holds the table lock from the fixture's own connection, sends a request that needs the
    // table, and expects a 500 with code 55P03 within 15 s and nothing written.
    void heldLockIsAnsweredInTime()
    {
        QFETCH(QString, method);
        lb.db().exec("insert into public.holidays (date, content) values ('2099-03-04', 'lblimits:lock')");
        // The transaction and the access exclusive lock are taken on the fixture's connection,
        // which blocks even plain reads of the table from the server's connections until the
        // rollback.
        lb.db().exec("begin");
        lb.db().exec("lock table public.holidays in access exclusive mode");
        QElapsedTimer t;
        t.start();
        auto r = method == u"GET"_s
            ? lb.http().Get("/rest/v1/holidays?select=id&limit=1", auth())
            : lb.http().Patch("/rest/v1/holidays?content=eq.lblimits:lock", auth(),
                              R"({"content":"lblimits:changed"})", "application/json");
        // The time is taken right after the answer, before the lock is released, so it measures
        // how long the server waited on the held lock.
        const qint64 waited = t.elapsed();
        // Rolls back before any check, since a failing QVERIFY returns from the function and would
        // leave the table locked for all later tests.
        lb.db().exec("rollback");
        QVERIFY(r);
        QCOMPARE(r->status, 500);
        // 55P03 is the PostgreSQL SQLSTATE for lock_not_available, the code the server passes on
        // when the lock time limit runs out.
        QCOMPARE(LocalbaseFixture::json(r).object().value(u"code"_s).toString(), u"55P03"_s);
        QVERIFY2(waited < 15000, qPrintable(u"answered after %1 ms"_s.arg(waited)));
        QCOMPARE(count("select count(*) from public.holidays where content = 'lblimits:changed'"), 0L);
        // Once the lock is gone, a read of the same table must answer 200 again.
        lb.db().exec("delete from public.holidays where content like 'lblimits:%'");
        auto after = lb.http().Get("/rest/v1/holidays?select=id&limit=1", auth());
        QVERIFY(after);
        QCOMPARE(after->status, 200);
    }

    // Pooled connections the database closed (as on a restart) are replaced before use: no request
    // fails for them.
    void droppedConnectionsAreReplaced()
    {
        // A first request makes sure the server holds at least one pooled connection for the
        // terminations below to close.
        auto warm = lb.http().Get("/rest/v1/holidays?select=id&limit=1", auth());
        QVERIFY(warm);
        QCOMPARE(warm->status, 200);
        // Ends, from the fixture's connection, every backend whose application_name is
        // 'localbase'; a count above zero proves at least one was terminated.
        QVERIFY(count("select count(pg_terminate_backend(pid)) from pg_stat_activity "
                      "where application_name = 'localbase'") > 0);
        // Thirty requests in a row must all succeed, so none of them may run on a connection the
        // database has closed.
        for (int i = 0; i < 30; ++i) {
            auto r = lb.http().Get("/rest/v1/holidays?select=id&limit=1", auth());
            QVERIFY(r);
            QCOMPARE(r->status, 200);
        }
        // Public downloads read outside a transaction: the same holds for them.
        QVERIFY(count("select count(pg_terminate_backend(pid)) from pg_stat_activity "
                      "where application_name = 'localbase'") > 0);
        for (int i = 0; i < 30; ++i) {
            // The object does not exist and 400 is the expected answer for it; a request that ran
            // on a terminated connection would answer differently.
            auto r = lb.http().Get("/storage/v1/object/public/solmaru/lblimits/none.bin");
            QVERIFY(r);
            QCOMPARE(r->status, 400);
        }
        // And the health check does not call the database unavailable for them.
        QVERIFY(count("select count(pg_terminate_backend(pid)) from pg_stat_activity "
                      "where application_name = 'localbase'") > 0);
        for (int i = 0; i < 30; ++i) {
            // The health route must answer 200 even right after every pooled connection was
            // terminated.
            auto r = lb.http().Get("/health");
            QVERIFY(r);
            QCOMPARE(r->status, 200);
        }
    }

    // Ambiguous framing is what request smuggling needs: answered 400 (431 for oversized heads)
    // and the connection closed, whatever follows.
    void ambiguousFramingIsRefused_data()
    {
        // A "K" right after a CRLF in the head is replaced by keyHeaders() when the row runs.
        QTest::addColumn<QString>("head"); // K: the key headers
        QTest::addColumn<int>("status");
        const QString post = u"POST /rest/v1/holidays HTTP/1.1\r\nHost: lb\r\nK"_s;
        // Each POST row carries a body or a trailing chunk, so a server that picked one framing
        // over the other would find extra bytes it could read as another request.
        QTest::newRow("length and chunked") << post + u"Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"_s << 400;
        QTest::newRow("chunked and length") << post + u"Transfer-Encoding: chunked\r\nContent-Length: 2\r\n\r\n0\r\n\r\n"_s << 400;
        QTest::newRow("two different lengths") << post + u"Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}x"_s << 400;
        QTest::newRow("the same length twice") << post + u"Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}"_s << 400;
        QTest::newRow("signed length") << post + u"Content-Length: +2\r\n\r\n{}"_s << 400;
        QTest::newRow("hex length") << post + u"Content-Length: 0x2\r\n\r\n{}"_s << 400;
        QTest::newRow("two hosts") << u"GET /health HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n"_s << 400;
        QTest::newRow("encoding other than chunked") << post + u"Transfer-Encoding: gzip\r\n\r\n{}"_s << 400;
        QTest::newRow("bad chunk size") << post + u"Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n"_s << 400;
        // A single header line of 40,000 characters must draw 431 rather than 400.
        QTest::newRow("huge header line") << u"GET /health HTTP/1.1\r\nHost: a\r\nX-Big: "_s + QString(40000, u'a') + u"\r\n\r\n"_s << 431;
        QString many = u"GET /health HTTP/1.1\r\nHost: a\r\n"_s;
        // 300 short header lines make a head with too many lines, which must also draw 431.
        for (int i = 0; i < 300; ++i)
            many += u"X-H%1: 1\r\n"_s.arg(i);
        QTest::newRow("too many header lines") << many + u"\r\n"_s << 431;
    }
    // Sends a refused head followed by a valid request on the same connection and expects exactly
    // one response, with the row's status, then the connection closed.
    void ambiguousFramingIsRefused()
    {
        QFETCH(QString, head);
        QFETCH(int, status);
        // Counting holidays before and after shows that no refused POST inserted a row.
        const long before = count("select count(*) from public.holidays");
        RawConnection c(port());
        QVERIFY(c.connected());
        std::string bytes = head.toStdString();
        // k points at the CRLF before the marker, so k + 2 is the "K" itself; replacing that one
        // character keeps the head ending in a single blank line, and rows without a marker are
        // sent as written.
        if (const size_t k = bytes.find("\r\nK"); k != std::string::npos)
            bytes.replace(k + 2, 1, keyHeaders());
        // The result of each send is ignored because the server may already have closed the
        // connection by then.
        c.send(bytes);
        // A valid request follows on the same connection; a server that took the refused framing
        // as ending elsewhere would answer this or the stray body bytes as a second request.
        c.send("GET /health HTTP/1.1\r\nHost: lb\r\n\r\n");
        bool closed = false;
        const std::string answer = c.receive(5000, &closed);
        QCOMPARE(statusOf(answer), status);
        QVERIFY(closed);
        // Nothing after the refused request was taken as a request of its own.
        QCOMPARE(answer.find("HTTP/1.1", 1), std::string::npos);
        QCOMPARE(count("select count(*) from public.holidays"), before);
    }

    void pipelinedRequestsAreAnswered()
    {
        RawConnection c(port());
        QVERIFY(c.connected());
        const std::string k = keyHeaders();
        // Three requests in one write: health, a keyed table read, and an unknown path that asks
        // to close; that last Connection: close makes the server end the stream, so receive
        // returns at end of stream instead of after 5 s.
        c.send("GET /health HTTP/1.1\r\nHost: lb\r\n\r\n"
               "GET /rest/v1/holidays?select=id&limit=1 HTTP/1.1\r\nHost: lb\r\n" + k + "\r\n"
               "GET /nowhere HTTP/1.1\r\nHost: lb\r\n" + k + "Connection: close\r\n\r\n");
        bool closed = false;
        const std::string answer = c.receive(5000, &closed);
        QVERIFY(closed);
        std::vector<int> statuses;
        // Collects every status in order of arrival, so answers out of order or missing would fail
        // the comparison.
        for (size_t at = answer.find("HTTP/1.1 "); at != std::string::npos; at = answer.find("HTTP/1.1 ", at + 1))
            statuses.push_back(std::atoi(answer.c_str() + at + 9));
        QCOMPARE(statuses, (std::vector<int>{200, 200, 404}));
    }

    // Bytes that are not UTF-8 in a path come back replaced, never raw inside JSON.
    void invalidUtf8IsNotEchoed()
    {
        // %FF%FE decodes to bytes that are not valid UTF-8 in a table name that does not exist, so
        // the 404 message echoes the name.
        auto r = lb.http().Get("/rest/v1/%FF%FEx", auth());
        QVERIFY(r);
        QCOMPARE(r->status, 404);
        // The whole body must decode as UTF-8 without error, and the echoed name must hold U+FFFD
        // where the invalid bytes were.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(QByteArray::fromStdString(r->body));
        QVERIFY(!utf8.hasError());
        QVERIFY(LocalbaseFixture::json(r).object().value(u"message"_s).toString().contains(QChar(0xFFFD)));
    }

    void bodiesThatAreNotJsonAreRefused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<int>("status");
        QTest::newRow("text to a table") << u"POST"_s << u"holidays"_s << u"text/plain"_s << 415;
        QTest::newRow("form to a table") << u"POST"_s << u"holidays"_s << u"application/x-www-form-urlencoded"_s << 415;
        QTest::newRow("csv as a change") << u"PATCH"_s << u"holidays?content=eq.lblimits:json"_s << u"text/csv"_s << 415;
        QTest::newRow("text to a function") << u"POST"_s << u"rpc/admin_login"_s << u"text/plain"_s << 415;
        // A charset parameter on application/json is still JSON, so this row expects the row to be
        // created with 201.
        QTest::newRow("JSON with a charset") << u"POST"_s << u"holidays"_s << u"application/json; charset=utf-8"_s << 201;
    }
    void bodiesThatAreNotJsonAreRefused()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, contentType);
        QFETCH(int, status);
        // Inserts the row the PATCH filter selects, so a PATCH body taken despite its type would
        // give that row the date checked below.
        lb.db().exec("insert into public.holidays (content) values ('lblimits:json')");
        const std::string body = R"({"content":"lblimits:json","date":"2099-04-04"})";
        const std::string p = "/rest/v1/" + path.toStdString();
        auto r = method == u"POST"_s ? lb.http().Post(p, auth(), body, contentType.toStdString().c_str())
                                     : lb.http().Patch(p, auth(), body, contentType.toStdString().c_str());
        QVERIFY(r);
        QCOMPARE(r->status, status);
        if (status == 415)
            QCOMPARE(LocalbaseFixture::json(r).object().value(u"code"_s).toString(), u"PGRST107"_s);
        // A date of 2099-04-04 exists once only when the body was stored: after the 201 POST, and
        // never after a 415.
        QCOMPARE(count("select count(*) from public.holidays where date = '2099-04-04'"), status == 415 ? 0L : 1L);
    }

    // A body without the key is refused as soon as the head is in: nothing of it is buffered.
    void chunkedFloodWithoutKeyIsRefusedEarly()
    {
        const std::string pid = lb.get("LOCALBASE_PID");
        const long before = residentKiB(pid);
        RawConnection c(port());
        QVERIFY(c.connected());
        // The head carries no key and announces a chunked body, and no chunk follows yet.
        QVERIFY(c.send("POST /rest/v1/holidays HTTP/1.1\r\nHost: lb\r\nContent-Type: application/json\r\n"
                       "Transfer-Encoding: chunked\r\n\r\n"));
        // Reads only up to the end of the response head, which must arrive before any body byte is
        // sent.
        const std::string answer = c.receive(5000, nullptr, "\r\n\r\n");
        QCOMPARE(statusOf(answer), 401);
        // The server stops reading: a long flood cannot be delivered.
        const std::string chunk = "100000\r\n" + std::string(0x100000, '[') + "\r\n";
        bool delivered = true;
        for (int i = 0; i < 512 && delivered; ++i)
            delivered = c.send(chunk);
        // The server must have closed or reset the connection before 512 MiB went through, so at
        // least one send failed.
        QVERIFY(!delivered);
        if (before > 0)
            QVERIFY2(residentKiB(pid) - before < 64 * 1024, "localbase grew by more than 64 MiB");
    }

    // With the key, a chunked body is held to the 64 MiB cap: 413 and closed, not buffered on.
    void chunkedBodyIsCapped()
    {
        RawConnection c(port());
        QVERIFY(c.connected());
        QVERIFY(c.send("POST /rest/v1/holidays HTTP/1.1\r\nHost: lb\r\n" + keyHeaders()
                       + "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"));
        // Each chunk holds 1 MiB of spaces, so 200 chunks would be 200 MiB, well over the 64 MiB
        // cap.
        const std::string chunk = "100000\r\n" + std::string(0x100000, ' ') + "\r\n";
        bool delivered = true;
        for (int i = 0; i < 200 && delivered; ++i)
            delivered = c.send(chunk);
        const std::string answer = c.receive(5000, nullptr, "\r\n\r\n");
        QCOMPARE(statusOf(answer), 413);
        // Either a send failed because the server closed, or, if all 200 chunks were taken,
        // nothing more arrives within 3 s after the 413 head.
        QVERIFY(!delivered || c.receive(3000).empty());
    }

    void declaredSizeOverTheCapIsRefusedEarly()
    {
        RawConnection c(port());
        QVERIFY(c.connected());
        // 1073741824 is 1 GiB (2^30 bytes); the 413 must come from the declared length alone, as
        // no body byte is sent.
        QVERIFY(c.send("POST /storage/v1/object/solmaru/notices/big.bin HTTP/1.1\r\nHost: lb\r\n" + keyHeaders()
                       + "Content-Type: application/octet-stream\r\nContent-Length: 1073741824\r\n\r\n"));
        bool closed = false;
        const std::string answer = c.receive(5000, &closed, "\r\n\r\n");
        QCOMPARE(statusOf(answer), 413);
    }

    // Public downloads go out from disk piece by piece: parallel downloads of a large object whose
    // clients read slowly do not each hold the object in memory.
    void downloadsAreStreamedFromDisk()
    {
        const std::string pid = lb.get("LOCALBASE_PID");
        // Removes a row left by an earlier, interrupted run, so the insert gets a fresh id.
        lb.db().exec("delete from storage.objects where bucket_id = 'solmaru' and name = 'lblimits/big.bin'");
        const std::string id = lb.db().exec(
            "insert into storage.objects (bucket_id, name, metadata) values ('solmaru', "
            "'lblimits/big.bin', '{\"mimetype\": \"application/octet-stream\"}') returning id::text").value(0, 0);
        // The object's bytes live in a file named after its row id under the storage directory's
        // objects folder.
        const std::filesystem::path file = std::filesystem::path(lb.get("LOCALBASE_STORAGE_DIR")) / "objects" / id;
        const std::uintmax_t size = 100u * 1024u * 1024u;
        // Creates an empty file and extends it to 100 MiB with resize_file, so the test never
        // writes the bytes itself.
        std::ofstream(file).close();
        std::filesystem::resize_file(file, size);
        const long before = residentKiB(pid);
        std::vector<std::unique_ptr<RawConnection>> readers;
        // Six readers each take only the response head and then stop reading, leaving the server
        // with 100 MiB to send to each of them.
        for (int i = 0; i < 6; ++i) {
            readers.push_back(std::make_unique<RawConnection>(port()));
            QVERIFY(readers.back()->connected());
            readers.back()->send("GET /storage/v1/object/public/solmaru/lblimits/big.bin HTTP/1.1\r\nHost: lb\r\n\r\n");
            const std::string head = readers.back()->receive(5000, nullptr, "\r\n\r\n");
            QVERIFY2(statusOf(head) == 200, head.substr(0, 300).c_str());
            QVERIFY(head.find("Content-Length: " + std::to_string(size)) != std::string::npos);
        }
        // The pause gives the server time to fill socket buffers and grow if it were holding whole
        // objects, before memory is read again.
        QTest::qWait(1000);
        const long grown = residentKiB(pid) - before;
        // One reader takes the whole object: every byte arrives.
        size_t got = 0;
        {
            // A seventh client reads to the end; Connection: close makes the server end the stream
            // after the body, and 200 rounds of 500 ms allow up to 100 s.
            RawConnection whole(port());
            whole.send("GET /storage/v1/object/public/solmaru/lblimits/big.bin HTTP/1.1\r\nHost: lb\r\nConnection: close\r\n\r\n");
            bool closed = false;
            for (int i = 0; i < 200 && !closed; ++i)
                got += whole.receive(500, &closed).size();
        }
        // The readers are closed and the row and file removed before the memory check, so a
        // failing check leaves no object behind.
        readers.clear();
        lb.db().exec("delete from storage.objects where id = $1", {id});
        std::filesystem::remove(file);
        if (before > 0)
            QVERIFY2(grown < 64 * 1024, qPrintable(u"localbase grew by %1 KiB"_s.arg(grown)));
        // `got` counts the response head as well as the 100 MiB body, so a complete transfer must
        // exceed size.
        QVERIFY(got > size);
    }

    // Clients that trickle a head byte by byte hold no worker: others are served meanwhile, and
    // the tricklers are dropped once the head deadline has passed.
    void tricklingClientsDoNotStarveOthers()
    {
        std::vector<std::unique_ptr<RawConnection>> slow;
        for (int i = 0; i < 40; ++i) {
            slow.push_back(std::make_unique<RawConnection>(port()));
            QVERIFY(slow.back()->connected());
            // Each head lacks the blank line, so the server is still waiting for its end.
            slow.back()->send("GET /health HTTP/1.1\r\nHost: lb\r\n");
        }
        httplib::Client other(lb.get("LOCALBASE_URL"));
        other.set_read_timeout(5);
        QElapsedTimer t;
        t.start();
        int line = 0;
        int served = 0;
        // For 14 s each trickler gets one more header line per second; the other client asks only
        // during the first 6 s, so later seconds cover the head deadline.
        while (t.elapsed() < 14000) {
            for (auto &c : slow)
                c->send("X-Slow-" + std::to_string(line) + ": 1\r\n");
            ++line;
            if (t.elapsed() < 6000) {
                auto r = other.Get("/rest/v1/holidays?select=id&limit=1", auth());
                QVERIFY(r);
                QCOMPARE(r->status, 200);
                ++served;
            }
            QTest::qWait(1000);
        }
        // At least three of the roughly six requests made in the first 6 s must have been
        // answered.
        QVERIFY(served >= 3);
        // Past the deadline the server has answered or closed every trickling connection.
        for (auto &c : slow) {
            bool closed = false;
            c->receive(2000, &closed);
            QVERIFY(closed);
        }
    }

    // Kept-alive requests are not held back by Nagle's algorithm (40 ms each against a delayed ACK).
    void keptAliveRequestsAreNotDelayed()
    {
        httplib::Client c(lb.get("LOCALBASE_URL"));
        c.set_keep_alive(true);
        std::vector<qint64> times;
        // 21 timings make times[10] the median after sorting.
        for (int i = 0; i < 21; ++i) {
            QElapsedTimer t;
            t.start();
            auto r = c.Get("/rest/v1/holidays?select=id&limit=1", auth());
            // nsecsElapsed / 1000 is in microseconds, so 30000 below means a median under 30 ms,
            // under the 40 ms per request that Nagle's delay would add.
            times.push_back(t.nsecsElapsed() / 1000);
            QVERIFY(r);
            QCOMPARE(r->status, 200);
        }
        std::sort(times.begin(), times.end());
        QVERIFY2(times[10] < 30000, qPrintable(u"median %1 us"_s.arg(times[10])));
    }


    // Bodies of many keys cost linear time: 24 bodies of 25,000 keys at once leave another
    // client's reads within a second; more than 100,000 keys or nesting deeper than 64 is refused.
    // Numbers beyond a double's range are valid JSON and stored.
    void manyKeyBodiesDoNotStallOthers()
    {
        // A login body with the two expected arguments plus 25,000 extra keys, i.e. 25,002 keys in
        // all.
        std::string body = "{\"p_admin_id\":\"x\",\"p_admin_pwd\":\"y\"";
        for (int i = 0; i < 25000; ++i)
            body += ",\"k" + std::to_string(i) + "\":1";
        body += "}";
        std::atomic<int> answered{0};
        std::vector<std::thread> attackers;
        const std::string url = lb.get("LOCALBASE_URL");
        const httplib::Headers headers = lb.anonHeaders();
        // 24 threads post the body 3 times each, 72 posts in all; each one answered with a status
        // of 400 or more counts toward `answered`.
        for (int i = 0; i < 24; ++i)
            attackers.emplace_back([&] {
                httplib::Client c(url);
                c.set_read_timeout(30);
                for (int k = 0; k < 3; ++k)
                    if (auto r = c.Post("/rest/v1/rpc/admin_login", headers, body, "application/json"); r && r->status >= 400)
                        ++answered;
            });
        httplib::Client other(url);
        other.set_read_timeout(5);
        qint64 slowest = 0;
        // Ten timed reads spaced by 100 ms run while the posts are in flight; the slowest one is
        // kept.
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer t;
            t.start();
            auto r = other.Get("/rest/v1/holidays?select=id&limit=1", auth());
            slowest = std::max(slowest, t.elapsed());
            QVERIFY(r);
            QCOMPARE(r->status, 200);
            QTest::qWait(100);
        }
        for (auto &t : attackers)
            t.join();
        // All 72 posts must have been answered with an error, so none timed out or failed to
        // connect.
        QCOMPARE(answered.load(), 72);
        QVERIFY2(slowest <= 1000, qPrintable(u"another client waited %1 ms"_s.arg(slowest)));

        std::string tooMany = "{";
        // The loop runs from 0 to 100000 inclusive, giving 100,001 keys, one past the limit.
        for (int i = 0; i <= 100000; ++i)
            tooMany += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
        tooMany += "}";
        auto r = lb.http().Post("/rest/v1/holidays", auth(), tooMany, "application/json");
        QVERIFY(r);
        QCOMPARE(r->status, 400);
        QCOMPARE(LocalbaseFixture::json(r).object().value(u"code"_s).toString(), u"PGRST102"_s);
        // 70 nested arrays are deeper than 64, so the body must be refused with the same code as
        // too many keys.
        const std::string deep = R"({"content":"lblimits:deep","date":null,"x":)" + std::string(70, '[') + std::string(70, ']') + "}";
        r = lb.http().Post("/rest/v1/holidays", auth(), deep, "application/json");
        QVERIFY(r);
        QCOMPARE(r->status, 400);
        QCOMPARE(LocalbaseFixture::json(r).object().value(u"code"_s).toString(), u"PGRST102"_s);
        // The current time makes biz_no unique per run, so the count below finds only this run's
        // row.
        const std::string bizNo = "lblimits" + std::to_string(QDateTime::currentMSecsSinceEpoch());
        r = lb.http().Post("/rest/v1/suppliers", auth(),
                           R"({"biz_no":")" + bizNo + R"(","company":{"n":1e400}})", "application/json");
        QVERIFY(r);
        QCOMPARE(r->status, 201);
        // A value read back as text starting with "1000" shows the number was stored in full
        // digits rather than refused or turned into an infinity.
        QCOMPARE(count("select count(*) from public.suppliers where biz_no = $1 and company->>'n' like '1000%'", {bizNo}), 1L);
        lb.db().exec("delete from public.suppliers where biz_no = $1", {bizNo});
    }

    // A multipart body to a route that takes none is refused without being split: two 64 MiB
    // bodies of empty parts cost the server far less than the 1 GB each that splitting cost. An
    // upload of more than 100 parts is refused.
    void multipartNotSplitWhereNotTaken()
    {
        const std::string pid = lb.get("LOCALBASE_PID");
        const long before = residentKiB(pid);
        std::string body;
        // Each empty part "--b\r\n\r\n\r\n" is 9 bytes; the loop stops just under 64 MiB, about
        // 7.4 million parts.
        body.reserve(64u * 1024u * 1024u);
        while (body.size() < 64u * 1024u * 1024u - 16)
            body += "--b\r\n\r\n\r\n";
        for (int i = 0; i < 2; ++i) {
            // /rest/v1/notices takes JSON only, so both posts must be refused with 415.
            auto r = lb.http().Post("/rest/v1/notices", auth(), body, "multipart/form-data; boundary=b");
            QVERIFY(r);
            QCOMPARE(r->status, 415);
        }
        const long grown = residentKiB(pid) - before;
        // 400 * 1024 KiB is 400 MiB, checked only when the first reading worked.
        if (before > 0)
            QVERIFY2(grown < 400 * 1024, qPrintable(u"localbase grew by %1 KiB"_s.arg(grown)));

        std::string parts;
        // 101 parts, each holding one byte, is one more than the upload limit.
        for (int i = 0; i < 101; ++i)
            parts += "--b\r\nContent-Disposition: form-data; name=\"f" + std::to_string(i) + "\"\r\n\r\nx\r\n";
        parts += "--b--\r\n";
        auto r = lb.http().Post("/storage/v1/object/solmaru/lblimits/parts.txt", auth(), parts,
                                "multipart/form-data; boundary=b");
        QVERIFY(r);
        QCOMPARE(r->status, 400);
        // No object row may exist after the refused upload.
        QCOMPARE(count("select count(*) from storage.objects where name = 'lblimits/parts.txt'"), 0L);
    }

    // The request log writes the path escaped: a decoded newline cannot start a forged line, and
    // bytes that are not UTF-8 are not written raw.
    void requestLogIsEscaped()
    {
        const QByteArray state = qgetenv("LOCALBASE_STATE");
        QVERIFY(!state.isEmpty());
        const std::string log = state.toStdString() + "/localbase.log";
        // Only what is appended after this size is read later, so earlier log lines cannot match.
        const auto size = std::filesystem::exists(log) ? std::filesystem::file_size(log) : 0;
        const std::string marker = "lblimits" + std::to_string(QDateTime::currentMSecsSinceEpoch());
        // The first path decodes to a newline followed by a line that looks like a logged DELETE;
        // the second ends with invalid UTF-8, a carriage return and an escape byte.
        for (const std::string &path : {"/rest/v1/x%0aDELETE%20/rest/v1/" + marker + "%20204",
                                       "/rest/v1/" + marker + "%ff%c3%28%0d%1b"}) {
            auto r = lb.http().Get(path, auth());
            QVERIFY(r);
            QCOMPARE(r->status, 404);
        }
        // Gives the server time to write both log lines before the file is read.
        QTest::qWait(300);
        std::ifstream in(log, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(size));
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A decoded newline followed by the forged DELETE text would mean a forged line was
        // written.
        QVERIFY2(text.find("\nDELETE /rest/v1/" + marker) == std::string::npos, text.c_str());
        // The newline appears as the four characters "\x0a" while %20 decodes to spaces, and the
        // real status 404 follows the path.
        QVERIFY2(text.find("GET /rest/v1/x\\x0aDELETE /rest/v1/" + marker + " 204 404") != std::string::npos, text.c_str());
        // %ff and %c3 are written as \xff and \xc3, %28 decodes to "(", and the carriage return
        // and escape byte appear as \x0d and \x1b.
        QVERIFY2(text.find("GET /rest/v1/" + marker + "\\xff\\xc3(\\x0d\\x1b 404") != std::string::npos, text.c_str());
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(QByteArray::fromStdString(text));
        QVERIFY2(!utf8.hasError(), "the log holds bytes that are not UTF-8");
    }

    // One address may hold 128 connections waiting for a request head; further ones are closed
    // at once, and another client's reads keep answering within a second.
    void unfinishedHeadsPerClient()
    {
        std::vector<std::unique_ptr<RawConnection>> heads;
        for (int i = 0; i < 300; ++i) {
            heads.push_back(std::make_unique<RawConnection>(port(), "127.0.0.4"));
            heads.back()->send("GET /realtime/v1/websocket?apikey=x HTTP/1.1\r\nHost: lb\r\n");
        }
        // The pause lets the server close the connections it refuses before they are checked.
        QTest::qWait(300);
        int open = 0;
        for (auto &c : heads) {
            bool closed = false;
            // A 20 ms read is enough to see the end of stream of a connection already closed; one
            // still open just times out.
            c->receive(20, &closed);
            open += !closed;
        }
        // At most 128 may stay open, and at least 100 must, so the limit is not met by closing
        // nearly everything.
        QVERIFY2(open <= 128, qPrintable(QString::number(open)));
        QVERIFY2(open >= 100, qPrintable(QString::number(open)));
        httplib::Client other(lb.get("LOCALBASE_URL"));
        other.set_read_timeout(5);
        // Each round sends every open head one more header line, then times a read from the
        // default address, which must answer 200 within a second.
        for (int i = 0; i < 10; ++i) {
            for (auto &c : heads)
                c->send("X-Slow: 1\r\n");
            QElapsedTimer t;
            t.start();
            auto r = other.Get("/rest/v1/holidays?select=id&limit=1", auth());
            QVERIFY(r);
            QCOMPARE(r->status, 200);
            QVERIFY2(t.elapsed() <= 1000, qPrintable(QString::number(t.elapsed())));
        }
    }

private:
    // One fixture serves every test function, so rows and locks left by one test are seen by the
    // next; init clears the tagged rows between them.
    LocalbaseFixture lb;
};

// Runs the tests without a GUI application object, so the suite needs no display.
QTEST_GUILESS_MAIN(TestLocalbaseLimits)
#include "tst_localbase_limits.moc"
