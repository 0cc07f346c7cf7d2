#pragma once

#include "config.h"
#include "http_server.h"
#include "pg.h"

#include <string>

namespace localbase {

struct Caller {
    std::string role = "anon";
    std::string claimsJson = R"({"role":"anon"})";
    bool anonymous() const { return role == "anon"; }
};

// Checks the apikey header and the bearer token. Throws ApiError 401 (with the gateway's or the
// table API's body) when either is missing, wrong, forged or expired.
Caller authenticate(const Request &req, const Config &cfg);

// The caller a bearer token names; throws ApiError 401 as above when it is forged, expired or of
// another role.
Caller callerForToken(const std::string &token, const Config &cfg);

// Opens the request's transaction as the caller's role, with the claims where policies read them
// and the statement and lock time limits of the settings.
void enterRole(PgConnection &db, const Config &cfg, const Caller &caller, const std::string &method,
               const std::string &path);

} // namespace localbase
