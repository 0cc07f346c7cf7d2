#include "http_support.h"

namespace localbase {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one.
size_t utf8Length(const std::string &s, size_t i)
{
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    size_t n = 0;
    unsigned min = 0;
    unsigned cp = 0;
    if (c < 0x80)
        return 1;
    // The lead byte fixes the length and the value bits it carries; a lone continuation byte
    // (0x80-0xBF) or a byte from 0xF8 up falls to the else and gives 0.
    if ((c & 0xE0) == 0xC0) {
        n = 2; cp = c & 0x1F; min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3; cp = c & 0x0F; min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4; cp = c & 0x07; min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string gives 0, so `at` never reads past the end.
    if (i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below min 0x80), values above U+10FFFF and
    // surrogates. Example: C3 A9 gives cp = (0x03 << 6) | 0x29 = 0xE9, at least 0x80, so the
    // length is 2.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

std::string jsonString(const std::string &s)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // Bytes that are not UTF-8 (a path, a header) never go out raw in JSON.
            const size_t n = utf8Length(s, i);
            if (n == 0) {
                // Only this one byte is replaced; the next byte is checked afresh on the next
                // pass.
                out += "\\ufffd";
            } else {
                out.append(s, i, n);
                // The loop's own ++i steps over the last byte of the sequence.
                i += n - 1;
            }
            continue;
        }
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
    // Exact codes are tested before class prefixes, so 53400 gives 500 although class 53 gives
    // 503, and 42501 gives 401/403 rather than class 42's 400; a state matching nothing stays 400.
    int status = 400;
    if (st == "42501")
        status = anonymous ? 401 : 403;
    else if (st == "23503" || st == "23505")
        status = 409;
    else if (st == "42P01" || st == "42883")
        status = 404;
    else if (st == "25006")
        status = 405;
    else if (st == "53400")
        status = 500;
    else if (starts("08") || starts("53"))
        status = 503; // no connection, out of resources
    else if (starts("54"))
        status = 413;
    else if (st == "P0001" || starts("22") || starts("23") || starts("42"))
        status = 400;
    else if (starts("P0") || starts("XX") || starts("57") || starts("58") || starts("F0")
             || starts("HV") || starts("09") || starts("25") || starts("2D") || starts("38")
             || starts("39") || starts("3B") || starts("40") || starts("55"))
        // Among them a lock not granted in time (55P03) and a statement past its time limit
        // (57014): the transaction is rolled back, so the answer says plainly that nothing was
        // written, never the 502-504 that leave a client wondering.
        status = 500;
    // Empty details or hint become absent, which apiErrorBody writes as null.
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
    // Keys come in a fixed order: code, details, hint, message.
    return "{\"code\":" + jsonString(e.code) + ",\"details\":" + jsonStringOrNull(e.details)
        + ",\"hint\":" + jsonStringOrNull(e.hint) + ",\"message\":" + jsonString(e.message) + "}";
}

void sendJson(Response &res, int status, const std::string &body, const char *contentType)
{
    res.status = status;
    res.setContent(body, contentType);
}

void sendApiError(Response &res, const ApiError &e)
{
    // The header is added only for a 401 whose code starts with PGRST30; jsonString yields the
    // message already quoted and escaped.
    if (e.status == 401 && e.code.rfind("PGRST30", 0) == 0)
        res.setHeader("WWW-Authenticate",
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
        // A '%' not followed by two hex digits stays as it is, e.g. "%4g"; "%2B" always decodes to
        // '+', since this branch comes before the plus test.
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
    // Everything after the first '?', later '?' included; empty when there is none.
    const size_t q = target.find('?');
    return q == std::string::npos ? std::string() : target.substr(q + 1);
}

QueryItems parseQueryString(const std::string &query)
{
    QueryItems items;
    size_t pos = 0;
    // Splitting comes before decoding, so %26 and %3D never split a pair. Empty parts ("a&&b", a
    // trailing '&') are skipped, a part without '=' gets an empty value, and only the first '='
    // splits: "a=b=c&d" gives ("a","b=c"), ("d","").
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
        // Past the last part pos becomes size + 1, which ends the loop.
        pos = amp + 1;
    }
    return items;
}

} // namespace localbase
