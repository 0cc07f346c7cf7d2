// Which rows a call touches and how it says so: the rows or the count of a change or deletion,
// paged and counted reads, the row cap of a read, and writes held to their limit.
#include "localbase_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

// Checks how the local backend's REST routes for the holidays table report the rows a call reads,
// changes or deletes. Each test plants rows whose content is "lbrows:" plus a prefix and a number,
// straight through the fixture's database handle. It then makes one HTTP call with the admin token
// and compares the status, the Content-Range header, the body and the rows left in the database.
// init removes every "lbrows:" row before each test function and each data row, so every run
// plants into an empty set and the ranges in the data tables hold. Callers strip the
// seven-character "lbrows:" tag before comparing, so the tables list bare names such as "w1".
class TestLocalbaseRows : public QObject {
    Q_OBJECT

    httplib::Headers auth(const QString &prefer = {})
    {
        // Every request goes out with the admin token. An empty prefer adds no Prefer header at
        // all, which is how the "nothing asked" rows send a plain request.
        httplib::Headers h = lb.bearerHeaders(lb.adminToken());
        if (!prefer.isEmpty())
            h.emplace("Prefer", prefer.toStdString());
        return h;
    }
    long count(const std::string &sql, const localbase::Params &params = {})
    {
        // Reads only the first cell of the first row and parses it as a long, so the SQL must
        // return a single number; std::stol throws on an empty or non-numeric cell.
        return std::stol(lb.db().exec(sql, params).value(0, 0));
    }
    // Holidays "lbrows:<prefix>1".."lbrows:<prefix>n" (dates ascending), their ids in that order.
    QStringList plant(const QString &prefix, int n)
    {
        QStringList out;
        // Row i gets the date 2099-01-01 + i, so plant("w", 3) gives w1 dated 2099-01-02, w2 dated
        // 2099-01-03 and w3 dated 2099-01-04. That is why the select=date row expects "2099-01-02"
        // for the first id.
        localbase::PgResult r = lb.db().exec(
            "insert into public.holidays (date, content) select date '2099-01-01' + i, $1 || i "
            "from generate_series(1, $2::int) i returning id::text",
            {"lbrows:" + prefix.toStdString(), std::to_string(n)});
        for (int i = 0; i < r.rows(); ++i)
            out << QString::fromStdString(r.value(i, 0));
        return out;
    }
    QStringList contents(const httplib::Result &r)
    {
        QStringList got;
        // Takes the body as a JSON array of objects; a member that is not an object, or has no
        // "content", adds an empty string.
        for (const QJsonValue &v : LocalbaseFixture::json(r).array())
            got << v.toObject().value(u"content"_s).toString();
        return got;
    }
    QStringList left(const QString &prefix)
    {
        QStringList got;
        // The rows are sorted as text, so with ten or more planted rows "w10" would come before
        // "w2"; every table here plants at most five.
        localbase::PgResult r = lb.db().exec(
            "select content from public.holidays where content like $1 order by content",
            {"lbrows:" + prefix.toStdString() + "%"});
        for (int i = 0; i < r.rows(); ++i)
            got << QString::fromStdString(r.value(i, 0)).mid(7);
        return got;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        // If the fixture cannot load, the whole case fails with the reason it gave, before any
        // test function runs.
        if (!lb.load(&why))
            QFAIL(qPrintable(why));
    }
    void init()
    {
        // The cleanup runs only when a backend URL is configured. It deletes only rows tagged
        // "lbrows:", so other rows in the table are left alone.
        if (!lb.get("LOCALBASE_URL").empty())
            lb.db().exec("delete from public.holidays where content like 'lbrows:%'");
    }
    // The same cleanup runs once more at the end, so no planted rows stay behind after the last
    // test.
    void cleanupTestCase() { init(); }

    // A change or deletion asked for its rows or its count answers as PostgREST does, so the
    // program can tell "changed" from "no such row".
    void writesTellWhatTheyTouched_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("query"); // A: the first planted id
        QTest::addColumn<QString>("prefer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentRange");
        QTest::addColumn<QString>("body");  // compact JSON, empty for none
        QTest::addColumn<QStringList>("left"); // contents left afterwards ("w1" ..)

        // None of the PATCH rows change content, so after any change all three planted rows are
        // still listed.
        const QStringList all{u"w1"_s, u"w2"_s, u"w3"_s};
        QTest::newRow("change, rows asked, one matched")
            << u"PATCH"_s << u"id=eq.A&select=id"_s << u"return=representation"_s << 200 << u"0-0/*"_s
            << u"[{\"id\":A}]"_s << all;
        QTest::newRow("change, rows asked, none matched")
            << u"PATCH"_s << u"id=eq.-1&select=id"_s << u"return=representation"_s << 200 << u"*/*"_s
            << u"[]"_s << all;
        QTest::newRow("change, rows asked, only the selected columns")
            << u"PATCH"_s << u"id=eq.A&select=date"_s << u"return=representation"_s << 200 << u"0-0/*"_s
            << u"[{\"date\":\"2099-01-02\"}]"_s << all;
        QTest::newRow("change, count asked, one matched")
            << u"PATCH"_s << u"id=eq.A"_s << u"count=exact"_s << 204 << u"0-0/1"_s << QString() << all;
        QTest::newRow("change, count asked, none matched")
            << u"PATCH"_s << u"id=eq.-1"_s << u"count=exact"_s << 204 << u"*/0"_s << QString() << all;
        // The two Prefer lists differ in order and spacing on purpose: "return=representation,
        // count=exact" here and "count=exact,return=representation" below, and both must be
        // understood.
        QTest::newRow("change, both asked")
            << u"PATCH"_s << u"id=eq.A&select=id"_s << u"return=representation, count=exact"_s << 200
            << u"0-0/1"_s << u"[{\"id\":A}]"_s << all;
        QTest::newRow("change, nothing asked")
            << u"PATCH"_s << u"id=eq.A"_s << QString() << 204 << u"0-0/*"_s << QString() << all;
        QTest::newRow("deletion, rows asked, one matched")
            << u"DELETE"_s << u"id=eq.A&select=id"_s << u"return=representation"_s << 200 << u"0-0/*"_s
            << u"[{\"id\":A}]"_s << QStringList{u"w2"_s, u"w3"_s};
        QTest::newRow("deletion, rows asked, none matched")
            << u"DELETE"_s << u"id=eq.-1&select=id"_s << u"return=representation"_s << 200 << u"*/*"_s
            << u"[]"_s << all;
        // The like pattern takes "*" as a wildcard, so all three planted rows match and go, giving
        // range 0-2 of a total of 3.
        QTest::newRow("deletion, count asked, several matched")
            << u"DELETE"_s << u"content=like.lbrows:w*"_s << u"count=exact"_s << 204 << u"0-2/3"_s
            << QString() << QStringList();
        QTest::newRow("deletion, count asked, none matched")
            << u"DELETE"_s << u"id=eq.-1"_s << u"count=exact"_s << 204 << u"*/0"_s << QString() << all;
        QTest::newRow("deletion, both asked")
            << u"DELETE"_s << u"id=eq.A&select=id"_s << u"count=exact,return=representation"_s << 200
            << u"0-0/1"_s << u"[{\"id\":A}]"_s << QStringList{u"w2"_s, u"w3"_s};
    }
    void writesTellWhatTheyTouched()
    {
        QFETCH(QString, method);
        QFETCH(QString, query);
        QFETCH(QString, prefer);
        QFETCH(int, status);
        QFETCH(QString, contentRange);
        QFETCH(QString, body);
        QFETCH(QStringList, left);
        // Each data row plants w1..w3 afresh and uses the first returned id in place of "A". The
        // id "-1" never matches a planted row.
        const QString a = plant(u"w"_s, 3).at(0);
        const std::string path = "/rest/v1/holidays?" + QString(query).replace(u"A"_s, a).toStdString();
        // The PATCH body touches only updated_at, so content and date stay as planted and the
        // "left" check sees every row.
        auto r = method == u"PATCH"_s
            ? lb.http().Patch(path, auth(prefer), R"j({"updated_at":"now()"})j", "application/json")
            : lb.http().Delete(path, auth(prefer));
        QVERIFY(r);
        QCOMPARE(r->status, status);
        QCOMPARE(QString::fromStdString(r->get_header_value("Content-Range")), contentRange);
        if (body.isEmpty())
            QVERIFY(r->body.empty());
        else
            QCOMPARE(LocalbaseFixture::json(r).toJson(QJsonDocument::Compact),
                     QString(body).replace(u"A"_s, a).toUtf8());
        QCOMPARE(this->left(u"w"_s), left);
    }

    // Reads page with limit/offset; a counted read tells the total and answers 206 for a part.
    void readsPageAndCount_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("counted");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentRange");
        QTest::addColumn<QStringList>("rows");

        // Ordering by content puts r1..r5 in a fixed order, which the expected index ranges depend
        // on.
        const QString base = u"content=like.lbrows:r*&order=content"_s;
        QTest::newRow("whole, counted") << base << true << 200 << u"0-4/5"_s
                                        << QStringList{u"r1"_s, u"r2"_s, u"r3"_s, u"r4"_s, u"r5"_s};
        // A counted read that returns only part of the total answers 206. The "whole, counted" row
        // gets every row and answers 200.
        QTest::newRow("first page") << base + u"&limit=2"_s << true << 206 << u"0-1/5"_s
                                    << QStringList{u"r1"_s, u"r2"_s};
        QTest::newRow("last page") << base + u"&limit=2&offset=3"_s << true << 206 << u"3-4/5"_s
                                   << QStringList{u"r4"_s, u"r5"_s};
        QTest::newRow("past the end") << base + u"&limit=2&offset=5"_s << true << 206 << u"*/5"_s
                                      << QStringList();
        // Indexes count in the asked order: descending gives r5,r4,r3,..., so offset 1 and limit 2
        // give r4 and r3 at indexes 1-2.
        QTest::newRow("descending") << u"content=like.lbrows:r*&order=content.desc&limit=2&offset=1"_s << true
                                    << 206 << u"1-2/5"_s << QStringList{u"r4"_s, u"r3"_s};
        QTest::newRow("nothing matches") << u"content=eq.lbrows:none"_s << true << 200 << u"*/0"_s
                                         << QStringList();
        // Without count=exact even a partial read answers 200, and the total after the slash is
        // "*".
        QTest::newRow("uncounted page") << base + u"&limit=2&offset=1"_s << false << 200 << u"1-2/*"_s
                                        << QStringList{u"r2"_s, u"r3"_s};
        QTest::newRow("uncounted, nothing") << u"content=eq.lbrows:none"_s << false << 200 << u"*/*"_s
                                            << QStringList();
    }
    void readsPageAndCount()
    {
        QFETCH(QString, query);
        QFETCH(bool, counted);
        QFETCH(int, status);
        QFETCH(QString, contentRange);
        QFETCH(QStringList, rows);
        plant(u"r"_s, 5);
        auto r = lb.http().Get("/rest/v1/holidays?select=content&" + query.toStdString(),
                               auth(counted ? u"count=exact"_s : QString()));
        QVERIFY(r);
        QCOMPARE(r->status, status);
        QCOMPARE(QString::fromStdString(r->get_header_value("Content-Range")), contentRange);
        QStringList got = contents(r);
        // Strips the "lbrows:" tag so the result can be compared with the bare names in the table.
        for (QString &c : got)
            c = c.mid(7);
        QCOMPARE(got, rows);
    }

    void rangeHeaderNarrowsTheRead()
    {
        plant(u"r"_s, 5);
        httplib::Headers h = auth(u"count=exact"_s);
        h.emplace("Range-Unit", "items");
        h.emplace("Range", "1-2");
        // Range: 1-2 in items picks indexes 1 and 2 of the ordered rows, which are r2 and r3; as
        // part of a counted total of 5 this answers 206.
        auto r = lb.http().Get("/rest/v1/holidays?select=content&content=like.lbrows:r*&order=content", h);
        QVERIFY(r);
        QCOMPARE(r->status, 206);
        QCOMPARE(QString::fromStdString(r->get_header_value("Content-Range")), u"1-2/5"_s);
        QCOMPARE(contents(r), (QStringList{u"lbrows:r2"_s, u"lbrows:r3"_s}));
        // Together with limit/offset, the rows both ask for.
        auto both = lb.http().Get("/rest/v1/holidays?select=content&content=like.lbrows:r*&order=content&offset=2", h);
        QVERIFY(both);
        QCOMPARE(contents(both), QStringList{u"lbrows:r3"_s});
    }

    void offsetBeyondTheCountIsRefused()
    {
        plant(u"r"_s, 2);
        // Two rows with offset 3 lie past the end of the count, so the read is refused with 416
        // and error code PGRST103.
        auto r = lb.http().Get("/rest/v1/holidays?select=content&content=like.lbrows:r*&offset=3",
                               auth(u"count=exact"_s));
        QVERIFY(r);
        QCOMPARE(r->status, 416);
        QCOMPARE(LocalbaseFixture::json(r).object().value(u"code"_s).toString(), u"PGRST103"_s);
    }

    // A read without a limit gets at most the row cap (LOCALBASE_MAX_ROWS), in the asked order,
    // and a limit above the cap does not lift it; paging reaches every row.
    void readsAreCappedAtMaxRows()
    {
        // The cap is 1000 when LOCALBASE_MAX_ROWS is not set; a value of zero or below means there
        // is no cap to check.
        const long cap = lb.get("LOCALBASE_MAX_ROWS").empty() ? 1000 : std::stol(lb.get("LOCALBASE_MAX_ROWS"));
        if (cap <= 0)
            QSKIP("this backend has no row cap");
        const long n = cap + 3;
        // Numbers are padded to six digits so that text order is numeric order. With cap 1000 that
        // gives 1003 rows, c000001..c001003.
        lb.db().exec("insert into public.holidays (content) select 'lbrows:c' || lpad(i::text, 6, '0') "
                     "from generate_series(1, $1::int) i", {std::to_string(n)});
        const std::string path = "/rest/v1/holidays?select=content&content=like.lbrows:c*&order=content.desc";
        auto whole = lb.http().Get(path, auth());
        QVERIFY(whole);
        QCOMPARE(whole->status, 200);
        // Descending order plus the cap keeps the highest numbers, so with cap 1000 the first row
        // is c001003 and the count is 1000.
        const QStringList got = contents(whole);
        QCOMPARE(got.size(), cap);
        QCOMPARE(got.first(), u"lbrows:c%1"_s.arg(n, 6, 10, QChar(u'0')));

        auto counted = lb.http().Get(path, auth(u"count=exact"_s));
        QVERIFY(counted);
        // When counted, the capped read is a part of the total, so it answers 206. With cap 1000
        // that is "0-999/1003".
        QCOMPARE(counted->status, 206);
        QCOMPARE(QString::fromStdString(counted->get_header_value("Content-Range")),
                 u"0-%1/%2"_s.arg(cap - 1).arg(n));

        // Asking for a limit of n rows still returns only cap rows.
        auto above = lb.http().Get(path + "&limit=" + std::to_string(n), auth());
        QVERIFY(above);
        QCOMPARE(contents(above).size(), cap);

        // Starting at offset cap, the next page holds the three lowest numbers, which were cut
        // from the first read, in descending order.
        auto rest = lb.http().Get(path + "&offset=" + std::to_string(cap), auth());
        QVERIFY(rest);
        QCOMPARE(contents(rest), (QStringList{u"lbrows:c000003"_s, u"lbrows:c000002"_s, u"lbrows:c000001"_s}));
    }

    // limit/order on a change or deletion pick the rows; never more than the limit is touched.
    void writesTouchOnlyTheLimitedRows_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("touched"); // rows answered (representation)
        QTest::addColumn<QStringList>("left");    // rows left unchanged afterwards

        // Only the five "l" rows match this filter; limit, offset and order then choose among
        // them.
        const QString f = u"content=like.lbrows:l*"_s;
        QTest::newRow("deletion, first by order") << u"DELETE"_s << f + u"&limit=1&order=content.asc"_s
                                                  << QStringList{u"l1"_s}
                                                  << QStringList{u"l2"_s, u"l3"_s, u"l4"_s, u"l5"_s};
        QTest::newRow("deletion, last two") << u"DELETE"_s << f + u"&limit=2&order=content.desc"_s
                                            << QStringList{u"l5"_s, u"l4"_s}
                                            << QStringList{u"l1"_s, u"l2"_s, u"l3"_s};
        QTest::newRow("deletion, with offset") << u"DELETE"_s << f + u"&limit=1&offset=2&order=content"_s
                                               << QStringList{u"l3"_s}
                                               << QStringList{u"l1"_s, u"l2"_s, u"l4"_s, u"l5"_s};
        QTest::newRow("change, first two") << u"PATCH"_s << f + u"&limit=2&order=content"_s
                                           << QStringList{u"l1"_s, u"l2"_s}
                                           << QStringList{u"l3"_s, u"l4"_s, u"l5"_s};
        // A limit of 9 over five matches touches all five, so no row keeps its date.
        QTest::newRow("change, limit above the matches") << u"PATCH"_s << f + u"&limit=9&order=content"_s
                                                         << QStringList{u"l1"_s, u"l2"_s, u"l3"_s, u"l4"_s, u"l5"_s}
                                                         << QStringList();
        // limit=0 touches no row at all, rather than being ignored.
        QTest::newRow("deletion, limit 0") << u"DELETE"_s << f + u"&limit=0"_s << QStringList()
                                           << QStringList{u"l1"_s, u"l2"_s, u"l3"_s, u"l4"_s, u"l5"_s};
    }
    void writesTouchOnlyTheLimitedRows()
    {
        QFETCH(QString, method);
        QFETCH(QString, query);
        QFETCH(QStringList, touched);
        QFETCH(QStringList, left);
        // A change sets date to null, so "unchanged" means date is still set. Deleted rows are
        // simply gone, and the remaining rows keep their planted dates.
        plant(u"l"_s, 5);
        const std::string path = "/rest/v1/holidays?select=content&" + query.toStdString();
        auto r = method == u"PATCH"_s
            ? lb.http().Patch(path, auth(u"return=representation"_s), R"({"date":null})", "application/json")
            : lb.http().Delete(path, auth(u"return=representation"_s));
        QVERIFY(r);
        // With return=representation both PATCH and DELETE answer 200 and return the touched rows.
        QCOMPARE(r->status, 200);
        // The touched rows come back in no particular order.
        QStringList got = contents(r);
        for (QString &c : got)
            c = c.mid(7);
        got.sort();
        touched.sort();
        QCOMPARE(got, touched);
        // Unchanged rows still have their date; deleted ones are gone.
        QStringList unchanged;
        localbase::PgResult rows = lb.db().exec(
            "select content from public.holidays where content like 'lbrows:l%' and date is not null "
            "order by content");
        for (int i = 0; i < rows.rows(); ++i)
            unchanged << QString::fromStdString(rows.value(i, 0)).mid(7);
        QCOMPARE(unchanged, left);
        // A change keeps all five rows, and a deletion removes exactly the touched ones:
        // "deletion, last two" leaves 5 - 2 = 3.
        QCOMPARE(count("select count(*) from public.holidays where content like 'lbrows:l%'"),
                 method == u"PATCH"_s ? 5L : 5L - touched.size());
    }

private:
    // Gives the tests their HTTP client, the database handle, the admin token and configuration
    // lookup. It is loaded once in initTestCase.
    LocalbaseFixture lb;
};

// Builds main without a GUI application, since the tests only make network and database calls.
QTEST_GUILESS_MAIN(TestLocalbaseRows)
#include "tst_localbase_rows.moc"
