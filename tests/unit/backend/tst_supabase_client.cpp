/*
 * Checks the backend client against a local fake HTTP server that answers from queued canned
 * responses, a fallback or a responder function, and records each request it receives. Each call
 * is a coroutine; run and runVoid wrap it in capture or captureVoid so that a thrown BackendError
 * comes back as a value, then drive the event loop until it ends. Data rows pass a Call that
 * builds a query from the table, storage and rpc entry points, and the slots compare the method,
 * target, headers and body that reached the server, or the status, code and message of the error.
 * Paged list reads are checked against a small table that the responder answers from.
 */
#include "backend/backend_error.h"
#include "backend/supabase_client.h"

#include "fake_http_server.h"

#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using Call = std::function<QCoro::Task<void>(SupabaseClient &)>;
// Registers Call with the meta-type system so rows can carry it in a test data column.
Q_DECLARE_METATYPE(Call)

namespace {

// QCoro::waitFor never returns when the awaited task throws, so every task is wrapped first.
template <typename T>
QCoro::Task<std::variant<T, BackendError>> capture(QCoro::Task<T> task)
{
    // Only BackendError is caught; any other exception leaves the coroutine.
    try {
        T value = co_await task;
        co_return value;
    } catch (const BackendError &error) {
        // The error is returned as the variant's second alternative instead of being thrown.
        co_return error;
    }
}

// Same as capture for tasks with no value: nullopt means the task ended without error.
QCoro::Task<std::optional<BackendError>> captureVoid(QCoro::Task<void> task)
{
    try {
        co_await task;
    } catch (const BackendError &error) {
        co_return error;
    }
    co_return std::nullopt;
}

template <typename T>
std::variant<T, BackendError> run(QCoro::Task<T> task)
{
    // Blocks, turning the event loop, until the wrapped task finishes.
    return QCoro::waitFor(capture(std::move(task)));
}

std::optional<BackendError> runVoid(QCoro::Task<void> task)
{
    return QCoro::waitFor(captureVoid(std::move(task)));
}

QJsonValue json(const QByteArray &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    // Parses both sides so bodies are compared by value, not by key order or spacing; text that is
    // no array becomes the document's object.
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

template <typename T>
QCoro::Task<void> discard(QCoro::Task<T> task)
{
    // Throws away the result so a task of any type fits the Call signature; errors still pass
    // through.
    co_await task;
}

} // namespace

class TestSupabaseClient : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<SupabaseClient> m_client;

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<FakeHttpServer>();
        QVERIFY(m_server->listen());
        m_client = std::make_unique<SupabaseClient>();
        // The base URL ends with a slash; targets must still start with a single /rest/v1.
        m_client->initialize(m_server->url() + u'/', u"anon-key"_s);
        // Keeps a broken time-out from hanging the whole run.
        m_client->setTimeout(10s);
    }

    void cleanup()
    {
        m_client.reset();
        m_server.reset();
    }

    void requests_data()
    {
        // Each row gives the call to make, the canned answer, and the method, target, header kind
        // and body the server must receive.
        QTest::addColumn<Call>("call");
        QTest::addColumn<CannedResponse>("response");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("kind"); // read, write or storage: which headers to expect
        QTest::addColumn<QByteArray>("body"); // JSON compared by value; raw bytes for storage

        QTest::newRow("select all, ordered")
            << Call([](SupabaseClient &c) { return discard(c.from(u"holidays"_s).select().order(u"date"_s).list()); })
            << CannedResponse{200, "[]"} << QByteArray("GET")
            << QByteArray("/rest/v1/holidays?select=%2A&order=id.asc&limit=1000")
            << u"read"_s << QByteArray();
        QTest::newRow("column list with spaces, quotes and a JSON path")
            << Call([](SupabaseClient &c) {
                   return discard(c.from(u"guests"_s)
                                      .select(u"id, created_at,\n biz->no, \"my col\""_s)
                                      .eq(u"biz->>no"_s, u"1234567890"_s)
                                      .list());
               })
            << CannedResponse{200, "[]"} << QByteArray("GET")
            << QByteArray("/rest/v1/guests?select=id%2Ccreated_at%2Cbiz-%3Eno%2C%22my%20col%22"
                          "&biz-%3E%3Eno=eq.1234567890&order=id.asc&limit=1000")
            << u"read"_s << QByteArray();
        QTest::newRow("two filters and two orders")
            << Call([](SupabaseClient &c) {
                   return discard(c.from(u"notices"_s)
                                      .select(u"*"_s)
                                      .eq(u"visibility"_s, u"public"_s)
                                      .eq(u"is_fixed"_s, true)
                                      .eq(u"id"_s, qint64(42))
                                      .order(u"is_fixed"_s)
                                      .order(u"date"_s, true)
                                      .list());
               })
            << CannedResponse{200, "[]"} << QByteArray("GET")
            << QByteArray("/rest/v1/notices?select=%2A&visibility=eq.public&is_fixed=eq.true&id=eq.42"
                          "&order=id.asc&limit=1000")
            << u"read"_s << QByteArray();
        QTest::newRow("filter value cannot add parameters")
            << Call([](SupabaseClient &c) {
                   return discard(c.from(u"suppliers"_s).eq(u"name"_s, u"솔마루&id=gt.0,x"_s).maybeSingle());
               })
            << CannedResponse{200, "[]"} << QByteArray("GET")
            << QByteArray("/rest/v1/suppliers?select=%2A&name=eq.%EC%86%94%EB%A7%88%EB%A3%A8%26id%3Dgt.0%2Cx")
            << u"read"_s << QByteArray();
        QTest::newRow("range of times, sent as UTC and percent-encoded")
            << Call([](SupabaseClient &c) {
                   const QDateTime from(QDate(2026, 12, 18), QTime(0, 0), QTimeZone(9 * 3600));
                   return discard(c.from(u"orders"_s)
                                      .gte(u"ordered_at"_s, from)
                                      .lt(u"ordered_at"_s, from.addDays(1))
                                      .order(u"ordered_at"_s)
                                      .list());
               })
            << CannedResponse{200, "[]"} << QByteArray("GET")
            << QByteArray("/rest/v1/orders?select=%2A&ordered_at=gte.2026-12-17T15%3A00%3A00.000Z"
                          "&ordered_at=lt.2026-12-18T15%3A00%3A00.000Z&order=id.asc&limit=1000")
            << u"read"_s << QByteArray();
        QTest::newRow("range of numbers and text with a comma")
            << Call([](SupabaseClient &c) {
                   return discard(c.from(u"products"_s).gte(u"unit_price"_s, 1000).lt(u"name"_s, u"a,b&c"_s).list());
               })
            << CannedResponse{200, "[]"} << QByteArray("GET")
            << QByteArray("/rest/v1/products?select=%2A&unit_price=gte.1000&name=lt.a%2Cb%26c&order=id.asc&limit=1000")
            << u"read"_s << QByteArray();
        QTest::newRow("insert")
            << Call([](SupabaseClient &c) {
                   return c.from(u"suppliers"_s)
                       .insert({{u"name"_s, u"공장"_s},
                                {u"created_by"_s, qint64(3)},
                                {u"biz"_s, QVariantMap{{u"no"_s, u"1234567890"_s}}}});
               })
            << CannedResponse{201, R"([{"id":9}])"} << QByteArray("POST") << QByteArray("/rest/v1/suppliers?select=id")
            << u"write"_s
            << QByteArray(R"({"name":"공장","created_by":3,"biz":{"no":"1234567890"}})");
        QTest::newRow("update by id")
            << Call([](SupabaseClient &c) {
                   return discard(c.from(u"suppliers"_s)
                                      .eq(u"id"_s, 7)
                                      .update({{u"name"_s, u"새 이름"_s}, {u"updated_at"_s, u"now()"_s}}));
               })
            << CannedResponse{200, R"([{"id":7}])"} << QByteArray("PATCH")
            << QByteArray("/rest/v1/suppliers?id=eq.7&select=id")
            << u"write"_s << QByteArray(R"j({"name":"새 이름","updated_at":"now()"})j");
        QTest::newRow("delete by id")
            << Call([](SupabaseClient &c) { return discard(c.from(u"faqs"_s).eq(u"id"_s, 7).remove()); })
            << CannedResponse{200, R"([{"id":7}])"} << QByteArray("DELETE")
            << QByteArray("/rest/v1/faqs?id=eq.7&select=id") << u"write"_s
            << QByteArray();
        QTest::newRow("rpc")
            << Call([](SupabaseClient &c) {
                   return discard(c.rpc(u"login"_s, QJsonObject{{u"p_admin_id"_s, u"admin"_s}, {u"p_password"_s, u"pw"_s}}));
               })
            << CannedResponse{200, "{}"} << QByteArray("POST") << QByteArray("/rest/v1/rpc/login") << u"write"_s
            << QByteArray(R"({"p_admin_id":"admin","p_password":"pw"})");
        QTest::newRow("storage upload")
            << Call([](SupabaseClient &c) {
                   return discard(c.storage(u"board"_s).upload(u"notices/imgs/현장 사진.JPG"_s, QByteArray("\x89PNG\0\1", 6),
                                                               u"image/jpeg"_s));
               })
            << CannedResponse{200, R"({"Id":"u-1","Key":"board/notices/imgs/x.JPG"})"} << QByteArray("POST")
            << QByteArray("/storage/v1/object/board/notices/imgs/%ED%98%84%EC%9E%A5%20%EC%82%AC%EC%A7%84.JPG")
            << u"storage"_s << QByteArray("\x89PNG\0\1", 6);
        QTest::newRow("storage remove")
            << Call([](SupabaseClient &c) {
                   return c.storage(u"board"_s).remove({u"notices/imgs/a.png"_s, u"notices/files/b.pdf"_s});
               })
            << CannedResponse{200, "[]"} << QByteArray("DELETE") << QByteArray("/storage/v1/object/board")
            << u"storage"_s << QByteArray(R"({"prefixes":["notices/imgs/a.png","notices/files/b.pdf"]})");
    }

    void requests()
    {
        QFETCH(Call, call);
        QFETCH(CannedResponse, response);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QString, kind);
        QFETCH(QByteArray, body);

        // One answer for the one request each row expects.
        m_server->enqueue(response);
        const auto error = runVoid(call(*m_client));
        // On failure the error's text is shown.
        QVERIFY2(!error, error ? error->what() : "");
        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest &sent = m_server->requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.target, target);

        QCOMPARE(sent.header("apikey"), QByteArray("anon-key"));
        // Without a session the anon key is also the bearer token.
        QCOMPARE(sent.header("authorization"), QByteArray("Bearer anon-key"));
        QCOMPARE(sent.header("x-client-info"), QByteArray("solmaru/" SOLMARU_VERSION));
        // Reads name the schema with accept-profile, writes with content-profile, storage with
        // neither.
        if (kind == "read"_L1) {
            QCOMPARE(sent.header("accept-profile"), QByteArray("public"));
            QVERIFY(!sent.hasHeader("content-profile"));
            QCOMPARE(sent.header("accept"), QByteArray("application/json"));
        } else if (kind == "write"_L1) {
            QCOMPARE(sent.header("content-profile"), QByteArray("public"));
            QCOMPARE(sent.header("content-type"), QByteArray("application/json"));
        } else {
            QVERIFY(!sent.hasHeader("content-profile"));
        }

        // An upload's body is raw bytes, compared exactly; a storage removal falls through to the
        // JSON comparison.
        if (kind == "storage"_L1 && method == "POST") {
            QCOMPARE(sent.header("x-upsert"), QByteArray("false"));
            QCOMPARE(sent.header("cache-control"), QByteArray("max-age=3600"));
            QCOMPARE(sent.header("content-type"), QByteArray("image/jpeg"));
            QCOMPARE(sent.body, body);
        } else if (body.isEmpty()) {
            QVERIFY(sent.body.isEmpty());
        } else {
            QCOMPARE(json(sent.body), json(body));
        }
    }

    void writesCountTheRowsTheyTouched_data()
    {
        QTest::addColumn<bool>("isDelete");
        QTest::addColumn<CannedResponse>("response");
        QTest::addColumn<int>("rows"); // -1: the call fails

        for (const bool isDelete : {false, true}) {
            const char *kind = isDelete ? "delete" : "update";
            // The answered list decides the count: one row here, none in the next row.
            QTest::addRow("%s of a row that is there", kind) << isDelete << CannedResponse{200, R"([{"id":7}])"} << 1;
            // Removed by a colleague meanwhile, or hidden by row-level security: PostgREST
            // still answers with success, only the empty list tells.
            QTest::addRow("%s of a row that is gone", kind) << isDelete << CannedResponse{200, "[]"} << 0;
            // A 204 with no body gives no list to count, so the write must fail.
            QTest::addRow("%s answered without the rows", kind) << isDelete << CannedResponse{204, {}} << -1;
        }
    }

    void writesCountTheRowsTheyTouched()
    {
        QFETCH(bool, isDelete);
        QFETCH(CannedResponse, response);
        QFETCH(int, rows);

        m_server->enqueue(response);
        // Held as a TableQuery so one filter serves either a removal or an update.
        TableQuery query = m_client->from(u"restocks"_s).eq(u"id"_s, 7);
        const auto result = run(isDelete ? query.remove() : query.update({{u"name"_s, u"x"_s}}));
        QCOMPARE(m_server->requests().size(), 1);
        // Both writes ask for the touched rows back; the count comes from their number.
        QCOMPARE(m_server->requests().first().header("prefer"), QByteArray("return=representation"));
        if (rows < 0) {
            QVERIFY(std::holds_alternative<BackendError>(result));
            return;
        }
        QVERIFY(std::holds_alternative<int>(result));
        QCOMPARE(std::get<int>(result), rows);
    }

    void listReadsEveryPage_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("tableRows");
        QTest::addColumn<int>("serverLimit"); // rows the server gives at most; 0: no limit
        QTest::addColumn<bool>("counted");    // the first answer carries the count
        // Rows removed from the table after the first answer, when the count is already out.
        QTest::addColumn<int>("gone");        // rows deleted between the count and the rest

        QTest::newRow("counted, last page short") << 2 << 5 << 0 << true << 0;
        QTest::newRow("counted, one whole page") << 2 << 2 << 0 << true << 0;
        QTest::newRow("counted, whole pages") << 2 << 8 << 0 << true << 0;
        QTest::newRow("many ranges") << 3 << 40 << 0 << true << 0;
        // The project's row limit is below our page: the count keeps us going, by what it gives.
        QTest::newRow("server limit below the page size") << 3 << 11 << 2 << true << 0;
        QTest::newRow("not counted: pages until a short one") << 2 << 5 << 0 << false << 0;
        // Six rows in pages of two end with an empty page, since no page is short.
        QTest::newRow("not counted: pages until an empty one") << 2 << 6 << 0 << false << 0;
        QTest::newRow("rows deleted after the count") << 2 << 9 << 0 << true << 3;
        QTest::newRow("empty table") << 2 << 0 << 0 << true << 0;
    }

    // A table of ids 1..N behind the fake server, answering the filters a list read sends.
    void listReadsEveryPage()
    {
        QFETCH(int, pageSize);
        QFETCH(int, tableRows);
        QFETCH(int, serverLimit);
        QFETCH(bool, counted);
        QFETCH(int, gone);

        // The page size is shared by every query, so it is set for this row and put back right
        // after the read.
        const int before = TableQuery::pageSize();
        TableQuery::setPageSize(pageSize);
        // Shared pointers let every copy of the responder work on one table and one answer
        // counter.
        auto ids = std::make_shared<QList<int>>();
        for (int id = 1; id <= tableRows; ++id)
            ids->append(id);
        auto answered = std::make_shared<int>(0);
        m_server->setResponder([=](const RecordedRequest &request) {
            // Reads the query string after the first '?'.
            const QUrlQuery query(QString::fromLatin1(request.target.mid(request.target.indexOf('?') + 1)));
            QList<int> rows;
            for (int id : std::as_const(*ids)) {
                bool in = true;
                for (const QString &filter : query.allQueryItemValues(u"id"_s, QUrl::FullyDecoded)) {
                    // A gt. bound keeps ids above it, any other operator ids up to it; e.g.
                    // id=gt.4 keeps 5 and up.
                    const int bound = filter.section(u'.', 1).toInt();
                    in = in && (filter.startsWith(u"gt."_s) ? id > bound : id <= bound);
                }
                if (in)
                    rows.append(id);
            }
            // The total counts every row the filters let through, before offset and limit.
            const int total = int(rows.size());
            rows = rows.mid(query.queryItemValue(u"offset"_s).toInt());
            int limit = query.queryItemValue(u"limit"_s).toInt();
            if (serverLimit > 0)
                limit = qMin(limit, serverLimit);
            rows = rows.mid(0, limit);
            QJsonArray array;
            for (int id : std::as_const(rows))
                array.append(QJsonObject{{u"id"_s, id}});
            CannedResponse response{200, QJsonDocument(array).toJson(QJsonDocument::Compact)};
            if ((*answered)++ == 0) {
                // E.g. with a page of 2 and 5 rows the first answer carries "0-1/5".
                if (counted)
                    response.contentRange = "0-" + QByteArray::number(rows.size() - 1) + '/' + QByteArray::number(total);
                // A colleague deletes rows once the count is out.
                for (int i = 0; i < gone; ++i)
                    ids->removeAt(ids->size() / 2);
            }
            return response;
        });
        const auto result = run(m_client->from(u"restocks"_s).select().order(u"date"_s).list());
        TableQuery::setPageSize(before);

        QVERIFY(std::holds_alternative<QList<QVariantMap>>(result));
        QList<int> got;
        for (const QVariantMap &row : std::get<QList<QVariantMap>>(result))
            got.append(row.value(u"id"_s).toInt());
        // The result must equal the table as it stands after the deletions: no row twice, none
        // missing.
        QCOMPARE(got, *ids);
        const int step = serverLimit > 0 ? qMin(serverLimit, pageSize) : pageSize;
        // Rounds up, e.g. 11 rows with a server limit of 2 give a step of 2 and 6 pages, so at
        // most 13 requests.
        const int pages = (tableRows + step - 1) / step;
        // Allows up to one extra request per page, such as a probe, beyond the pages themselves.
        QVERIFY2(m_server->requests().size() <= 2 * pages + 1, qPrintable(QString::number(m_server->requests().size())));
        for (qsizetype i = 0; i < m_server->requests().size(); ++i) {
            const RecordedRequest &request = m_server->requests()[i];
            // Only the first asks for the count; rows are read by ranges of id, never by offset.
            QCOMPARE(request.header("prefer"), i == 0 ? QByteArray("count=exact") : QByteArray());
            QVERIFY2(request.target.contains("&order=id.asc&limit="), request.target.constData());
            // Offset is used only to probe for a single id: select=id with limit=1.
            if (request.target.contains("offset="))
                QVERIFY2(request.target.contains("select=id&") && request.target.contains("&limit=1&"),
                         request.target.constData());
        }
    }

    // Rows come back in the orders asked for (nulls last, then id), whatever the pages held;
    // an id the select did not ask for is read for the pages and left out of the rows.
    void listIsInTheOrderAskedFor()
    {
        // Gives the same four rows to every request, with a range saying all four came in the
        // first answer.
        m_server->setResponder([](const RecordedRequest &) {
            // In UTC rows 1 and 4 are at 00:00:00.5, row 3 at 00:00:00.6, and row 2 has no time.
            return CannedResponse{200, R"([{"id":1,"at":"2026-01-02T09:00:00.5+09:00","n":1},)"
                                       R"({"id":2,"at":null,"n":2},)"
                                       R"({"id":3,"at":"2026-01-02T00:00:00.600000+00:00","n":3},)"
                                       R"({"id":4,"at":"2026-01-02T09:00:00.5+09:00","n":4}])",
                                  false, false, "0-3/4"};
        });
        const auto result = run(m_client->from(u"t"_s).select(u"at, n"_s).order(u"at"_s).list());
        QVERIFY(std::holds_alternative<QList<QVariantMap>>(result));
        // The client adds id to the columns asked for, since it pages by id.
        QVERIFY2(m_server->requests().value(0).target.contains("select=at%2Cn%2Cid&"),
                 m_server->requests().value(0).target.constData());
        QList<int> order;
        for (const QVariantMap &row : std::get<QList<QVariantMap>>(result)) {
            // The added id is removed from the rows handed back.
            QVERIFY(!row.contains(u"id"_s));
            order.append(row.value(u"n"_s).toInt());
        }
        // Row 3 is latest, rows 1 and 4 tie and follow by id, and the null comes last; so order
        // without a second argument sorts latest first.
        QCOMPARE(order, (QList<int>{3, 1, 4, 2}));
    }

    void sessionTokenIsTheBearer()
    {
        // The fallback answers every request, however many are made.
        m_server->setFallback({200, "[]"});
        m_client->setSessionToken(u"session.jwt.token"_s);
        // With a session its token is the bearer token while apikey stays the anon key.
        QVERIFY(!runVoid(discard(m_client->from(u"holidays"_s).select().list())));
        m_client->setSessionToken({});
        // Clearing the token puts the anon key back as bearer.
        QVERIFY(!runVoid(discard(m_client->from(u"holidays"_s).select().list())));

        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(m_server->requests()[0].header("authorization"), QByteArray("Bearer session.jwt.token"));
        QCOMPARE(m_server->requests()[0].header("apikey"), QByteArray("anon-key"));
        QCOMPARE(m_server->requests()[1].header("authorization"), QByteArray("Bearer anon-key"));
    }

    void rowsKeepTheirTypes()
    {
        m_server->enqueue({200, R"([{"id": 12, "price": 1.5, "count": 3.0, "fixed": true, "note": null,
                                    "biz": {"no": "1234567890", "branch": 9}, "tags": [1, "a"]},
                                   {"id": 9007199254740993}])"});
        const auto result = run(m_client->from(u"suppliers"_s).select().list());
        QVERIFY(std::holds_alternative<QList<QVariantMap>>(result));
        const QList<QVariantMap> rows = std::get<QList<QVariantMap>>(result);
        QCOMPARE(rows.size(), 2);
        const QVariantMap row = rows.first();
        QCOMPARE(row.value(u"id"_s).typeId(), QMetaType::LongLong);
        QCOMPARE(row.value(u"id"_s), QVariant(qint64(12)));
        QCOMPARE(row.value(u"price"_s).typeId(), QMetaType::Double);
        // 3.0 has no fraction and comes back as an integer, while 1.5 stays a double.
        QCOMPARE(row.value(u"count"_s).typeId(), QMetaType::LongLong);
        QCOMPARE(row.value(u"fixed"_s), QVariant(true));
        QVERIFY(row.contains(u"note"_s));
        // A JSON null stays as a key with a null value, not a missing key.
        QVERIFY(row.value(u"note"_s).isNull());
        const QVariantMap biz = row.value(u"biz"_s).toMap();
        QCOMPARE(biz.value(u"no"_s), QVariant(u"1234567890"_s));
        QCOMPARE(biz.value(u"branch"_s).typeId(), QMetaType::LongLong);
        // Numbers inside arrays are integers too.
        QCOMPARE(row.value(u"tags"_s).toList(), (QVariantList{qint64(1), u"a"_s}));
        QCOMPARE(rows[1].value(u"id"_s), QVariant(qint64(9007199254740993LL)));
    }

    void maybeSingle_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QVariant>("id"); // of the row, invalid for none

        // No row gives an empty optional; one row gives that row; two rows give an error.
        QTest::newRow("no row") << QByteArray("[]") << false << QVariant();
        QTest::newRow("one row") << QByteArray(R"([{"id": 5}])") << false << QVariant(qint64(5));
        QTest::newRow("two rows") << QByteArray(R"([{"id": 5}, {"id": 6}])") << true << QVariant();
    }

    void maybeSingle()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, fails);
        QFETCH(QVariant, id);

        m_server->enqueue({200, answer});
        const auto result = run(m_client->from(u"admins"_s).select().eq(u"admin_id"_s, u"a"_s).maybeSingle());
        QCOMPARE(std::holds_alternative<BackendError>(result), fails);
        if (fails) {
            // Either wording of the more-than-one-row message is accepted.
            QVERIFY(std::get<BackendError>(result).message().contains("more than one"_L1)
                    || std::get<BackendError>(result).message().contains("at most one"_L1));
            return;
        }
        const auto row = std::get<std::optional<QVariantMap>>(result);
        QCOMPARE(row.has_value(), id.isValid());
        if (row)
            QCOMPARE(row->value(u"id"_s), id);
    }

    void rpcResults_data()
    {
        QTest::addColumn<CannedResponse>("response");
        QTest::addColumn<QJsonValue>("expected");

        QTest::newRow("object") << CannedResponse{200, R"({"id": 1, "token": "t"})"}
                                << QJsonValue(QJsonObject{{u"id"_s, 1}, {u"token"_s, u"t"_s}});
        QTest::newRow("scalar") << CannedResponse{200, "5"} << QJsonValue(5);
        // A function with no result, answered with 204, gives a JSON null.
        QTest::newRow("void") << CannedResponse{204, {}} << QJsonValue(QJsonValue::Null);
    }

    void rpcResults()
    {
        QFETCH(CannedResponse, response);
        QFETCH(QJsonValue, expected);

        m_server->enqueue(response);
        const auto result = run(m_client->rpc(u"fn"_s, {}));
        QVERIFY(std::holds_alternative<QJsonValue>(result));
        QCOMPARE(std::get<QJsonValue>(result), expected);
    }

    void failures_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<CannedResponse>("response");
        // Status 0 marks errors found in the answer's content rather than in its HTTP status.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message"); // a part of it

        const Call list = [](SupabaseClient &c) { return discard(c.from(u"suppliers"_s).select().list()); };
        const Call insert = [](SupabaseClient &c) { return c.from(u"suppliers"_s).insert({{u"a"_s, 1}}); };
        const Call upload = [](SupabaseClient &c) {
            return discard(c.storage(u"board"_s).upload(u"notices/files/a.pdf"_s, "x", u"application/pdf"_s));
        };

        QTest::newRow("postgrest error body")
            << insert
            << CannedResponse{409, R"({"code":"23505","details":"Key exists.","hint":null,
                                      "message":"duplicate key value violates unique constraint"})"}
            << 409 << u"23505"_s << u"duplicate key value"_s;
        QTest::newRow("unknown column") << list
                                        << CannedResponse{400, R"({"code":"42703","message":"column x does not exist"})"}
                                        << 400 << u"42703"_s << u"column x"_s;
        // With no body the message still includes the status number.
        QTest::newRow("error without a body") << list << CannedResponse{503, {}} << 503 << QString() << u"503"_s;
        QTest::newRow("error with a text body") << list << CannedResponse{502, "Bad gateway"} << 502 << QString()
                                                << u"Bad gateway"_s;
        QTest::newRow("list answer not JSON") << list << CannedResponse{200, "[{\"id\": 1"} << 0 << QString()
                                              << u"not a JSON array"_s;
        QTest::newRow("list answer an object") << list << CannedResponse{200, "{\"id\": 1}"} << 0 << QString()
                                               << u"not a JSON array"_s;
        QTest::newRow("list of scalars") << list << CannedResponse{200, "[1, 2]"} << 0 << QString()
                                         << u"not an object"_s;
        QTest::newRow("answer cut off before its length")
            << list << CannedResponse{.status = 200, .body = "[]", .announcedLength = 40} << 0 << QString()
            << u"broke off"_s;
        // A proxy's page answers any request with 200; only the row coming back shows a stored row.
        QTest::newRow("insert answered by a web page")
            << insert << CannedResponse{.status = 200, .body = "<html></html>", .contentType = "text/html"} << 0
            << QString() << u"not a JSON array"_s;
        QTest::newRow("insert answered without its row") << insert << CannedResponse{201, "[]"} << 0 << QString()
                                                         << u"did not give back its row"_s;
        QTest::newRow("rpc answer not JSON")
            << Call([](SupabaseClient &c) { return discard(c.rpc(u"login"_s, {})); })
            << CannedResponse{200, "<html>"} << 0 << QString() << u"not JSON"_s;
        QTest::newRow("upload to a taken path")
            << upload
            << CannedResponse{400, R"({"statusCode":"409","error":"Duplicate","code":"KeyAlreadyExists",
                                      "message":"The resource already exists"})"}
            << 409 << u"KeyAlreadyExists"_s << u"already exists"_s;
        QTest::newRow("storage refusal") << upload
                                         << CannedResponse{400, R"({"statusCode":"403","error":"Unauthorized",
                                                                   "message":"new row violates row-level security policy"})"}
                                         << 403 << u"Unauthorized"_s << u"row-level security"_s;
        QTest::newRow("upload answer without a key") << upload << CannedResponse{200, R"({"Id":"x"})"} << 0 << QString()
                                                     << u"no key"_s;
    }

    void failures()
    {
        QFETCH(Call, call);
        QFETCH(CannedResponse, response);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);

        m_server->enqueue(response);
        const auto error = runVoid(call(*m_client));
        QVERIFY(error);
        QCOMPARE(error->status(), status);
        QCOMPARE(error->code(), code);
        QVERIFY2(error->message().contains(message), qPrintable(error->message()));
        // what() gives the same text as message(), as UTF-8.
        QCOMPARE(QString::fromUtf8(error->what()), error->message());
    }

    // Each row must fail before sending: an update or delete with no filter, or a storage path
    // that leaves its folder, has an empty segment, or has no bucket.
    void refusedWithoutAFilter_data()
    {
        QTest::addColumn<Call>("call");
        QTest::newRow("update")
            << Call([](SupabaseClient &c) { return discard(c.from(u"faqs"_s).update({{u"a"_s, 1}})); });
        QTest::newRow("delete") << Call([](SupabaseClient &c) { return discard(c.from(u"faqs"_s).remove()); });
        QTest::newRow("upload outside the folder") << Call([](SupabaseClient &c) {
            return discard(c.storage(u"board"_s).upload(u"notices/../../other/x"_s, "x", u"text/plain"_s));
        });
        QTest::newRow("upload with an empty segment") << Call([](SupabaseClient &c) {
            return discard(c.storage(u"board"_s).upload(u"/x.png"_s, "x", u"image/png"_s));
        });
        QTest::newRow("upload without a bucket") << Call([](SupabaseClient &c) {
            return discard(c.storage(QString()).upload(u"notices/x.png"_s, "x", u"image/png"_s));
        });
        QTest::newRow("remove outside the folder") << Call([](SupabaseClient &c) {
            return c.storage(u"board"_s).remove({u"notices/a.png"_s, u".."_s});
        });
    }

    void refusedWithoutAFilter()
    {
        QFETCH(Call, call);
        // Answers anything that got through anyway, so a request sent by mistake shows up in the
        // record rather than as a hang.
        m_server->setFallback({204, {}});
        const auto error = runVoid(call(*m_client));
        QVERIFY(error);
        QCOMPARE(error->status(), 0);
        // Nothing may have reached the server.
        QVERIFY(m_server->requests().isEmpty());
    }

    void closedPortIsANetworkError()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        // Closing the probe leaves the port free, so the connection is refused and the error is a
        // network one with status 0.
        probe.close();

        SupabaseClient client;
        client.initialize(u"http://127.0.0.1:%1"_s.arg(port), u"anon-key"_s);
        const auto error = runVoid(discard(client.from(u"holidays"_s).select().list()));
        QVERIFY(error);
        QCOMPARE(error->status(), 0);
        QVERIFY(!error->message().isEmpty());
    }

    void notInitializedIsAnError()
    {
        SupabaseClient client;
        // A client that was never initialized fails the call with status 0.
        const auto error = runVoid(client.from(u"holidays"_s).insert({{u"a"_s, 1}}));
        QVERIFY(error);
        QCOMPARE(error->status(), 0);
    }

    void slowServerTimesOut_data()
    {
        QTest::addColumn<CannedResponse>("response");
        QTest::newRow("never answers") << CannedResponse{200, {}, true};
        // Bytes keep arriving, so only a limit on the whole request catches it.
        QTest::newRow("trickles its answer") << CannedResponse{200, QByteArray(200, ' ') + "[]", false, true};
    }

    void slowServerTimesOut()
    {
        QFETCH(CannedResponse, response);
        m_server->enqueue(response);
        // The limit covers the whole request, and its value appears in the message.
        m_client->setTimeout(300ms);
        const auto error = runVoid(discard(m_client->from(u"holidays"_s).select().list()));
        QVERIFY(error);
        QCOMPARE(error->status(), 0);
        QVERIFY2(error->message().contains("300 ms"_L1), qPrintable(error->message()));
        // A timed-out request is not retried.
        QCOMPARE(m_server->requests().size(), 1);

        // The client is still usable afterwards.
        m_server->setFallback({200, "[]"});
        QVERIFY(!runVoid(discard(m_client->from(u"holidays"_s).select().list())));
    }

    void sessionRejected_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<CannedResponse>("response");
        QTest::addColumn<bool>("rejected");

        // An expired JWT in PostgREST's error shape.
        const CannedResponse expired{401, R"({"code":"PGRST303","message":"JWT expired"})"};
        // sessionRejected is expected only for a 401 while a session token is set; a 401 without
        // one, or a 403, does not count.
        QTest::newRow("401 with a session") << u"jwt"_s << expired << true;
        QTest::newRow("401 without a session") << QString() << expired << false;
        QTest::newRow("403 with a session") << u"jwt"_s << CannedResponse{403, R"({"code":"42501","message":"no"})"}
                                            << false;
        // A storage 401 arrives as a 400 carrying statusCode 401 and still counts.
        QTest::newRow("storage 401 with a session")
            << u"jwt"_s << CannedResponse{400, R"({"statusCode":"401","error":"Unauthorized","message":"jwt expired"})"}
            << true;
    }

    void sessionRejected()
    {
        QFETCH(QString, token);
        QFETCH(CannedResponse, response);
        QFETCH(bool, rejected);

        m_client->setSessionToken(token);
        m_server->enqueue(response);
        QSignalSpy spy(m_client.get(), &SupabaseClient::sessionRejected);
        // Every row goes through a storage removal; the PostgREST-shaped bodies show the check
        // reads both answer shapes.
        const auto error = runVoid(m_client->storage(u"board"_s).remove({u"a.png"_s}));
        QVERIFY(error);
        QCOMPARE(spy.size(), rejected ? 1 : 0);
    }

    void publicUrl()
    {
        m_client->initialize(u"https://abc.supabase.co/"_s, u"k"_s);
        // Built locally from the base given here: the path is encoded segment by segment, the '#'
        // as %23.
        QCOMPARE(m_client->storage(u"board"_s).getPublicUrl(u"notices/imgs/현장 사진#1.JPG"_s),
                 u"https://abc.supabase.co/storage/v1/object/public/board/notices/imgs/"
                 "%ED%98%84%EC%9E%A5%20%EC%82%AC%EC%A7%84%231.JPG"_s);
        // Making a public URL sends no request.
        QVERIFY(m_server->requests().isEmpty());
    }
};

// Builds a main that runs the test object with a core application only, no GUI.
QTEST_GUILESS_MAIN(TestSupabaseClient)
#include "tst_supabase_client.moc"
