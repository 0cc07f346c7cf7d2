/*
 * Fills Config from LOCALBASE_* environment variables, keeping the defaults for those left unset,
 * and then checks the result. Each check returns its own message, and the first failure ends the
 * load, so variables after it are left unread.
 */
#include "config.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace localbase {

namespace {

std::string env(const char *name)
{
    // Unset and empty variables both give an empty string, so an empty variable counts as unset.
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

} // namespace

std::string Config::loadFromEnvironment()
{
    if (!env("LOCALBASE_HOST").empty())
        host = env("LOCALBASE_HOST");
    if (!env("LOCALBASE_PORT").empty())
        port = std::atoi(env("LOCALBASE_PORT").c_str());
    portFile = env("LOCALBASE_PORT_FILE");
    conninfo = env("LOCALBASE_PG");
    jwtSecret = env("LOCALBASE_JWT_SECRET");
    anonKey = env("LOCALBASE_ANON_KEY");
    lookupKey = env("LOCALBASE_LOOKUP_KEY");
    storageDir = env("LOCALBASE_STORAGE_DIR");
    if (!env("LOCALBASE_THREADS").empty())
        threads = std::max(2, std::atoi(env("LOCALBASE_THREADS").c_str()));
    logRequests = env("LOCALBASE_QUIET").empty();
    for (auto [name, target] : {std::pair{"LOCALBASE_STATEMENT_TIMEOUT_MS", &statementTimeoutMs},
                                std::pair{"LOCALBASE_LOCK_TIMEOUT_MS", &lockTimeoutMs}}) {
        const std::string v = env(name);
        if (v.empty())
            continue;
        // At most nine digits keeps std::stoi inside int. A sign, a space or 0 is refused, so
        // "5000" is taken while "-1" and "0" are errors.
        if (v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) == 0)
            return std::string(name) + " must be a positive number of milliseconds";
        *target = std::stoi(v);
    }
    if (!env("LOCALBASE_MAX_ROWS").empty()) {
        const std::string v = env("LOCALBASE_MAX_ROWS");
        // Up to twelve digits go into a long; 0 is allowed and means no cap.
        if (v.size() > 12 || v.find_first_not_of("0123456789") != std::string::npos)
            return "LOCALBASE_MAX_ROWS must be a whole number (0: no cap)";
        maxRows = std::stol(v);
    }
    if (conninfo.empty())
        return "LOCALBASE_PG (libpq connection string) is not set";
    // Secrets shorter than 32 characters are refused along with an unset one.
    if (jwtSecret.size() < 32)
        return "LOCALBASE_JWT_SECRET must be set to at least 32 characters";
    if (anonKey.empty())
        return "LOCALBASE_ANON_KEY is not set";
    if (storageDir.empty())
        return "LOCALBASE_STORAGE_DIR is not set";
    if (port < 0 || port > 65535)
        return "LOCALBASE_PORT is out of range";
    return {};
}

} // namespace localbase
