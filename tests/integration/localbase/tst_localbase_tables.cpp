// The table calls the program makes, answered as the contract says, and hostile input that must
// be stored or refused but never run.
#include "localbase_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestLocalbaseTables : public QObject {
    Q_OBJECT

    httplib::Headers auth() { return lb.bearerHeaders(lb.adminToken()); }
    // Copies the admin bearer headers and adds one more header. The tests use it to set Accept,
    // Prefer or Accept-Profile for a single request without changing auth().
    httplib::Headers authWith(const char *name, const char *value)
    {
        httplib::Headers h = auth();
        h.emplace(name, value);
        return h;
    }
    // Runs the SQL through the fixture's database and parses the first cell of the first row as a
    // long. std::stol throws on a non-numeric cell, so use this only for queries that return a
    // single count.
    long count(const std::string &sql, const localbase::Params &params = {})
    {
        return std::stol(lb.db().exec(sql, params).value(0, 0));
    }

    // Each pattern matches only rows this test writes: contents starting with 'lbtest:', branch
    // codes LB0x, and the guest and supplier with business number 9990000001. Tests that run a
    // cleanup delete at their end use the same 'lbtest:' prefix.
    void removeFixtures()
    {
        lb.db().exec("delete from public.holidays where content like 'lbtest:%'");
        lb.db().exec("delete from public.daesin_branches where code like 'LB0%'");
        lb.db().exec("delete from public.guests where biz ->> 'no' = '9990000001'");
        lb.db().exec("delete from public.suppliers where biz_no = '9990000001'");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        // If the fixture cannot load, QFAIL stops the whole test case, and the loader's reason is
        // the failure message.
        if (!lb.load(&why))
            QFAIL(qPrintable(why));
        // Clearing before inserting means rows left by an aborted earlier run cannot double up. A
        // second LB01, for example, would turn the "one row" case of singleObjectRequests into a
        // 406.
        removeFixtures();
        // Rows of our own, so that other tests changing the demo data do not matter here.
        lb.db().exec("insert into public.daesin_branches (code, branch) values "
                     "('LB01', '엘비 영업소'), ('LB02', '엘비 둘째'), ('LB03', '엘비 셋째')");
        // biz and delivery are given as JSON text. The nested delivery.daesin_freight.code is what
        // the "nested path" row reads, and biz.no is what every guest filter matches on.
        lb.db().exec("insert into public.guests (status, biz, delivery) values ('active', "
                     "'{\"no\": \"9990000001\", \"name\": \"엘비테스트\", \"rep\": \"김엘비\"}', "
                     "'{\"daesin_freight\": {\"code\": \"LB01\"}}')");
        // This supplier row is read by the "alias" case. hostileNamesAreRefused also counts it
        // afterwards to show the hostile queries deleted nothing.
        lb.db().exec("insert into public.suppliers (biz_no, status) values ('9990000001', 'active')");
    }
    void cleanupTestCase()
    {
        // Fixtures are removed only when lb.get returns a non-empty LOCALBASE_URL. Otherwise
        // cleanup does nothing.
        if (!lb.get("LOCALBASE_URL").empty())
            removeFixtures();
    }

    // Each row holds the query after /rest/v1/ and the expected first row. QJsonObject keeps its
    // keys sorted, so the compact text lists keys alphabetically ("branch" before "code"),
    // whatever order the select names them in.
    void selectListsAndJsonPaths_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected"); // the first row, compact JSON
        QTest::newRow("columns") << u"daesin_branches?select=code,branch&code=eq.LB01"_s
                                 << R"({"branch":"엘비 영업소","code":"LB01"})";
        // biz->no yields the JSON value "9990000001" and biz->>name yields text. Both end up as
        // JSON strings, and each output key is the last key of its path.
        QTest::newRow("-> keeps JSON, key is the last path key")
            << "guests?select=biz->no,biz->>name&biz->>no=eq.9990000001"
            << R"({"name":"엘비테스트","no":"9990000001"})";
        // A three-step path still names its output column after the last key, so the expected
        // column is "code".
        QTest::newRow("nested path") << u"guests?select=delivery->daesin_freight->>code&biz->>no=eq.9990000001"_s
                                     << R"({"code":"LB01"})";
        // "number:biz_no" renames the output column. The stored column name must not appear in the
        // answer.
        QTest::newRow("alias") << u"suppliers?select=number:biz_no&biz_no=eq.9990000001"_s
                               << R"({"number":"9990000001"})";
        // %3E%3E is ">>", in both the select and the filter. The server must percent-decode before
        // it parses either, or the path would not be recognised.
        QTest::newRow("percent-encoded") << u"guests?select=biz-%3E%3Erep&biz-%3E%3Eno=eq.9990000001"_s
                                         << R"({"rep":"김엘비"})";
    }
    void selectListsAndJsonPaths()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        auto r = lb.http().Get("/rest/v1/" + query.toStdString(), auth());
        // QVERIFY on an httplib result fails when the request never got an answer, for example on
        // a connection error.
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        const QJsonArray rows = LocalbaseFixture::json(r).array();
        QCOMPARE(rows.size(), 1);
        // The row is compared as compact JSON text, so an extra key, a different key name or a
        // number in place of a string all fail.
        QCOMPARE(QJsonDocument(rows.at(0).toObject()).toJson(QJsonDocument::Compact),
                 expected.toUtf8());
    }

    void jsonPathEqualityComparesAsTextOrJson_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("rows");
        QTest::newRow("->> matches the stored string") << u"biz->>no=eq.9990000001"_s << 1;
        // With -> the value after eq. is read as JSON. A bare 9990000001 is a JSON number and
        // never equals the stored JSON string, so zero rows come back.
        QTest::newRow("-> with a bare number is a JSON number") << u"biz->no=eq.9990000001"_s << 0;
        // %22 is a double quote, so the value is the JSON string "9990000001". That equals the
        // stored value and finds the one guest.
        QTest::newRow("-> with a JSON string matches") << u"biz->no=eq.%229990000001%22"_s << 1;
        QTest::newRow("no such number") << u"biz->>no=eq.0000000000"_s << 0;
    }
    void jsonPathEqualityComparesAsTextOrJson()
    {
        QFETCH(QString, filter);
        QFETCH(int, rows);
        // Only id is selected because just the number of rows matters here.
        auto r = lb.http().Get("/rest/v1/guests?select=id&" + filter.toStdString(), auth());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QCOMPARE(LocalbaseFixture::json(r).array().size(), rows);
    }

    void orderWithNullsLast()
    {
        const std::string a = lb.adminId();
        // Two rows share 2099-01-02, so the secondary key content.asc decides between b and c.
        // Tracing the order: 01-02 gives b then c, 01-01 gives a, and the null date comes last.
        lb.db().exec("insert into public.holidays (date, content) values (null, 'lbtest:null'), "
                     "('2099-01-02', 'lbtest:b'), ('2099-01-01', 'lbtest:a'), ('2099-01-02', 'lbtest:c')");
        // The * in like.lbtest:* stands where SQL's like uses %.
        auto r = lb.http().Get("/rest/v1/holidays?select=content&content=like.lbtest:*"
                               "&order=date.desc.nullslast,content.asc", auth());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QStringList got;
        for (const QJsonValue &v : LocalbaseFixture::json(r).array())
            got << v.toObject().value(QStringLiteral("content")).toString();
        QCOMPARE(got, (QStringList{u"lbtest:b"_s, u"lbtest:c"_s, u"lbtest:a"_s, u"lbtest:null"_s}));
        // The same rows with nullsfirst must put the null-dated row ahead of every dated one. Only
        // the first element is checked.
        auto first = lb.http().Get("/rest/v1/holidays?select=content&content=like.lbtest:*"
                                   "&order=date.desc.nullsfirst,content", auth());
        QVERIFY(first);
        QCOMPARE(LocalbaseFixture::json(first).array().at(0).toObject().value(QStringLiteral("content")).toString(),
                 QStringLiteral("lbtest:null"));
        // If a comparison above fails, this delete is skipped. The 'lbtest:%' delete in
        // cleanupTestCase still removes the rows.
        lb.db().exec("delete from public.holidays where content like 'lbtest:%'");
    }

    // With the single-object Accept header, only exactly one matching row answers 200. LB00
    // matches none and like.LB0* matches all three fixture branches, so both get 406.
    void singleObjectRequests_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("status");
        QTest::newRow("one row") << u"code=eq.LB01"_s << 200;
        QTest::newRow("no row") << u"code=eq.LB00"_s << 406;
        QTest::newRow("several rows") << u"code=like.LB0*"_s << 406;
    }
    void singleObjectRequests()
    {
        QFETCH(QString, filter);
        QFETCH(int, status);
        auto r = lb.http().Get("/rest/v1/daesin_branches?select=code&" + filter.toStdString(),
                               authWith("Accept", "application/vnd.pgrst.object+json"));
        QVERIFY(r);
        QCOMPARE(r->status, status);
        // On success the body is the row object itself. On refusal it is an error object whose
        // "code" field carries the error code.
        const QJsonObject o = LocalbaseFixture::json(r).object();
        if (status == 200) {
            QCOMPARE(o.value(QStringLiteral("code")).toString(), QStringLiteral("LB01"));
        } else {
            QCOMPARE(o.value(QStringLiteral("code")).toString(), QStringLiteral("PGRST116"));
            QVERIFY(o.contains(QStringLiteral("message")) && o.contains(QStringLiteral("details"))
                    && o.contains(QStringLiteral("hint")));
        }
        // A plain JSON request (maybeSingle) always gets the array and counts itself.
        auto plain = lb.http().Get("/rest/v1/daesin_branches?select=code&" + filter.toStdString(),
                                   authWith("Accept", "application/json"));
        QVERIFY(plain);
        QCOMPARE(plain->status, 200);
        // The same filter with a plain JSON Accept header must answer 200 with an array whether it
        // holds zero, one or three rows.
        QVERIFY(LocalbaseFixture::json(plain).isArray());
    }

    void insertUpdateDelete()
    {
        const std::string admin = lb.adminId();
        // created_by is set to the admin id so that the stored value can be checked against the
        // token's user below.
        auto ins = lb.http().Post("/rest/v1/holidays", auth(),
                                  R"({"created_by":")" + admin + R"(","date":"2099-05-05","content":"lbtest:insert"})",
                                  "application/json");
        QVERIFY(ins);
        QCOMPARE(ins->status, 201);
        // Without a Prefer header, a successful insert answers 201 with an empty body.
        QVERIFY(ins->body.empty());
        // The new row's id is found by its unique content marker and used in every later filter of
        // this test.
        const std::string id = lb.db().exec("select id::text from public.holidays where content = 'lbtest:insert'").value(0, 0);
        QCOMPARE(lb.db().exec("select created_by::text from public.holidays where id = $1", {id}).value(0, 0), admin);

        // updated_at is sent as the string "now()". The count below accepts the row only if
        // updated_at ends up within a minute of the database's now().
        auto upd = lb.http().Patch("/rest/v1/holidays?id=eq." + id, auth(),
                                   "{\"content\":\"lbtest:updated\",\"updated_at\":\"now()\",\"updated_by\":\"" + admin + "\"}",
                                   "application/json");
        QVERIFY(upd);
        QCOMPARE(upd->status, 204);
        QCOMPARE(count("select count(*) from public.holidays where id = $1 and content = 'lbtest:updated' "
                       "and updated_at > now() - interval '1 minute'", {id}), 1L);

        // A PATCH whose filter matches no row is not an error: it answers 204 just like a real
        // update.
        auto none = lb.http().Patch("/rest/v1/holidays?id=eq.999999999", auth(), R"({"content":"x"})", "application/json");
        QVERIFY(none);
        QCOMPARE(none->status, 204);

        auto del = lb.http().Delete("/rest/v1/holidays?id=eq." + id, auth());
        QVERIFY(del);
        QCOMPARE(del->status, 204);
        QCOMPARE(count("select count(*) from public.holidays where id = $1", {id}), 0L);
        // Deleting the same id a second time still answers 204, because removing nothing is not an
        // error.
        auto again = lb.http().Delete("/rest/v1/holidays?id=eq." + id, auth());
        QVERIFY(again);
        QCOMPARE(again->status, 204);
    }

    void insertArrayWithRepresentation()
    {
        // Prefer return=representation makes the 201 answer carry the inserted rows, limited to
        // the select list. The second element has no date, so that column comes back null.
        auto r = lb.http().Post("/rest/v1/holidays?select=date,content",
                                authWith("Prefer", "return=representation"),
                                R"([{"date":"2099-02-01","content":"lbtest:one"},{"content":"lbtest:two"}])",
                                "application/json");
        QVERIFY(r);
        QCOMPARE(r->status, 201);
        const QJsonArray rows = LocalbaseFixture::json(r).array();
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows.at(1).toObject().value(QStringLiteral("date")).isNull());
        QCOMPARE(count("select count(*) from public.holidays where content in ('lbtest:one', 'lbtest:two')"), 2L);
        lb.db().exec("delete from public.holidays where content like 'lbtest:%'");
    }

    // "PROFILE" is not an HTTP method. It selects the last branch of the dispatch below, a GET
    // that asks for the schema "private" through Accept-Profile.
    void errorsKeepTheirShapeAndStatus_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown table") << u"GET"_s << u"nowhere"_s << u""_s << 404 << u"PGRST205"_s;
        QTest::newRow("unknown column in select") << u"GET"_s << u"faqs?select=nope"_s << u""_s << 400 << u"42703"_s;
        QTest::newRow("unknown column in filter") << u"GET"_s << u"faqs?nope=eq.1"_s << u""_s << 400 << u"42703"_s;
        QTest::newRow("bad uuid") << u"GET"_s << u"suppliers?id=eq.not-a-uuid"_s << u""_s << 400 << u"22P02"_s;
        QTest::newRow("bad operator") << u"GET"_s << u"faqs?id=zz.1"_s << u""_s << 400 << u"PGRST100"_s;
        QTest::newRow("unknown column in body") << u"POST"_s << u"faqs"_s << uR"({"nope":1})"_s << 400 << u"PGRST204"_s;
        QTest::newRow("body is not JSON") << u"POST"_s << u"faqs"_s << u"{oops"_s << 400 << u"PGRST102"_s;
        QTest::newRow("foreign key") << u"POST"_s << u"faqs"_s
                                     << R"({"created_by":"00000000-0000-0000-0000-000000000000"})" << 409 << "23503";
        // An update or delete with no filter at all is refused with 400 rather than applied to
        // every row of faqs.
        QTest::newRow("update without filter") << u"PATCH"_s << u"faqs"_s << uR"({"question":"x"})"_s << 400 << u"21000"_s;
        QTest::newRow("delete without filter") << u"DELETE"_s << u"faqs"_s << u""_s << 400 << u"21000"_s;
        QTest::newRow("unknown function") << u"POST"_s << u"rpc/nothing_here"_s << u"{}"_s << 404 << u"PGRST202"_s;
        // admin_login exists, but a call whose argument names match no signature answers the same
        // 404 and code as a function that does not exist.
        QTest::newRow("wrong arguments") << u"POST"_s << u"rpc/admin_login"_s << uR"({"x":1})"_s << 404 << u"PGRST202"_s;
        // A function or table outside public is answered exactly like an unknown one, so its
        // existence is not revealed.
        QTest::newRow("function outside public") << u"POST"_s << u"rpc/sign_token"_s << uR"({"p_claims":{}})"_s << 404 << u"PGRST202"_s;
        QTest::newRow("table outside public") << u"GET"_s << u"settings"_s << u""_s << 404 << u"PGRST205"_s;
        QTest::newRow("other schema") << u"PROFILE"_s << u"faqs"_s << u""_s << 406 << u"PGRST106"_s;
    }
    void errorsKeepTheirShapeAndStatus()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        const std::string p = "/rest/v1/" + path.toStdString();
        // Each method string picks one client call. Any other string, here only "PROFILE", falls
        // through to the Accept-Profile GET.
        httplib::Result r = method == QStringLiteral("GET") ? lb.http().Get(p, auth())
            : method == QStringLiteral("POST") ? lb.http().Post(p, auth(), body.toStdString(), "application/json")
            : method == QStringLiteral("PATCH") ? lb.http().Patch(p, auth(), body.toStdString(), "application/json")
            : method == QStringLiteral("DELETE") ? lb.http().Delete(p, auth())
                                                 : lb.http().Get(p, authWith("Accept-Profile", "private"));
        QVERIFY(r);
        QCOMPARE(r->status, status);
        const QJsonObject o = LocalbaseFixture::json(r).object();
        QCOMPARE(o.value(QStringLiteral("code")).toString(), code);
        QVERIFY(o.value(QStringLiteral("message")).isString());
        // Every error, whatever its status, carries code, a string message, details and hint.
        QVERIFY(o.contains(QStringLiteral("details")) && o.contains(QStringLiteral("hint")));
        // None of the failing writes may leave a row behind, neither the PATCH with question 'x'
        // nor the rejected foreign-key insert.
        QCOMPARE(count("select count(*) from public.faqs where question = 'x' or created_by = '00000000-0000-0000-0000-000000000000'"), 0L);
    }

    // Every value starts with 'lbtest:' so that the cleanup deletes it. The values mix SQL
    // quoting, dollar quoting, backslashes, filter punctuation and non-ASCII text, including a
    // zero-width space.
    void hostileValuesAreStoredVerbatim_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("quote and statement") << QStringLiteral("lbtest:'); drop table public.faqs; --");
        QTest::newRow("dollar quoting") << QStringLiteral("lbtest:$$; delete from public.suppliers; $$");
        QTest::newRow("backslashes and quotes") << QStringLiteral("lbtest:\\\" \\' \\\\x00 \"");
        QTest::newRow("commas, dots, parentheses") << QStringLiteral("lbtest:a,b.eq.c),(d)*");
        QTest::newRow("Korean and emoji") << QStringLiteral("lbtest:휴무 🎉 \u200b");
    }
    void hostileValuesAreStoredVerbatim()
    {
        QFETCH(QString, value);
        const long suppliers = count("select count(*) from public.suppliers");
        // The same text goes into both date and content. The count below then finds it with one
        // bound parameter used for both columns.
        const QJsonObject row{{QStringLiteral("date"), value}, {QStringLiteral("content"), value}};
        // QJsonDocument builds the request body, so the JSON escaping of quotes and backslashes
        // comes from Qt and not from hand-made text.
        auto ins = lb.http().Post("/rest/v1/holidays", auth(), QJsonDocument(row).toJson().toStdString(), "application/json");
        QVERIFY(ins);
        QCOMPARE(ins->status, 201);
        QCOMPARE(count("select count(*) from public.holidays where content = $1 and date = $1", {value.toStdString()}), 1L);

        // The same text as a filter value finds exactly that row.
        const std::string q = "/rest/v1/holidays?select=content&content=eq."
            + QString::fromLatin1(QUrl::toPercentEncoding(value)).toStdString();
        auto r = lb.http().Get(q, auth());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        const QJsonArray rows = LocalbaseFixture::json(r).array();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("content")).toString(), value);

        // Two of the values name public.suppliers and public.faqs. Their row count and table must
        // be exactly as before.
        QCOMPARE(count("select count(*) from public.suppliers"), suppliers);
        QCOMPARE(count("select count(*) from pg_tables where schemaname = 'public' and tablename = 'faqs'"), 1L);
        lb.db().exec("delete from public.holidays where content like 'lbtest:%'");
    }

    // Names in select, column filters, order, limit and is must be refused with 400. A JSON key
    // after ->> is treated as a value and is accepted with 200.
    void hostileNamesAreRefused_data()
    {
        QTest::addColumn<QString>("query"); // table and query string
        QTest::addColumn<int>("status");
        QTest::newRow("statement in select") << u"faqs?select=id;drop%20table%20faqs"_s << 400;
        QTest::newRow("quote in select") << u"faqs?select=%22id%22%22;drop%20table%20faqs;--"_s << 400;
        QTest::newRow("function call in select") << u"faqs?select=pg_sleep(5)"_s << 400;
        QTest::newRow("cast in select") << u"faqs?select=id::text"_s << 400;
        QTest::newRow("statement as column filter") << u"faqs?id;drop%20table%20faqs=eq.1"_s << 400;
        QTest::newRow("statement in order") << u"faqs?order=id;drop%20table%20faqs"_s << 400;
        QTest::newRow("subquery in order") << u"faqs?order=(select%201)"_s << 400;
        QTest::newRow("statement in limit") << u"faqs?limit=1;drop%20table%20faqs"_s << 400;
        QTest::newRow("is with anything but a keyword") << u"faqs?id=is.null;drop%20table%20faqs"_s << 400;
        // %27 is a single quote. The key text, quote and all, becomes a JSON key that no supplier
        // has.
        QTest::newRow("statement in a JSON key") << u"suppliers?select=biz->>x%27);drop%20table%20faqs;--"_s << 200;
        QTest::newRow("statement in a JSON key filter") << u"suppliers?biz->>x%27)%20or%201%3D1;--=eq.1"_s << 200;
    }
    void hostileNamesAreRefused()
    {
        QFETCH(QString, query);
        QFETCH(int, status);
        auto r = lb.http().Get("/rest/v1/" + query.toStdString(), auth());
        QVERIFY(r);
        QCOMPARE(r->status, status);
        if (status == 200) {
            // A JSON key is a value: it names no key of the answer rows, so nothing matches or
            // the key's value is null.
            for (const QJsonValue &v : LocalbaseFixture::json(r).array())
                for (const QJsonValue &field : v.toObject())
                    QVERIFY(field.isNull());
        }
        // After each request, faqs must still exist and the fixture supplier must still be there.
        QCOMPARE(count("select count(*) from pg_tables where schemaname = 'public' and tablename = 'faqs'"), 1L);
        QCOMPARE(count("select count(*) from public.suppliers where biz_no = '9990000001'"), 1L);
    }

    void hostileBodyKeysAreRefused()
    {
        // The key contains an escaped quote followed by a statement. It is refused as an unknown
        // column with the same code as any other unknown body key.
        auto r = lb.http().Post("/rest/v1/holidays", auth(),
                                "{\"content\\\" text); drop table public.holidays; --\":\"x\"}", "application/json");
        QVERIFY(r);
        QCOMPARE(r->status, 400);
        QCOMPARE(LocalbaseFixture::json(r).object().value(QStringLiteral("code")).toString(), QStringLiteral("PGRST204"));
        QCOMPARE(count("select count(*) from pg_tables where schemaname = 'public' and tablename = 'holidays'"), 1L);
        // A hostile argument name makes the call match no admin_login signature, so it answers 404
        // like an unknown function.
        auto fn = lb.http().Post("/rest/v1/rpc/admin_login", auth(),
                                 "{\"p_admin_id\":\"x\",\"p_admin_pwd\\\" => null); drop table public.holidays; --\":\"y\"}",
                                 "application/json");
        QVERIFY(fn);
        QCOMPARE(fn->status, 404);
        QCOMPARE(count("select count(*) from pg_tables where schemaname = 'public' and tablename = 'holidays'"), 1L);
    }

private:
    // The single fixture through which every request, header and database check goes.
    LocalbaseFixture lb;
};

// Runs the tests with a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestLocalbaseTables)
#include "tst_localbase_tables.moc"
