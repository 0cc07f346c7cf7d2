// Storage objects (upload, duplicate, upsert, public download, remove, refused paths) and the
// business-registration lookup served from fixtures.
#include "localbase_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

// Checks the local backend's storage routes for the "solmaru" bucket, and also the
// business-registration lookup route. Uploads go out with the admin token and are read back
// without any key through the public route. The storage.objects table is queried directly to tell
// whether an upload or removal really stored or removed a row. Every object lives under "lbtest/",
// which is removed at the start and the end of the case, so a leftover object cannot make a first
// upload count as a duplicate. Refusals answer HTTP 400, with the real status carried as a string
// in the body's "statusCode".
class TestLocalbaseStorage : public QObject {
    Q_OBJECT

    httplib::Headers auth() { return lb.bearerHeaders(lb.adminToken()); }
    httplib::Result upload(const std::string &path, const std::string &bytes, const httplib::Headers &h,
                           const char *type = "image/png")
    {
        // Sends the bytes as a raw body; the content type comes from the type argument, which is
        // image/png unless the caller gives another.
        return lb.http().Post("/storage/v1/object/solmaru/" + path, h, bytes, type);
    }
    QJsonObject body(const httplib::Result &r) { return LocalbaseFixture::json(r).object(); }
    long objects(const std::string &name)
    {
        // Counts rows in storage.objects for this bucket with exactly this name; it is 0 or 1 when
        // checking whether an upload was stored.
        return std::stol(lb.db().exec("select count(*) from storage.objects where bucket_id = 'solmaru' "
                                      "and name = $1", {name}).value(0, 0));
    }
    void removeAll(const std::string &prefix)
    {
        // Matches a prefix in any bucket. LIKE also treats "_" in the prefix as any single
        // character, so a name with underscores can match other names too.
        lb.db().exec("delete from storage.objects where name like $1", {prefix + "%"});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        if (!lb.load(&why))
            QFAIL(qPrintable(why));
        // Clears what a previous run left under "lbtest/", so the non-upsert uploads below are not
        // refused as duplicates.
        removeAll("lbtest/");
    }
    void cleanupTestCase()
    {
        if (!lb.get("LOCALBASE_URL").empty())
            removeAll("lbtest/");
    }

    void uploadThenPublicDownload()
    {
        // The length is given explicitly so that the embedded zero byte and the bytes after it are
        // kept; a plain C-string constructor would stop at the zero.
        const std::string bytes("\x89PNG\r\n\x1a\n\0binary", 16);
        httplib::Headers h = auth();
        // With x-upsert false the path must be new; the cache-control sent here must come back on
        // download.
        h.emplace("x-upsert", "false");
        h.emplace("cache-control", "max-age=3600");
        auto up = upload("lbtest/imgs/20250101093000_0.png", bytes, h);
        QVERIFY(up);
        QCOMPARE(up->status, 200);
        // The answer names the object as bucket plus path, and includes an id that is not empty.
        QCOMPARE(body(up).value(QStringLiteral("Key")).toString(), QStringLiteral("solmaru/lbtest/imgs/20250101093000_0.png"));
        QVERIFY(!body(up).value(QStringLiteral("Id")).toString().isEmpty());

        // Anyone may read a public object, without any key.
        httplib::Client anyone(lb.get("LOCALBASE_URL"));
        auto get = anyone.Get("/storage/v1/object/public/solmaru/lbtest/imgs/20250101093000_0.png");
        QVERIFY(get);
        QCOMPARE(get->status, 200);
        QCOMPARE(get->body, bytes);
        QCOMPARE(get->get_header_value("Content-Type"), std::string("image/png"));
        QCOMPARE(get->get_header_value("Cache-Control"), std::string("max-age=3600"));

        auto missing = anyone.Get("/storage/v1/object/public/solmaru/lbtest/imgs/none.png");
        QVERIFY(missing);
        // A missing object answers HTTP 400, and the 404 appears only as the string in the body's
        // statusCode.
        QCOMPARE(missing->status, 400);
        QCOMPARE(body(missing).value(QStringLiteral("statusCode")).toString(), QStringLiteral("404"));
    }

    void duplicateUploadIsRefusedUnlessUpsert()
    {
        QCOMPARE(upload("lbtest/files/dup.txt", "first", auth(), "text/plain")->status, 200);
        // The second upload to the same path has no x-upsert, so it is refused with 409 in the
        // body and the first bytes remain.
        auto dup = upload("lbtest/files/dup.txt", "second", auth(), "text/plain");
        QVERIFY(dup);
        QCOMPARE(dup->status, 400);
        const QJsonObject o = body(dup);
        QCOMPARE(o.value(QStringLiteral("statusCode")).toString(), QStringLiteral("409"));
        QCOMPARE(o.value(QStringLiteral("error")).toString(), QStringLiteral("Duplicate"));
        QCOMPARE(o.value(QStringLiteral("message")).toString(), QStringLiteral("The resource already exists"));
        httplib::Client anyone(lb.get("LOCALBASE_URL"));
        QCOMPARE(anyone.Get("/storage/v1/object/public/solmaru/lbtest/files/dup.txt")->body, std::string("first"));

        httplib::Headers h = auth();
        h.emplace("x-upsert", "true");
        // With x-upsert true the same path is overwritten in place, and exactly one row remains
        // for it.
        QCOMPARE(upload("lbtest/files/dup.txt", "third", h, "text/plain")->status, 200);
        QCOMPARE(anyone.Get("/storage/v1/object/public/solmaru/lbtest/files/dup.txt")->body, std::string("third"));
        QCOMPARE(objects("lbtest/files/dup.txt"), 1L);
    }

    void multipartUpload()
    {
        // The form field cacheControl gives the seconds (3600 here, served as "max-age=3600"). The
        // file part has no field name, and its content type becomes the served type.
        httplib::MultipartFormDataItems items{{"cacheControl", "3600", "", ""},
                                              {"", "multipart bytes", "정산.pdf", "application/pdf"}};
        auto r = lb.http().Post("/storage/v1/object/solmaru/lbtest/files/20250101093000_0.pdf", auth(), items);
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        httplib::Client anyone(lb.get("LOCALBASE_URL"));
        auto get = anyone.Get("/storage/v1/object/public/solmaru/lbtest/files/20250101093000_0.pdf");
        QVERIFY(get);
        QCOMPARE(get->body, std::string("multipart bytes"));
        QCOMPARE(get->get_header_value("Content-Type"), std::string("application/pdf"));
        QCOMPARE(get->get_header_value("Cache-Control"), std::string("max-age=3600"));
    }

    // What a browser gets for a stored object: its type only when the program would store it, never
    // sniffed, and anything but a picture or a PDF as a download.
    void servedTypes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("served");
        QTest::addColumn<bool>("download");
        // Pages, SVG and scripts are served as application/octet-stream as well as downloads;
        // pictures and PDFs keep their type and open inline.
        QTest::newRow("html") << u"text/html"_s << u"application/octet-stream"_s << true;
        QTest::newRow("svg") << u"image/svg+xml"_s << u"application/octet-stream"_s << true;
        QTest::newRow("script") << u"application/javascript"_s << u"application/octet-stream"_s << true;
        QTest::newRow("png") << u"image/png"_s << u"image/png"_s << false;
        QTest::newRow("pdf") << u"application/pdf"_s << u"application/pdf"_s << false;
        QTest::newRow("hwp") << u"application/x-hwp"_s << u"application/x-hwp"_s << true;
        QTest::newRow("text") << u"text/plain; charset=utf-8"_s << u"text/plain; charset=utf-8"_s << true;
    }
    void servedTypes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, served);
        QFETCH(bool, download);
        // The data tag makes a separate object for each row, and x-upsert lets a rerun replace it.
        const std::string path = "lbtest/files/type_" + std::string(QTest::currentDataTag()) + ".bin";
        httplib::Headers h = auth();
        h.emplace("x-upsert", "true");
        auto up = upload(path, "<html><script>alert(1)</script></html>", h, "application/octet-stream");
        QVERIFY(up);
        QCOMPARE(up->status, 200);
        // Rows from before the bucket's type list, or written past it.
        lb.db().exec("update storage.objects set metadata = jsonb_set(metadata, '{mimetype}', to_jsonb($2::text)) "
                     "where bucket_id = 'solmaru' and name = $1", {path, stored.toStdString()});
        httplib::Client anyone(lb.get("LOCALBASE_URL"));
        auto get = anyone.Get("/storage/v1/object/public/solmaru/" + path);
        QVERIFY(get);
        QCOMPARE(get->status, 200);
        QCOMPARE(QString::fromStdString(get->get_header_value("Content-Type")), served);
        // Every served object, whatever its type, carries nosniff.
        QCOMPARE(get->get_header_value("X-Content-Type-Options"), std::string("nosniff"));
        // An absent header reads as an empty string, so an inline answer is one with no
        // Content-Disposition at all.
        QCOMPARE(get->get_header_value("Content-Disposition"), std::string(download ? "attachment" : ""));
    }

    void cacheControlIsOnlyMaxAge_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("multipart");
        QTest::addColumn<bool>("accepted");
        // In a form the value must be bare seconds; as a header it must be exactly "max-age="
        // followed by seconds, and anything else is refused.
        QTest::newRow("seconds in a form") << QByteArray("60") << true << true;
        QTest::newRow("line break in a form") << QByteArray("60\r\nSet-Cookie: a=b") << true << false;
        QTest::newRow("words in a form") << QByteArray("no-store") << true << false;
        QTest::newRow("max-age header") << QByteArray("max-age=60") << false << true;
        QTest::newRow("other header") << QByteArray("public, max-age=60") << false << false;
        QTest::newRow("max-age without seconds") << QByteArray("max-age=") << false << false;
    }
    void cacheControlIsOnlyMaxAge()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, multipart);
        QFETCH(bool, accepted);
        // Spaces in the tag become underscores to build the path; removeAll clears the path first
        // so an earlier run's object cannot skew the count or cause a duplicate refusal.
        const std::string path = "lbtest/files/cache_" + QByteArray(QTest::currentDataTag()).replace(' ', '_').toStdString() + ".txt";
        removeAll(path);
        httplib::Headers h = auth();
        // In the form rows the value travels only in the cacheControl field, so no header is
        // added.
        if (!multipart)
            h.emplace("cache-control", value.toStdString());
        // The form is always built, but it is sent only when multipart is true.
        httplib::MultipartFormDataItems items{{"cacheControl", value.toStdString(), "", ""},
                                              {"", "bytes", "a.txt", "text/plain; charset=utf-8"}};
        auto r = multipart ? lb.http().Post("/storage/v1/object/solmaru/" + path, h, items)
                           : upload(path, "bytes", h, "text/plain; charset=utf-8");
        QVERIFY(r);
        QCOMPARE(r->status, accepted ? 200 : 400);
        // A refused upload leaves no row behind, and a refused one answers statusCode "400".
        QCOMPARE(objects(path), accepted ? 1L : 0L);
        if (!accepted)
            QCOMPARE(body(r).value(QStringLiteral("statusCode")).toString(), QStringLiteral("400"));
    }

    // The bucket refuses what the program never uploads.
    void bucketLimits_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("refusal");
        // Columns: the upload's type, the body size in bytes, and the status a refusal must carry,
        // or empty when the upload must be stored.
        QTest::newRow("picture") << QByteArray("image/png") << 10 << QString();
        QTest::newRow("unknown file") << QByteArray("application/octet-stream") << 10 << QString();
        QTest::newRow("page") << QByteArray("text/html") << 10 << u"415"_s;
        QTest::newRow("svg") << QByteArray("image/svg+xml") << 10 << u"415"_s;
        // One byte over 50 MiB is refused with 413; a refused type answers 415 instead.
        QTest::newRow("over 50 MiB") << QByteArray("application/zip") << 50 * 1024 * 1024 + 1 << u"413"_s;
    }
    void bucketLimits()
    {
        QFETCH(QByteArray, type);
        QFETCH(int, size);
        QFETCH(QString, refusal);
        const std::string path = "lbtest/files/limit_" + QByteArray(QTest::currentDataTag()).replace(' ', '_').toStdString();
        // The body is size copies of 'x', so the size alone decides the 413 row.
        auto r = upload(path, std::string(size, 'x'), auth(), type.constData());
        QVERIFY(r);
        QCOMPARE(r->status, refusal.isEmpty() ? 200 : 400);
        QCOMPARE(objects(path), refusal.isEmpty() ? 1L : 0L);
        if (!refusal.isEmpty())
            QCOMPARE(body(r).value(QStringLiteral("statusCode")).toString(), refusal);
    }

    void publicKeyCannotUploadOrRemove()
    {
        // An upload with the public key is refused with 403 in the body and stores nothing.
        auto up = upload("lbtest/imgs/anon.png", "x", lb.anonHeaders());
        QVERIFY(up);
        QCOMPARE(up->status, 400);
        QCOMPARE(body(up).value(QStringLiteral("statusCode")).toString(), QStringLiteral("403"));
        QCOMPARE(objects("lbtest/imgs/anon.png"), 0L);

        QCOMPARE(upload("lbtest/imgs/kept.png", "kept", auth())->status, 200);
        // A removal with the public key still answers 200, but its list of removed objects is
        // empty and the object stays.
        auto del = lb.http().Delete("/storage/v1/object/solmaru", lb.anonHeaders(),
                                    R"({"prefixes":["lbtest/imgs/kept.png"]})", "application/json");
        QVERIFY(del);
        QCOMPARE(del->status, 200);
        QCOMPARE(LocalbaseFixture::json(del).array().size(), 0);
        QCOMPARE(objects("lbtest/imgs/kept.png"), 1L);
    }

    void removeByNames()
    {
        for (const char *n : {"lbtest/rm/a.png", "lbtest/rm/b.png", "lbtest/rm/c.png"})
            QCOMPARE(upload(n, n, auth())->status, 200);
        // Names that do not exist are skipped without error; only names really removed appear in
        // the answer.
        auto del = lb.http().Delete("/storage/v1/object/solmaru", auth(),
                                    R"({"prefixes":["lbtest/rm/a.png","lbtest/rm/c.png","lbtest/rm/never.png"]})",
                                    "application/json");
        QVERIFY(del);
        QCOMPARE(del->status, 200);
        QStringList removed;
        for (const QJsonValue &v : LocalbaseFixture::json(del).array())
            removed << v.toObject().value(QStringLiteral("name")).toString();
        // The order of removed names in the answer is not checked, so both lists are sorted first.
        removed.sort();
        QCOMPARE(removed, (QStringList{u"lbtest/rm/a.png"_s, u"lbtest/rm/c.png"_s}));
        QCOMPARE(objects("lbtest/rm/a.png"), 0L);
        QCOMPARE(objects("lbtest/rm/b.png"), 1L);
        httplib::Client anyone(lb.get("LOCALBASE_URL"));
        // The removed object reads like any missing one (400), and the kept one still downloads.
        QCOMPARE(anyone.Get("/storage/v1/object/public/solmaru/lbtest/rm/a.png")->status, 400);
        QCOMPARE(anyone.Get("/storage/v1/object/public/solmaru/lbtest/rm/b.png")->status, 200);
    }

    void pathsThatLeaveTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent segment") << u"lbtest/../../../etc/passwd"_s;
        QTest::newRow("encoded parent") << u"lbtest/%2E%2E/%2E%2E/x.png"_s;
        QTest::newRow("encoded slash and parent") << u"tst%2F..%2F..%2Fx.png"_s;
        QTest::newRow("current segment") << u"lbtest/./x.png"_s;
        QTest::newRow("empty segment") << u"lbtest//x.png"_s;
        QTest::newRow("backslash") << u"lbtest/..%5C..%5Cx.png"_s;
        QTest::newRow("control character") << u"lbtest/a%0Ab.png"_s;
        QTest::newRow("trailing slash") << u"lbtest/"_s;
    }
    void pathsThatLeaveTheFolderAreRefused()
    {
        QFETCH(QString, path);
        const std::string p = path.toStdString();
        const long before = std::stol(lb.db().exec("select count(*) from storage.objects").value(0, 0));
        // A separate client sends each path as written, including its encoded characters.
        httplib::Client raw(lb.get("LOCALBASE_URL"));
        auto r = raw.Post("/storage/v1/object/solmaru/" + p, auth(), "x", "text/plain");
        QVERIFY(r);
        QCOMPARE(r->status, 400);
        QCOMPARE(body(r).value(QStringLiteral("statusCode")).toString(), QStringLiteral("400"));
        // The total number of rows across all of storage.objects must not change, so a refused
        // path stores nothing anywhere.
        QCOMPARE(std::stol(lb.db().exec("select count(*) from storage.objects").value(0, 0)), before);
        auto get = raw.Get("/storage/v1/object/public/solmaru/" + p);
        QVERIFY(get);
        // A download of the same path may answer either 400 or 404, but it must not return the
        // contents of the file the first row names.
        QVERIFY(get->status == 400 || get->status == 404);
        QVERIFY(get->body.find("root:") == std::string::npos);
    }

    void unknownBucket()
    {
        // An unknown bucket is refused with 404 in the body.
        auto r = lb.http().Post("/storage/v1/object/nobucket/tst/x.png", auth(), "x", "image/png");
        QVERIFY(r);
        QCOMPARE(r->status, 400);
        QCOMPARE(body(r).value(QStringLiteral("statusCode")).toString(), QStringLiteral("404"));
    }

    void bizDetailLookup_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("bizNo");
        // For 0 or more the answer holds a data object whose success equals this value: 1 for a
        // found number, 3 for an unknown one, 0 for a malformed one.
        QTest::addColumn<int>("dataSuccess"); // -1: no data at all
        QTest::addColumn<QString>("status");
        QTest::newRow("registered") << u"right"_s << u"1248100998"_s << 1 << u"계속사업자"_s;
        QTest::newRow("closed business") << u"right"_s << u"3018199999"_s << 1 << u"폐업자"_s;
        QTest::newRow("empty road address") << u"right"_s << u"4128654321"_s << 1 << u"계속사업자"_s;
        // An unknown ten-digit number still gets data, with success 3 and an empty status.
        QTest::newRow("unknown number") << u"right"_s << u"9999999999"_s << 3 << u""_s;
        QTest::newRow("not ten digits") << u"right"_s << u"12345"_s << 0 << u""_s;
        // Input that is not ten digits, quotes included, is answered with data success 0 rather
        // than an error.
        QTest::newRow("hostile number") << u"right"_s << u"1' or '1'='1"_s << 0 << u""_s;
        QTest::newRow("wrong key") << u"wrong"_s << u"1248100998"_s << -1 << u""_s;
        QTest::newRow("no key") << u""_s << u"1248100998"_s << -1 << u""_s;
    }
    void bizDetailLookup()
    {
        QFETCH(QString, key);
        QFETCH(QString, bizNo);
        QFETCH(int, dataSuccess);
        QFETCH(QString, status);
        httplib::Headers h;
        // "right" sends the configured APICK_API_KEY value; an empty key sends no header; any
        // other key is sent as given.
        if (key == QStringLiteral("right"))
            h.emplace("CL_AUTH_KEY", lb.get("APICK_API_KEY"));
        else if (!key.isEmpty())
            h.emplace("CL_AUTH_KEY", key.toStdString());
        // The number goes as a form-encoded field, not JSON.
        httplib::Params form{{"biz_no", bizNo.toStdString()}};
        auto r = lb.http().Post("/rest/biz_detail", h, form);
        QVERIFY(r);
        const QJsonObject o = body(r);
        // api.success is true exactly when the key is accepted, and in that case a data object
        // follows.
        QCOMPARE(o.value(QStringLiteral("api")).toObject().value(QStringLiteral("success")).toBool(), dataSuccess >= 0);
        if (dataSuccess < 0) {
            QVERIFY(!o.contains(QStringLiteral("data")));
            return;
        }
        const QJsonObject data = o.value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("success")).toInt(), dataSuccess);
        QCOMPARE(data.value(QStringLiteral("사업자상태")).toString(), status);
        // For this number the road address field is empty while the postal code field is still
        // filled.
        if (bizNo == QStringLiteral("4128654321")) {
            QCOMPARE(data.value(QStringLiteral("도로명주소")).toString(), QString());
            QVERIFY(!data.value(QStringLiteral("우편번호")).toString().isEmpty());
        }
    }

private:
    // Gives the tests their HTTP client, the database handle, the admin and public headers and
    // configuration lookup.
    LocalbaseFixture lb;
};

QTEST_GUILESS_MAIN(TestLocalbaseStorage)
#include "tst_localbase_storage.moc"
