// Realtime delivery under load (not a test). SUBSCRIBERS websocket clients join INSERTs of
// suppliers on the localbase of $LOCALBASE_STATE, most with an administrator's session token and
// every tenth with the public key alone; a writer inserts RATE rows a second for SECONDS seconds.
// Every administrator must receive every row once, the public key none; latency runs from the
// writer's commit returning to the frame being read. The administrators share TOKENS distinct
// session tokens (rows are read once per distinct token).
//
//   bench_realtime [SUBSCRIBERS=100] [RATE=50] [SECONDS=10] [TOKENS=1]
#include "jwt.h"
#include "localbase_fixture.h"
#include "pg.h"

#include <utility> // before Boost 1.74's asio, which uses std::exchange without it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// When each row's commit came back to the writer, by business number.
struct Commits {
    // Guards the map while the writer thread fills it; main reads the map only after joining the
    // writer.
    std::mutex mutex;
    // Keyed by biz_no ("rtbench-" plus the row index), so a received frame's biz_no finds its
    // commit time. A delivery whose biz_no has no entry adds no latency sample.
    std::map<std::string, Clock::time_point> at;
};

// One websocket client, held by shared_ptr so each pending read handler keeps it alive through
// shared_from_this. Its handlers run only inside io.run_for on main's thread, so received and
// joined need no lock.
struct Subscriber : std::enable_shared_from_this<Subscriber> {
    Subscriber(asio::io_context &io, bool admin) : ws(io), admin(admin) {}
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    // False for every tenth client, which joins with the public key alone and must receive
    // nothing.
    bool admin;
    // Set by the first system event, which main takes as the join being confirmed.
    bool joined = false;
    // Every postgres_changes frame's biz_no with its read time, repeats kept so the tally can
    // count duplicates.
    std::vector<std::pair<std::string, Clock::time_point>> received;

    // Chains itself: each completed read handles one frame and issues the next, so one read is
    // outstanding at a time. Any error ends the chain without a report.
    void read()
    {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec)
                return;
            // Taken before parsing, so JSON decoding is not counted as latency.
            const auto now = Clock::now();
            // Frames use the same five-element layout as the join message sent in main: index 3 is
            // the event, index 4 the payload. A frame that is not an array gives an empty array,
            // an undefined event and no match below.
            const QJsonArray m = QJsonDocument::fromJson(
                                     QByteArray::fromStdString(beast::buffers_to_string(self->buffer.data())))
                                     .array();
            // Emptied so the next read starts a new frame instead of appending to this one.
            self->buffer.consume(self->buffer.size());
            const QString event = m.at(3).toString();
            if (event == u"postgres_changes")
                self->received.emplace_back(m.at(4).toObject().value(u"data").toObject().value(u"record")
                                                .toObject().value(u"biz_no").toString().toStdString(),
                                            now);
            else if (event == u"system")
                self->joined = true;
            self->read();
        });
    }
};

// Nearest rank by truncation on a sorted copy: the index is p times n, clamped to n-1. With 200
// values, p 0.99 picks index 198 and p 0.5 index 100; an empty vector gives 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    const int subscribers = argc > 1 ? std::atoi(argv[1]) : 100;
    const int rate = argc > 2 ? std::atoi(argv[2]) : 50;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 10;
    // At least 1, because each administrator picks its token as i % tokenCount.
    const int tokenCount = std::max(1, argc > 4 ? std::atoi(argv[4]) : 1);
    LocalbaseFixture lb;
    QString why;
    // Exit code 2 keeps a missing local backend apart from a goal not met, which exits 1.
    if (!lb.load(&why)) {
        std::cerr << "bench_realtime: " << why.toStdString() << '\n';
        return 2;
    }
    std::map<std::string, std::string> env;
    for (const char *key : {"LOCALBASE_URL", "PGHOST", "PGPORT", "PGUSER", "PGDATABASE", "DEMO_ADMIN_ID", "ANON_KEY"})
        env[key] = lb.get(key);
    const std::string url = env["LOCALBASE_URL"];
    const int port = std::stoi(url.substr(url.rfind(':') + 1));
    // For the writer thread's own connection, separate from lb.db().
    const std::string conninfo = "host=" + env["PGHOST"] + " port=" + env["PGPORT"] + " user=" + env["PGUSER"]
        + " dbname=" + env["PGDATABASE"];
    localbase::PgConnection &db = lb.db();
    // Removes rtbench- rows left by an earlier run before rtbench-0 onward are inserted again; the
    // same delete runs at the end.
    db.exec("delete from public.suppliers where starts_with(biz_no, 'rtbench-')");
    // The demo administrator's session, signed the way the sign-in function signs it.
    const std::string adminId =
        db.exec("select id::text from public.admins where admin_id = $1", {env["DEMO_ADMIN_ID"]}).value(0, 0);
    const std::string secret = db.exec("select value from private.settings where key = 'jwt_secret'").value(0, 0);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::vector<std::string> tokens;
    // Tokens differ only in iat (now, now-1, ...), so TOKENS=3 gives three distinct signed strings
    // for the same administrator, all expiring an hour after now.
    for (int t = 0; t < tokenCount; ++t)
        tokens.push_back(localbase::signToken(R"({"role":"authenticated","sub":")" + adminId + R"(","iat":)"
                                                  + std::to_string(now - t) + R"(,"exp":)"
                                                  + std::to_string(now + 3600) + "}",
                                              secret));

    asio::io_context io;
    std::vector<std::shared_ptr<Subscriber>> subs;
    // Connecting, handshaking and writing the join are synchronous, one client at a time; only the
    // reads are asynchronous, and none completes until io runs below.
    for (int i = 0; i < subscribers; ++i) {
        // Clients 9, 19, 29 and so on join with the public key only; 100 subscribers give 90
        // administrators and 10 public-key clients.
        auto s = std::make_shared<Subscriber>(io, i % 10 != 9);
        beast::get_lowest_layer(s->ws).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                                                             static_cast<unsigned short>(port)));
        // Every client sends the anon key here; only the access_token in the join payload sets
        // administrators apart.
        s->ws.handshake("127.0.0.1", "/realtime/v1/websocket?apikey=" + env["ANON_KEY"] + "&vsn=2.0.0");
        QJsonObject payload{{QStringLiteral("config"),
                             QJsonObject{{QStringLiteral("postgres_changes"),
                                          QJsonArray{QJsonObject{{QStringLiteral("event"), QStringLiteral("INSERT")},
                                                                 {QStringLiteral("schema"), QStringLiteral("public")},
                                                                 {QStringLiteral("table"), QStringLiteral("suppliers")}}}}}}};
        if (s->admin)
            payload.insert(QStringLiteral("access_token"), QString::fromStdString(tokens[static_cast<size_t>(i % tokenCount)]));
        // Join message: join_ref and ref both "1", topic realtime:bench, event phx_join, then the
        // payload.
        const QByteArray join = QJsonDocument(QJsonArray{QStringLiteral("1"), QStringLiteral("1"),
                                                         QStringLiteral("realtime:bench"), QStringLiteral("phx_join"), payload})
                                    .toJson(QJsonDocument::Compact);
        s->ws.text(true);
        s->ws.write(asio::buffer(join.constData(), static_cast<size_t>(join.size())));
        s->read();
        subs.push_back(s);
    }
    const auto joinDeadline = Clock::now() + std::chrono::seconds(30);
    // Runs io in 50 ms slices so the joined flags are checked between them, giving up after 30 s.
    while (Clock::now() < joinDeadline
           && !std::all_of(subs.begin(), subs.end(), [](const auto &s) { return s->joined; }))
        io.run_for(std::chrono::milliseconds(50));
    if (!std::all_of(subs.begin(), subs.end(), [](const auto &s) { return s->joined; })) {
        std::cerr << "bench_realtime: not every subscriber joined\n";
        return 1;
    }

    Commits commits;
    // RATE times SECONDS; the defaults give 50 times 10, which is 500 rows.
    const int rows = rate * seconds;
    // Atomic because the writer clears it while main polls it between io slices.
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        localbase::PgConnection w(conninfo);
        const auto start = Clock::now();
        for (int i = 0; i < rows; ++i) {
            // Paced against the start, not the previous insert: row i is due at i/rate seconds
            // (row 25 at 50/s at 500 ms). A slow insert therefore shifts no later row, and a late
            // loop catches up without sleeping.
            std::this_thread::sleep_until(start + std::chrono::microseconds(1000000LL * i / rate));
            const std::string biz = "rtbench-" + std::to_string(i);
            w.exec("insert into public.suppliers (biz_no, status, created_by, search) values "
                   "($1, 'bench', $2, jsonb_build_object('biz_name', '실시간상사 ' || $1))",
                   {biz, adminId});
            // Taken once exec returns, after the commit; this is where each latency starts.
            const auto done = Clock::now();
            std::lock_guard lock(commits.mutex);
            commits.at[biz] = done;
        }
        writing = false;
    });
    // Main keeps completing websocket reads while the writer inserts, so each frame is timestamped
    // as it arrives.
    while (writing)
        io.run_for(std::chrono::milliseconds(50));
    writer.join();
    io.run_for(std::chrono::seconds(3)); // the last ones on their way

    std::vector<double> latencies;
    int complete = 0, leaks = 0, duplicates = 0, missing = 0;
    for (const auto &s : subs) {
        std::set<std::string> seen;
        // Duplicates are repeated biz_no within one client. Latency takes every delivery that has
        // a commit time, public-key ones included.
        for (const auto &[biz, at] : s->received) {
            if (!seen.insert(biz).second)
                ++duplicates;
            const auto c = commits.at.find(biz);
            if (c != commits.at.end())
                latencies.push_back(std::chrono::duration<double, std::milli>(at - c->second).count());
        }
        if (!s->admin) {
            // Everything a public-key client received counts as leaked, repeats included.
            leaks += static_cast<int>(s->received.size());
            continue;
        }
        // Distinct rows seen are compared with rows; complete counts administrators whose distinct
        // count equals rows exactly.
        missing += rows - static_cast<int>(seen.size());
        complete += static_cast<int>(seen.size()) == rows;
    }
    const int admins = static_cast<int>(std::count_if(subs.begin(), subs.end(), [](const auto &s) { return s->admin; }));
    std::printf("realtime: %d subscribers (%d administrators with %d distinct tokens, %d public key), %d inserts at %d/s\n",
                subscribers, admins, tokenCount, subscribers - admins, rows, rate);
    std::printf("  administrators with every row: %d of %d; missing %d; duplicates %d; rows to the public key %d\n",
                complete, admins, missing, duplicates, leaks);
    std::printf("  latency commit -> receipt: p50 %.1f ms, p99 %.1f ms, max %.1f ms (%zu deliveries)\n",
                percentile(latencies, 0.5), percentile(latencies, 0.99),
                latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end()), latencies.size());
    // Runs before the verdict, so a failed goal still leaves no rtbench- rows behind.
    db.exec("delete from public.suppliers where starts_with(biz_no, 'rtbench-')");
    // Exit 0 only when every administrator got every row, nothing leaked, nothing repeated and p99
    // is at most 250 ms.
    const bool ok = complete == admins && leaks == 0 && duplicates == 0 && percentile(latencies, 0.99) <= 250;
    std::printf("  goal (all delivered, none leaked, p99 <= 250 ms): %s\n", ok ? "met" : "NOT met");
    return ok ? 0 : 1;
}
