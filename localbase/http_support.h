#pragma once

#include "http_server.h"
#include "pg.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace localbase {

// An answer other than success, in the table API's shape {"code","message","details","hint"}.
struct ApiError : std::runtime_error {
    ApiError(int st, std::string c, std::string msg, std::optional<std::string> det = {},
             std::optional<std::string> hnt = {})
        : std::runtime_error(msg), status(st), code(std::move(c)), message(std::move(msg)),
          details(std::move(det)), hint(std::move(hnt)) {}
    int status;
    std::string code;
    std::string message;
    std::optional<std::string> details;
    std::optional<std::string> hint;
};

std::string jsonString(const std::string &s);
std::string jsonStringOrNull(const std::optional<std::string> &s);

// The status and body the table API gives for a database error. `anonymous` turns a refused
// privilege into 401 instead of 403, as for a caller without a session.
ApiError apiErrorFromSql(const SqlError &e, bool anonymous);
std::string apiErrorBody(const ApiError &e);

void sendJson(Response &res, int status, const std::string &body,
              const char *contentType = "application/json; charset=utf-8");
void sendApiError(Response &res, const ApiError &e);

// Query string of a raw request target, split and percent-decoded ("+" is a space), in order.
using QueryItems = std::vector<std::pair<std::string, std::string>>;
QueryItems parseQueryString(const std::string &query);
std::string percentDecode(const std::string &s, bool plusIsSpace);
std::string rawQueryOf(const std::string &target);

} // namespace localbase
