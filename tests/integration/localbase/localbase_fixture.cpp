/*
 * Reads KEY=value settings from localbase.env in the directory named by LOCALBASE_STATE and builds
 * from them an HTTP client, request headers and a database connection that opens on first use.
 * load must succeed before anything else: every other method reads env_ through get, and http and
 * login use the client that load creates. adminToken signs in once as the demo administrator
 * through the admin_login function and caches both the token and the administrator's id, which
 * adminId reuses. sign mints tokens with JWT_SECRET, or with a given secret, so tests can choose
 * any claims.
 */
#include "localbase_fixture.h"

#include "jwt.h"

#include <QFile>
#include <QJsonObject>

bool LocalbaseFixture::load(QString *why)
{
    const QByteArray state = qgetenv("LOCALBASE_STATE");
    if (state.isEmpty()) {
        *why = QStringLiteral("LOCALBASE_STATE is not set: no local backend for this run");
        return false;
    }
    QFile f(QString::fromLocal8Bit(state) + QStringLiteral("/localbase.env"));
    if (!f.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot read localbase.env");
        return false;
    }
    while (!f.atEnd()) {
        // Each line is trimmed first, so indented or CRLF lines parse the same; lines without '='
        // (blank lines, comments) are skipped.
        const std::string line = f.readLine().trimmed().toStdString();
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string value = line.substr(eq + 1);
        // One pair of surrounding single quotes is removed, so KEY='a b' stores a b; a lone quote
        // (size 1) is kept as it is.
        if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
            value = value.substr(1, value.size() - 2);
        // A key that appears twice keeps its last value.
        env_[line.substr(0, eq)] = value;
    }
    client_ = std::make_unique<httplib::Client>(get("LOCALBASE_URL"));
    client_->set_read_timeout(30);
    // The client is created even when the URL is missing, but load then reports false.
    return !get("LOCALBASE_URL").empty();
}

std::string LocalbaseFixture::get(const char *key) const
{
    auto it = env_.find(key);
    // A missing key yields an empty string, so an absent setting shows up as an empty value rather
    // than as an error.
    return it == env_.end() ? std::string() : it->second;
}

localbase::PgConnection &LocalbaseFixture::db()
{
    // Opened once and reused by every later call; the connection string carries no password.
    if (!db_)
        db_ = std::make_unique<localbase::PgConnection>(
            "host=" + get("PGHOST") + " port=" + get("PGPORT") + " user=" + get("PGUSER")
            + " dbname=" + get("PGDATABASE"));
    return *db_;
}

httplib::Headers LocalbaseFixture::anonHeaders() const
{
    return bearerHeaders(get("ANON_KEY"));
}

httplib::Headers LocalbaseFixture::bearerHeaders(const std::string &token) const
{
    // The apikey header is always the public key; only the bearer token varies.
    return {{"apikey", get("ANON_KEY")}, {"Authorization", "Bearer " + token}};
}

std::string LocalbaseFixture::login(const std::string &id, const std::string &pwd, int *status)
{
    const QJsonObject body{{QStringLiteral("p_admin_id"), QString::fromStdString(id)},
                           {QStringLiteral("p_admin_pwd"), QString::fromStdString(pwd)}};
    auto r = client_->Post("/rest/v1/rpc/admin_login", anonHeaders(),
                           QJsonDocument(body).toJson().toStdString(), "application/json");
    // A status of -1 means no HTTP response arrived at all.
    if (status)
        *status = r ? r->status : -1;
    return r ? r->body : std::string();
}

std::string LocalbaseFixture::sign(const std::string &claimsJson) const
{
    return sign(claimsJson, get("JWT_SECRET"));
}

std::string LocalbaseFixture::sign(const std::string &claimsJson, const std::string &secret) const
{
    return localbase::signToken(claimsJson, secret);
}

std::string LocalbaseFixture::adminToken()
{
    // An empty token means no successful sign-in yet; if the response has no token, the next call
    // tries again.
    if (token_.empty()) {
        const QJsonObject o = QJsonDocument::fromJson(
                                  QByteArray::fromStdString(login(get("DEMO_ADMIN_ID"), get("DEMO_ADMIN_PWD"))))
                                  .object();
        token_ = o.value(QStringLiteral("token")).toString().toStdString();
        adminId_ = o.value(QStringLiteral("id")).toString().toStdString();
    }
    return token_;
}

std::string LocalbaseFixture::adminId()
{
    // Called only for its side effect of filling adminId_.
    adminToken();
    return adminId_;
}

QJsonDocument LocalbaseFixture::json(const httplib::Result &r)
{
    return r ? QJsonDocument::fromJson(QByteArray::fromStdString(r->body)) : QJsonDocument();
}
