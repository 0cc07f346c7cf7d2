/*
 * Turns a request's apikey header and optional bearer token into a Caller, and opens the database
 * session as that caller. authenticate first compares the apikey with the anonymous key. If an
 * Authorization header is present, it hands the token after "Bearer " to callerForToken, which
 * verifies it against the JWT secret at the current time and admits only the anon and
 * authenticated roles. Every failure is thrown as a 401 ApiError. enterRole then copies the
 * caller's role, claims, request method, path and time limits into transaction-local settings.
 */
#include "auth.h"

#include "http_support.h"
#include "jwt.h"

#include <chrono>
#include <strings.h>

namespace localbase {

namespace {

// All token failures share status 401 and differ only in code and message: PGRST303 for the time
// window, PGRST301 for everything else.
ApiError tokenError(const std::string &code, const std::string &message)
{
    return ApiError(401, code, message);
}

} // namespace

Caller authenticate(const Request &req, const Config &cfg)
{
    // The code is left empty, so the error body takes the gateway's shape with a hint instead of a
    // table API code.
    if (!req.hasHeader("apikey"))
        throw ApiError(401, "", "No API key found in request", {},
                       std::optional<std::string>("No `apikey` request header or url param was found."));
    if (!constantTimeEquals(req.header("apikey"), cfg.anonKey))
        throw ApiError(401, "", "Invalid API key", {},
                       std::optional<std::string>("Double check your `anon` API key."));

    // A missing Authorization header is not an error: the default Caller is the anon role with
    // claims {"role":"anon"}.
    if (!req.hasHeader("Authorization"))
        return Caller{};
    const std::string auth = req.header("Authorization");
    // The scheme is matched case-insensitively and must be followed by one space. "Bearer abc"
    // yields the token "abc", while "Bearer" alone (6 characters) is refused.
    if (auth.size() < 7 || strncasecmp(auth.c_str(), "bearer ", 7) != 0)
        throw tokenError("PGRST301", "Authorization header is not a bearer token");
    return callerForToken(auth.substr(7), cfg);
}

Caller callerForToken(const std::string &token, const Config &cfg)
{
    // Seconds since the epoch, passed so verifyToken can decide Expired and NotYetValid.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const TokenCheck check = verifyToken(token, cfg.jwtSecret, now);
    // Each status other than Valid throws, so past this switch the signature, the algorithm and
    // the time window have all passed.
    switch (check.status) {
    case TokenCheck::Status::Valid:
        break;
    case TokenCheck::Status::Expired:
        throw tokenError("PGRST303", "JWT expired");
    case TokenCheck::Status::NotYetValid:
        throw tokenError("PGRST303", "JWT not yet valid");
    case TokenCheck::Status::BadSignature:
        throw tokenError("PGRST301", "JWSError JWSInvalidSignature");
    case TokenCheck::Status::BadAlgorithm:
        throw tokenError("PGRST301", "JWT algorithm is not HS256");
    case TokenCheck::Status::Malformed:
        throw tokenError("PGRST301", "JWT is malformed");
    }
    // Only the two API roles; anything else (a superuser name, service_role) is refused here
    // rather than left to SET ROLE.
    if (!check.role.empty() && check.role != "anon" && check.role != "authenticated")
        throw tokenError("PGRST301", "JWT role is not allowed: " + check.role);
    Caller caller;
    // A token without a role claim acts as anon but keeps its own claims for policies to read.
    caller.role = check.role.empty() ? "anon" : check.role;
    caller.claimsJson = check.claimsJson;
    return caller;
}

// The third argument true of set_config makes each setting last only until the current transaction
// ends, so this must run inside the request's transaction and the values vanish at commit or
// rollback. Passing them as parameters keeps the role name and claims out of the SQL text.
void enterRole(PgConnection &db, const Config &cfg, const Caller &caller, const std::string &method,
               const std::string &path)
{
    // The time limits keep a request that waits on a lock or runs long from holding a worker
    // after its client has long given up.
    db.exec("select set_config('role', $1, true), set_config('request.jwt.claims', $2, true), "
            "set_config('request.method', $3, true), set_config('request.path', $4, true), "
            "set_config('statement_timeout', $5, true), set_config('lock_timeout', $6, true)",
            {caller.role, caller.claimsJson, method, path, std::to_string(cfg.statementTimeoutMs),
             std::to_string(cfg.lockTimeoutMs)});
}

} // namespace localbase
