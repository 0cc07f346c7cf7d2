#include "http_support.h"

#include <httplib.h>

namespace localbase {

std::string jsonString(const std::string &s)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string jsonStringOrNull(const std::optional<std::string> &s)
{
    return s ? jsonString(*s) : std::string("null");
}

ApiError apiErrorFromSql(const SqlError &e, bool anonymous)
{
    const std::string &st = e.sqlstate;
    auto starts = [&](const char *p) { return st.rfind(p, 0) == 0; };
    int status = 400;
    if (st == "42501")
        status = anonymous ? 401 : 403;
    else if (st == "23503" || st == "23505")
        status = 409;
    else if (st == "42P01" || st == "42883")
        status = 404;
    else if (st == "25006")
        status = 405;
    else if (starts("08") || starts("53") || st == "55P03")
        status = 503; // no connection, out of resources, a lock not granted in time
    else if (st == "57014")
        status = 504; // the statement ran past its time limit
    else if (starts("54"))
        status = 413;
    else if (st == "P0001" || starts("22") || starts("23") || starts("42"))
        status = 400;
    else if (starts("P0") || starts("XX") || starts("57") || starts("58") || starts("F0")
             || starts("HV") || starts("09") || starts("25") || starts("2D") || starts("38")
             || starts("39") || starts("3B") || starts("40") || starts("55"))
        status = 500;
    auto opt = [](const std::string &s) {
        return s.empty() ? std::optional<std::string>() : std::optional<std::string>(s);
    };
    return ApiError(status, st, e.message, opt(e.details), opt(e.hint));
}

std::string apiErrorBody(const ApiError &e)
{
    // The gateway's own refusals (no or wrong apikey) carry no code.
    if (e.code.empty())
        return "{\"message\":" + jsonString(e.message) + ",\"hint\":" + jsonStringOrNull(e.hint)
            + "}";
    return "{\"code\":" + jsonString(e.code) + ",\"details\":" + jsonStringOrNull(e.details)
        + ",\"hint\":" + jsonStringOrNull(e.hint) + ",\"message\":" + jsonString(e.message) + "}";
}

void sendJson(httplib::Response &res, int status, const std::string &body, const char *contentType)
{
    res.status = status;
    res.set_content(body, contentType);
}

void sendApiError(httplib::Response &res, const ApiError &e)
{
    if (e.status == 401 && e.code.rfind("PGRST30", 0) == 0)
        res.set_header("WWW-Authenticate",
                       "Bearer error=\"invalid_token\", error_description=" + jsonString(e.message));
    sendJson(res, e.status, apiErrorBody(e));
}

std::string percentDecode(const std::string &s, bool plusIsSpace)
{
    auto hexval = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '%' && i + 2 < s.size() && hexval(s[i + 1]) >= 0 && hexval(s[i + 2]) >= 0) {
            out += static_cast<char>(hexval(s[i + 1]) * 16 + hexval(s[i + 2]));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string rawQueryOf(const std::string &target)
{
    const size_t q = target.find('?');
    return q == std::string::npos ? std::string() : target.substr(q + 1);
}

QueryItems parseQueryString(const std::string &query)
{
    QueryItems items;
    size_t pos = 0;
    while (pos <= query.size()) {
        size_t amp = query.find('&', pos);
        if (amp == std::string::npos)
            amp = query.size();
        const std::string part = query.substr(pos, amp - pos);
        if (!part.empty()) {
            const size_t eq = part.find('=');
            if (eq == std::string::npos)
                items.emplace_back(percentDecode(part, true), std::string());
            else
                items.emplace_back(percentDecode(part.substr(0, eq), true),
                                   percentDecode(part.substr(eq + 1), true));
        }
        pos = amp + 1;
    }
    return items;
}

} // namespace localbase
