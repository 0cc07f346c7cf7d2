// Who may read and write: the public key alone, session tokens (valid, expired, forged, of a
// barred administrator) and the sign-in function itself.
#include "jwt.h"
#include "localbase_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

#include <chrono>

namespace {

// Seconds since the epoch, the unit the token claims and verifyToken use.
qint64 nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Unlike the realtime helper, iat and exp here are absolute times.
std::string claims(const std::string &role, const std::string &sub, qint64 iat, qint64 exp)
{
    return R"({"role":")" + role + R"(","sub":")" + sub + R"(","iat":)" + std::to_string(iat)
        + R"(,"exp":)" + std::to_string(exp) + "}";
}

// The tables that the data-driven tests walk through; admins is added as its own row because a
// session token is treated differently there.
const char *const kTables[] = {"suppliers", "guests", "daesin_branches", "restocks",
                               "notices",   "faqs",   "holidays"};

} // namespace

// All test functions share one fixture, which initTestCase loads.
class TestLocalbaseAccess : public QObject {
    Q_OBJECT

    void removeMarkers()
    {
        // Each table is matched on a different text column holding the marker, so leftovers from
        // an earlier run are removed and the inserts below add exactly one marker row per table.
        lb.db().exec("delete from public.suppliers where biz_no = 'lbtest-marker'");
        lb.db().exec("delete from public.guests where status = 'lbtest-marker'");
        lb.db().exec("delete from public.daesin_branches where code = 'lbtest-marker'");
        lb.db().exec("delete from public.restocks where type = 'lbtest-marker'");
        lb.db().exec("delete from public.notices where title = 'lbtest-marker'");
        lb.db().exec("delete from public.faqs where question = 'lbtest-marker'");
        lb.db().exec("delete from public.holidays where content = 'lbtest-marker'");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        // With no backend the run fails instead of being skipped.
        if (!lb.load(&why))
            QFAIL(qPrintable(why));
        removeMarkers();
        // One row of our own in every table (written as the superuser, past row-level security).
        lb.db().exec("insert into public.suppliers (biz_no) values ('lbtest-marker')");
        lb.db().exec("insert into public.guests (status) values ('lbtest-marker')");
        lb.db().exec("insert into public.daesin_branches (code, branch) values ('lbtest-marker', 'x')");
        lb.db().exec("insert into public.restocks (type) values ('lbtest-marker')");
        lb.db().exec("insert into public.notices (title) values ('lbtest-marker')");
        lb.db().exec("insert into public.faqs (question) values ('lbtest-marker')");
        lb.db().exec("insert into public.holidays (content) values ('lbtest-marker')");
    }
    void cleanupTestCase()
    {
        // cleanupTestCase runs even when load failed; the URL check keeps it from opening a
        // connection built from empty settings.
        if (!lb.get("LOCALBASE_URL").empty())
            removeMarkers();
    }

    void publicKeyReadsAndWritesNothing_data()
    {
        QTest::addColumn<QString>("table");
        for (const char *t : kTables)
            QTest::newRow(t) << QString::fromLatin1(t);
        QTest::newRow("admins") << QStringLiteral("admins");
    }
    void publicKeyReadsAndWritesNothing()
    {
        QFETCH(QString, table);
        const std::string path = "/rest/v1/" + table.toStdString();
        // Counted as the superuser before the requests and again after, so any write that landed
        // shows up as a difference.
        const long before = std::stol(lb.db().exec("select count(*) from public." + table.toStdString()).value(0, 0));

        auto read = lb.http().Get(path + "?select=*", lb.anonHeaders());
        QVERIFY(read);
        // Reads with only the public key must fail with 401 and the code 42501.
        QCOMPARE(read->status, 401);
        QCOMPARE(LocalbaseFixture::json(read).object().value(QStringLiteral("code")).toString(),
                 QStringLiteral("42501"));

        auto ins = lb.http().Post(path, lb.anonHeaders(), R"({"created_at":"2020-01-01"})", "application/json");
        QVERIFY(ins);
        QCOMPARE(ins->status, 401);
        // The filter created_at < 3000-01-01 matches every dated row, so an update or delete that
        // was allowed would touch the whole table.
        auto upd = lb.http().Patch(path + "?created_at=lt.3000-01-01", lb.anonHeaders(),
                                   R"({"created_at":"2020-01-01"})", "application/json");
        QVERIFY(upd);
        QCOMPARE(upd->status, 401);
        auto del = lb.http().Delete(path + "?created_at=lt.3000-01-01", lb.anonHeaders());
        QVERIFY(del);
        QCOMPARE(del->status, 401);

        const long after = std::stol(lb.db().exec("select count(*) from public." + table.toStdString()).value(0, 0));
        QCOMPARE(after, before);
        // An update that went through would change no count but would leave rows dated 2020; this
        // check finds them.
        QVERIFY(std::stol(lb.db().exec("select count(*) from public." + table.toStdString()
                                       + " where created_at < '2021-01-01'").value(0, 0)) == 0);
    }

    // The same rows, admins included.
    void sessionTokenReadsEveryTable_data() { publicKeyReadsAndWritesNothing_data(); }
    void sessionTokenReadsEveryTable()
    {
        QFETCH(QString, table);
        auto r = lb.http().Get("/rest/v1/" + table.toStdString(), lb.bearerHeaders(lb.adminToken()));
        QVERIFY(r);
        if (table == QStringLiteral("admins")) {
            // Never through the API, not even for a signed-in administrator.
            QCOMPARE(r->status, 403);
            // Not even the error body may carry a stored hash: every stored password begins with
            // $2 (see passwordsAreStoredHashed).
            QVERIFY(r->body.find("$2") == std::string::npos);
            return;
        }
        QCOMPARE(r->status, 200);
        QVERIFY(LocalbaseFixture::json(r).isArray());
        // Seeing the marker row proves that rows are actually returned and not merely an empty
        // array.
        QVERIFY2(r->body.find("lbtest-marker") != std::string::npos, "the marker row is visible");
    }

    void refusedTokens_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        // Tokens that fail on time (expired, or valid only from the future) expect PGRST303; all
        // other refusals expect PGRST301.
        QTest::newRow("expired") << QStringLiteral("expired") << QStringLiteral("PGRST303");
        QTest::newRow("other secret") << QStringLiteral("forged") << QStringLiteral("PGRST301");
        QTest::newRow("payload changed") << QStringLiteral("tampered") << QStringLiteral("PGRST301");
        QTest::newRow("alg none") << QStringLiteral("none") << QStringLiteral("PGRST301");
        QTest::newRow("superuser role") << QStringLiteral("postgres") << QStringLiteral("PGRST301");
        QTest::newRow("garbage") << QStringLiteral("garbage") << QStringLiteral("PGRST301");
        QTest::newRow("issued in the future") << QStringLiteral("future") << QStringLiteral("PGRST303");
    }
    void refusedTokens()
    {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        const qint64 now = nowSeconds();
        const std::string id = lb.adminId();
        std::string token;
        if (kind == QStringLiteral("expired"))
            token = lb.sign(claims("authenticated", id, now - 7200, now - 3600));
        else if (kind == QStringLiteral("forged"))
            token = lb.sign(claims("authenticated", id, now, now + 3600),
                            "an entirely different secret of enough length");
        else if (kind == QStringLiteral("tampered")) {
            // A valid token whose payload is swapped for another administrator's claims.
            const std::string good = lb.adminToken();
            // A correctly signed token for another subject supplies the payload.
            const std::string other = lb.sign(claims("authenticated", "00000000-0000-0000-0000-000000000000", now, now + 3600));
            // For good = H.P.S, a and b are its first and last dots; other.substr(oa, ob - oa) is
            // ".P2" and good.substr(b) is ".S", giving H.P2.S, whose signature no longer fits its
            // payload.
            const size_t a = good.find('.'), b = good.rfind('.');
            const size_t oa = other.find('.'), ob = other.rfind('.');
            token = good.substr(0, a) + other.substr(oa, ob - oa) + good.substr(b);
        } else if (kind == QStringLiteral("none")) {
            // A header that claims no algorithm, the proper claims and an empty signature after
            // the final dot.
            const QByteArray h = QByteArray(R"({"alg":"none","typ":"JWT"})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
            const QByteArray p = QByteArray::fromStdString(claims("authenticated", id, now, now + 3600)).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
            token = QByteArray(h + '.' + p + '.').toStdString();
        } else if (kind == QStringLiteral("postgres"))
            token = lb.sign(claims("postgres", id, now, now + 3600));
        else if (kind == QStringLiteral("garbage"))
            token = "not.a.token";
        else if (kind == QStringLiteral("future"))
            token = lb.sign(R"({"role":"authenticated","sub":")" + id + R"(","nbf":)" + std::to_string(now + 3600) + "}");

        // The same token is tried against a REST table and a storage upload.
        auto r = lb.http().Get("/rest/v1/suppliers", lb.bearerHeaders(token));
        QVERIFY(r);
        QCOMPARE(r->status, 401);
        QCOMPARE(LocalbaseFixture::json(r).object().value(QStringLiteral("code")).toString(), code);
        // A 401 must tell the client how to authenticate.
        QVERIFY(r->has_header("WWW-Authenticate"));

        auto up = lb.http().Post("/storage/v1/object/solmaru/tests/refused.txt", lb.bearerHeaders(token),
                                 "x", "text/plain");
        QVERIFY(up);
        // Storage answers with HTTP 400 and puts "403" in the body's statusCode field.
        QCOMPARE(up->status, 400);
        QCOMPARE(LocalbaseFixture::json(up).object().value(QStringLiteral("statusCode")).toString(),
                 QStringLiteral("403"));
    }

    void apiKeyIsRequired_data()
    {
        QTest::addColumn<QString>("apikey");
        QTest::newRow("missing") << QString();
        QTest::newRow("wrong") << QStringLiteral("eyJhbGciOiJIUzI1NiJ9.e30.wrong");
    }
    void apiKeyIsRequired()
    {
        QFETCH(QString, apikey);
        // The session token is valid, so a refusal can only come from the apikey header.
        httplib::Headers h{{"Authorization", "Bearer " + lb.adminToken()}};
        if (!apikey.isEmpty())
            h.emplace("apikey", apikey.toStdString());
        for (const char *path : {"/rest/v1/suppliers", "/rest/v1/faqs?select=id"}) {
            auto r = lb.http().Get(path, h);
            QVERIFY(r);
            QCOMPARE(r->status, 401);
            // No FAQ content may appear in the refusal.
            QVERIFY(r->body.find("faq") == std::string::npos);
        }
        // Even the sign-in function needs the apikey.
        auto rpc = lb.http().Post("/rest/v1/rpc/admin_login", h, "{}", "application/json");
        QVERIFY(rpc);
        QCOMPARE(rpc->status, 401);
    }

    void barredAdministratorsTokenStopsWorking()
    {
        // The barred administrator's id is read straight from the database, so the token below is
        // correctly signed and still unexpired.
        const std::string barredId = lb.db().exec("select id::text from public.admins where admin_id = $1",
                                                  {lb.get("BARRED_ADMIN_ID")}).value(0, 0);
        const qint64 now = nowSeconds();
        const std::string token = lb.sign(claims("authenticated", barredId, now, now + 3600));
        auto r = lb.http().Get("/rest/v1/suppliers", lb.bearerHeaders(token));
        QVERIFY(r);
        // Reads succeed but return no rows for this token.
        QCOMPARE(r->status, 200);
        QCOMPARE(LocalbaseFixture::json(r).array().size(), 0);
        auto ins = lb.http().Post("/rest/v1/holidays", lb.bearerHeaders(token),
                                  R"({"date":"2031-01-01","content":"barred"})", "application/json");
        QVERIFY(ins);
        // Writes are refused, and the check after it confirms that no row landed.
        QCOMPARE(ins->status, 403);
        QCOMPARE(lb.db().exec("select 1 from public.holidays where content = 'barred'").rows(), 0);
    }

    void cleanup()
    {
        // The wrong-password rows below must not add up to a throttled demo ID for later tests.
        if (!lb.get("LOCALBASE_URL").empty())
            lb.db().exec("delete from private.login_failures");
    }

    // In the who and password columns, DEMO and BARRED stand for the configured IDs, and right,
    // upper and hash for that ID's password, its upper-case form and its stored hash. Any other
    // value is sent as written.
    void adminLogin_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("status");
        QTest::newRow("right pair") << QStringLiteral("DEMO") << QStringLiteral("right") << QStringLiteral("ok");
        QTest::newRow("wrong password") << QStringLiteral("DEMO") << QStringLiteral("wrong") << QStringLiteral("fail");
        QTest::newRow("password case differs") << QStringLiteral("DEMO") << QStringLiteral("upper") << QStringLiteral("fail");
        QTest::newRow("no such ID") << QStringLiteral("nobody") << QStringLiteral("right") << QStringLiteral("fail");
        QTest::newRow("barred, right pair") << QStringLiteral("BARRED") << QStringLiteral("right") << QStringLiteral("banned");
        QTest::newRow("barred, wrong password") << QStringLiteral("BARRED") << QStringLiteral("wrong") << QStringLiteral("fail");
        QTest::newRow("hash as password") << QStringLiteral("DEMO") << QStringLiteral("hash") << QStringLiteral("fail");
        QTest::newRow("injection in ID") << QStringLiteral("' or '1'='1") << QStringLiteral("' or '1'='1") << QStringLiteral("fail");
    }
    void adminLogin()
    {
        QFETCH(QString, who);
        QFETCH(QString, password);
        QFETCH(QString, status);
        std::string id = who.toStdString(), pwd = password.toStdString();
        // For DEMO or BARRED, wrong is sent literally, upper uppercases the right password, and
        // hash reads the stored value through the superuser connection.
        if (who == QStringLiteral("DEMO") || who == QStringLiteral("BARRED")) {
            id = lb.get((who.toStdString() + "_ADMIN_ID").c_str());
            const std::string right = lb.get((who.toStdString() + "_ADMIN_PWD").c_str());
            if (password == QStringLiteral("right"))
                pwd = right;
            else if (password == QStringLiteral("upper"))
                pwd = QString::fromStdString(right).toUpper().toStdString();
            else if (password == QStringLiteral("hash"))
                pwd = lb.db().exec("select admin_pwd from public.admins where admin_id = $1", {id}).value(0, 0);
        } else if (password == QStringLiteral("right")) {
            // An unknown ID is tried with a real password, so it fails only because of the ID.
            pwd = lb.get("DEMO_ADMIN_PWD");
        }
        int httpStatus = 0;
        const std::string body = lb.login(id, pwd, &httpStatus);
        // The function answers 200 even when sign-in fails; the outcome is in the status field.
        QCOMPARE(httpStatus, 200);
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
        QCOMPARE(o.value(QStringLiteral("status")).toString(), status);
        // Neither the password nor its hash ever comes back.
        QVERIFY(body.find("$2") == std::string::npos);
        QVERIFY(body.find("admin_pwd") == std::string::npos);
        if (status != QStringLiteral("ok")) {
            // A failed sign-in returns the status key and nothing else.
            QCOMPARE(o.keys(), QStringList{QStringLiteral("status")});
            return;
        }
        // QJsonObject keeps its keys sorted, so this exact list states the whole answer.
        QCOMPARE(o.keys(), (QStringList{u"admin_id"_s, u"company"_s, u"created_at"_s, u"deleted_at"_s, u"id"_s,
                                         u"personal"_s, u"status"_s, u"token"_s}));
        QVERIFY(o.value(QStringLiteral("deleted_at")).isNull());
        QCOMPARE(o.value(QStringLiteral("admin_id")).toString().toStdString(), id);
        QVERIFY(o.value(QStringLiteral("personal")).isObject());
        QVERIFY(o.value(QStringLiteral("company")).isObject());

        // The returned token must verify with the backend's secret at the current time.
        const auto check = localbase::verifyToken(o.value(QStringLiteral("token")).toString().toStdString(),
                                                  lb.get("JWT_SECRET"), nowSeconds());
        QVERIFY(check.status == localbase::TokenCheck::Status::Valid);
        QCOMPARE(check.role, std::string("authenticated"));
        const QJsonObject c = QJsonDocument::fromJson(QByteArray::fromStdString(check.claimsJson)).object();
        QCOMPARE(c.value(QStringLiteral("sub")).toString(), o.value(QStringLiteral("id")).toString());
        // The token lives exactly 12 hours, and its iat lies within a minute of now.
        QCOMPARE(c.value(QStringLiteral("exp")).toInteger() - c.value(QStringLiteral("iat")).toInteger(), 12 * 3600);
        QVERIFY(qAbs(c.value(QStringLiteral("iat")).toInteger() - nowSeconds()) < 60);
    }

    // Guessing is throttled per ID in the database, known or unknown alike: after 5 failures the
    // ID is refused, even with the right password, until an administrator clears it.
    void loginIsThrottledAfterFiveFailures_data()
    {
        QTest::addColumn<bool>("known");
        QTest::newRow("known ID") << true;
        QTest::newRow("unknown ID") << false;
    }
    void loginIsThrottledAfterFiveFailures()
    {
        QFETCH(bool, known);
        const std::string id = known ? "lbthrottle" : "lbthrottle-nobody";
        const std::string pwd = "lbthrottle-pwd";
        // Removes an administrator and failures left over from an earlier run before starting.
        lb.db().exec("delete from public.admins where admin_id = 'lbthrottle'");
        lb.db().exec("select private.clear_login_failures($1)", {id});
        if (known)
            lb.db().exec("select private.create_admin('lbthrottle', $1)", {pwd});
        auto status = [&](const std::string &password) {
            return QJsonDocument::fromJson(QByteArray::fromStdString(lb.login(id, password)))
                .object().value(u"status"_s).toString();
        };
        if (known) {
            // A success forgets the earlier failures.
            for (int i = 0; i < 4; ++i)
                QCOMPARE(status("wrong"), u"fail"_s);
            QCOMPARE(status(pwd), u"ok"_s);
        }
        // Five failures in a row; after them even the right password is refused.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(status("wrong"), u"fail"_s);
        QCOMPARE(status(pwd), u"throttled"_s);
        QCOMPARE(status("wrong"), u"throttled"_s);
        // Other IDs are not affected.
        QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(
                     lb.login(lb.get("DEMO_ADMIN_ID"), lb.get("DEMO_ADMIN_PWD")))).object().value(u"status"_s).toString(),
                 u"ok"_s);
        // Clearing restores sign-in for the known ID; the unknown ID still fails.
        lb.db().exec("select private.clear_login_failures($1)", {id});
        QCOMPARE(status(pwd), known ? u"ok"_s : u"fail"_s);
        // Leaves no failures and no test administrator behind.
        lb.db().exec("select private.clear_login_failures($1)", {id});
        lb.db().exec("delete from public.admins where admin_id = 'lbthrottle'");
    }

    void passwordsAreStoredHashed()
    {
        localbase::PgResult r = lb.db().exec("select admin_id, admin_pwd from public.admins");
        // At least two stored administrators must exist.
        QVERIFY(r.rows() >= 2);
        for (int i = 0; i < r.rows(); ++i) {
            // Each stored value begins with $2 and does not contain the demo password.
            QVERIFY(r.value(i, 1).rfind("$2", 0) == 0);
            QVERIFY(r.value(i, 1).find(lb.get("DEMO_ADMIN_PWD")) == std::string::npos);
        }
        // A plain password cannot be stored by mistake.
        QVERIFY_THROWS_EXCEPTION(localbase::SqlError,
            lb.db().exec("insert into public.admins (admin_id, admin_pwd) values ('plain', 'secret123')"));
    }

private:
    LocalbaseFixture lb;
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestLocalbaseAccess)
#include "tst_localbase_access.moc"
