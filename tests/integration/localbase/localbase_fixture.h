#pragma once

#include "pg.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QString>

#include <map>
#include <memory>
#include <string>

// The running local backend described by $LOCALBASE_STATE/localbase.env: an HTTP client for it,
// the settings it was started with and a superuser connection to look at rows directly.
class LocalbaseFixture {
public:
    // False (and a reason) when no local backend was started for this test run.
    bool load(QString *why);

    std::string get(const char *key) const;
    httplib::Client &http() { return *client_; }
    localbase::PgConnection &db();

    httplib::Headers anonHeaders() const;
    httplib::Headers bearerHeaders(const std::string &token) const;
    std::string login(const std::string &id, const std::string &pwd, int *status = nullptr);
    // A token of our own: the secret signs whatever claims a test needs (expired, other roles).
    std::string sign(const std::string &claimsJson) const;
    std::string sign(const std::string &claimsJson, const std::string &secret) const;
    std::string adminToken();
    std::string adminId();

    static QJsonDocument json(const httplib::Result &r);

private:
    std::map<std::string, std::string> env_;
    std::unique_ptr<httplib::Client> client_;
    std::unique_ptr<localbase::PgConnection> db_;
    std::string token_;
    std::string adminId_;
};
