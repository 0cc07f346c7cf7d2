/*
 * Serves the table and function routes under /rest/v1. Each handler checks the profile header,
 * looks up the table or function in catalog_, builds one SQL statement with its values bound
 * through SqlBuilder, and runs it in a Transaction on the thread's connection after enterRole has
 * been called with the caller. Reads and writes both wrap their rows in an aggregate that returns
 * a count, a JSON array and an optional total in one row; fetchRows reads that row and enforces
 * the single-object Accept before the commit. registerRoutes wraps every handler so authentication
 * comes first and ApiError and SqlError both end as error responses.
 */
#include "rest_api.h"

#include "http_support.h"
#include "json_guard.h"
#include "rest_query.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <functional>

namespace localbase {

namespace {

constexpr const char *kObjectMime = "application/vnd.pgrst.object+json";

struct TableQuery {
    // A query without `select` keeps this one default item.
    std::vector<SelectItem> select{SelectItem{true, {}, {}}};
    std::vector<Filter> filters;
    std::vector<OrderItem> order;
    std::optional<std::string> limit;
    std::optional<std::string> offset;
    std::optional<std::string> columns;
};

// Every query key that is not one of the known words becomes a filter; on_conflict and apikey are
// skipped, and a repeated limit or offset keeps the last one.
TableQuery parseTableQuery(const Request &req)
{
    TableQuery q;
    for (const auto &[key, value] : parseQueryString(rawQueryOf(req.target))) {
        if (key == "select")
            q.select = parseSelect(value);
        else if (key == "order")
            q.order = parseOrder(value);
        else if (key == "limit" || key == "offset") {
            // Limit and offset must be plain digits, at most 12, so the later std::stol calls see
            // a non-negative number; a sign, space or empty value is a 400.
            if (value.empty() || value.size() > 12
                || value.find_first_not_of("0123456789") != std::string::npos)
                throw ApiError(400, "PGRST100", "\"failed to parse " + key + " (" + value + ")\"");
            (key == "limit" ? q.limit : q.offset) = value;
        } else if (key == "columns")
            q.columns = value;
        else if (key == "on_conflict" || key == "apikey")
            continue;
        else
            q.filters.push_back(parseFilter(key, value));
    }
    return q;
}

bool wantsObject(const Request &req)
{
    return req.header("Accept").find(kObjectMime) != std::string::npos;
}

// A plain substring test across every Prefer header, so "resolution=" is found in any item that
// contains it.
bool prefers(const Request &req, const std::string &item)
{
    const auto [from, to] = req.headers.equal_range("Prefer");
    for (auto it = from; it != to; ++it)
        if (it->second.find(item) != std::string::npos)
            return true;
    return false;
}

// The Prefer items a table call honours; the others are ignored, as PostgREST does by default.
struct Preferences {
    bool representation = false;
    bool count = false; // count=exact; planned and estimated are answered exactly
    std::string applied;
};

// Splits each Prefer header at commas, trims blanks and records the items it knows;
// "count=planned,  return=minimal" sets count and gives applied "count=planned, return=minimal".
Preferences preferencesOf(const Request &req)
{
    Preferences p;
    const auto [from, to] = req.headers.equal_range("Prefer");
    for (auto it = from; it != to; ++it) {
        size_t pos = 0;
        const std::string &v = it->second;
        while (pos <= v.size()) {
            size_t comma = v.find(',', pos);
            if (comma == std::string::npos)
                comma = v.size();
            std::string item = v.substr(pos, comma - pos);
            item.erase(0, item.find_first_not_of(" \t"));
            item.erase(item.find_last_not_of(" \t") + 1);
            bool known = true;
            if (item == "return=representation")
                p.representation = true;
            else if (item == "count=exact" || item == "count=planned" || item == "count=estimated")
                p.count = true;
            else if (item != "return=minimal")
                known = false;
            // Each known item is echoed once, in first-seen order, whichever header it came from.
            if (known && p.applied.find(item) == std::string::npos)
                p.applied += (p.applied.empty() ? "" : ", ") + item;
            pos = comma + 1;
        }
    }
    return p;
}

// Rows [lower, upper] of a read; no upper: to the end.
struct RowRange {
    long lower = 0;
    std::optional<long> upper;
    // Intersects two ranges: lower takes the larger bound and upper the smaller, so [10,14]
    // restricted by 0-11 becomes [10,11].
    void restrictTo(long lo, std::optional<long> up)
    {
        lower = std::max(lower, lo);
        if (up)
            upper = upper ? std::min(*upper, *up) : *up;
    }
};

ApiError rangeNotSatisfiable(const std::string &details)
{
    return ApiError(416, "PGRST103", "Requested range not satisfiable", details);
}

// `limit`/`offset`, intersected with a `Range: first-[last]` header (items) when there is one.
RowRange rangeOf(const Request &req, const std::optional<std::string> &limit,
                 const std::optional<std::string> &offset)
{
    RowRange r;
    if (offset)
        r.lower = std::stol(*offset);
    // offset 10 with limit 5 gives rows [10,14]; limit 0 gives upper = lower - 1, which read later
    // turns into `limit 0`.
    if (limit)
        r.upper = r.lower + std::stol(*limit) - 1;
    if (!req.hasHeader("Range"))
        return r;
    std::string h = req.header("Range");
    // The "items=" unit is optional; both "items=0-9" and "0-9" read as rows 0 to 9.
    if (h.rfind("items=", 0) == 0)
        h = h.substr(6);
    const size_t dash = h.find('-');
    const std::string first = dash == std::string::npos ? std::string() : h.substr(0, dash);
    const std::string last = dash == std::string::npos ? std::string() : h.substr(dash + 1);
    auto digits = [](const std::string &s) {
        return !s.empty() && s.size() <= 12 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    // A header that does not parse is ignored, as PostgREST does.
    if (!digits(first) || !(last.empty() || digits(last)))
        return r;
    const long a = std::stol(first);
    const std::optional<long> b = last.empty() ? std::nullopt : std::optional<long>(std::stol(last));
    // "5-3" is a 416, while a malformed header returns the limit/offset range unchanged.
    if (b && *b < a)
        throw rangeNotSatisfiable("The lower boundary must be lower than or equal to the upper boundary in the Range header.");
    r.restrictTo(a, b);
    return r;
}

// PostgREST's Content-Range: "first-last/total", "*" for an empty range, "*" for an uncounted total.
std::string contentRange(long lower, long rows, std::optional<long> total)
{
    const std::string range = rows > 0 && total.value_or(1) != 0
        ? std::to_string(lower) + "-" + std::to_string(lower + rows - 1)
        : std::string("*");
    return range + "/" + (total ? std::to_string(*total) : std::string("*"));
}

// Bodies are JSON; another content type is refused rather than read as JSON, as PostgREST does.
void checkJsonBody(const Request &req)
{
    // Parameters after ';' are dropped and the type lowercased, so "Application/JSON;
    // charset=utf-8" passes; a missing Content-Type is accepted.
    std::string type = req.header("Content-Type");
    type = type.substr(0, type.find(';'));
    type.erase(type.find_last_not_of(" \t") + 1);
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!type.empty() && type != "application/json" && type != kObjectMime)
        throw ApiError(415, "PGRST107", "Content-Type not acceptable: " + req.header("Content-Type"));
}

void checkProfile(const Request &req, const char *header)
{
    // Only a header that is present is checked; without it the schema is public.
    if (req.hasHeader(header) && req.header(header) != "public")
        throw ApiError(406, "PGRST106", "The schema must be one of the following: public");
}

struct Rows {
    long count = 0;
    std::string json = "[]";
    std::optional<long> total; // all rows the filters match, when counted
};

// Runs a statement whose one row is (count, json array[, total]) and, for a single-object request,
// checks that exactly one row came back before anything is committed.
Rows fetchRows(PgConnection &db, const std::string &sql, const Params &params, bool single)
{
    PgResult r = db.exec(sql, params);
    // Columns 0, 1 and 2 of the one result row are the count, the array text and the total, as
    // aggregate builds them; column 2 is null when no count was asked.
    Rows rows{std::stol(r.value(0, 0)), r.value(0, 1), {}};
    if (!r.isNull(0, 2))
        rows.total = std::stol(r.value(0, 2));
    if (single && rows.count != 1)
        throw ApiError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                       "The result contains " + std::to_string(rows.count) + " rows");
    return rows;
}

void sendRows(Response &res, int status, const Rows &rows, bool single)
{
    // Stripping the outer brackets of "[{...}]" leaves the one object; this relies on fetchRows
    // having checked that exactly one row came back.
    if (single)
        sendJson(res, status, rows.json.substr(1, rows.json.size() - 2),
                 "application/vnd.pgrst.object+json; charset=utf-8");
    else
        sendJson(res, status, rows.json);
}

// (count, json array, total): `totalSql` counts all matching rows, or is null when not asked.
std::string aggregate(const std::string &inner, const std::string &totalSql = "null::bigint")
{
    // coalesce turns json_agg's null over no rows into "[]"; the total subquery runs apart from
    // the inner query's limit and offset.
    return "select count(*), coalesce(json_agg(_o), '[]')::text, (" + totalSql + ") from (" + inner
        + ") _s";
}

// The JSON body's keys (an object, or the union over an array of objects), in first-seen order.
// Read in one pass with caps on keys and nesting, so that no body costs more than its length.
std::vector<std::string> bodyKeys(const std::string &body, bool allowArray, bool &isArray)
{
    std::string why;
    const auto shape = scanJson(body, &why);
    if (!shape)
        throw ApiError(400, "PGRST102", "Empty or invalid json", why);
    isArray = shape->isArray;
    // Only insert passes allowArray; an array body elsewhere falls to the object check and is
    // refused.
    if (shape->isArray && allowArray) {
        if (!shape->arrayOfObjects)
            throw ApiError(400, "PGRST102", "All object keys must match");
    } else if (!shape->isObject) {
        throw ApiError(400, "PGRST102", "Empty or invalid json");
    }
    return shape->keys;
}

void checkColumns(const Table &t, const std::vector<std::string> &keys)
{
    // Every body key must be a column of the table, so an unknown key is a 400 before any SQL
    // runs.
    for (const std::string &k : keys)
        if (!t.column(k))
            throw ApiError(400, "PGRST204",
                           "Could not find the '" + k + "' column of '" + t.name + "' in the schema cache");
}

std::string quotedList(const std::vector<std::string> &names, const std::string &prefix = {})
{
    std::string out;
    for (const std::string &n : names)
        out += (out.empty() ? "" : ", ") + prefix + quoteIdent(n);
    return out;
}

std::string tableSql(const Table &t)
{
    return "\"public\"." + quoteIdent(t.name);
}

// The WHERE clause of a change or deletion: the filters and, with `limit`/`offset`, only that
// many rows in the asked order, so a write never touches more rows than the client asked for.
std::string writeWhere(SqlBuilder &b, const Table &t, const TableQuery &q)
{
    const std::string where = whereSql(b, t, q.filters);
    if (!q.limit && !q.offset)
        return where;
    // Row picking goes by (tableoid, ctid), which only tables have, so limit or offset on a view
    // is refused.
    if (!t.hasRowIds)
        throw ApiError(400, "PGRST100", "limit and offset on a change or deletion need a table, not a view");
    std::string pick = "select _t.tableoid, _t.ctid from " + tableSql(t) + " _t" + where
        + orderSql(b, t, q.order);
    // The numbers were checked as digits when parsed, so they are written into the SQL instead of
    // bound.
    if (q.limit)
        pick += " limit " + std::to_string(std::stol(*q.limit));
    if (q.offset)
        pick += " offset " + std::to_string(std::stol(*q.offset));
    // The subselect picks the rows in the asked order and limit, and the outer condition confines
    // the change to them; update and remove call this only after requiring at least one filter.
    return where + " and (_t.tableoid, _t.ctid) in (" + pick + ")";
}

} // namespace

Table RestApi::tableOf(const Request &req)
{
    // matches[1] is the name captured by the route pattern; the table is returned as a copy.
    const std::string name = req.matches[1];
    auto t = catalog_.table(name);
    if (!t)
        throw ApiError(404, "PGRST205",
                       "Could not find the table 'public." + name + "' in the schema cache");
    return *t;
}

void RestApi::read(const Request &req, Response &res, const Caller &caller)
{
    checkProfile(req, "Accept-Profile");
    const Table t = tableOf(req);
    const TableQuery q = parseTableQuery(req);
    const Preferences prefer = preferencesOf(req);
    RowRange range = rangeOf(req, q.limit, q.offset);
    // maxRows caps the upper bound: with maxRows 1000 and no limit, rows 0 to 999 are read.
    if (cfg_.maxRows > 0)
        range.restrictTo(range.lower, range.lower + cfg_.maxRows - 1);
    SqlBuilder b;
    const std::string where = whereSql(b, t, q.filters);
    std::string inner = "select " + selectObjectSql(b, t, q.select) + " as _o from " + tableSql(t)
        + " _t" + where + orderSql(b, t, q.order);
    if (range.upper)
        inner += " limit " + std::to_string(std::max(0L, *range.upper - range.lower + 1));
    if (range.lower > 0)
        inner += " offset " + std::to_string(range.lower);
    // The total counts the same filters without any range, and only when a count was preferred.
    const std::string total = prefer.count ? "select count(*) from " + tableSql(t) + " _t" + where
                                           : std::string("null::bigint");
    PgConnection &db = PgConnection::forThread(cfg_.conninfo);
    Transaction tx(db);
    enterRole(db, cfg_, caller, req.method, req.path);
    const bool single = wantsObject(req);
    const Rows rows = fetchRows(db, aggregate(inner, total), b.params(), single);
    tx.commit();
    // The 416 needs a counted total; an offset equal to the total gives an empty page, not an
    // error.
    if (rows.total && range.lower > *rows.total)
        throw rangeNotSatisfiable("An offset of " + std::to_string(range.lower)
                                  + " was requested, but there are only "
                                  + std::to_string(*rows.total) + " rows.");
    if (!prefer.applied.empty())
        res.setHeader("Preference-Applied", prefer.applied);
    res.setHeader("Content-Range", contentRange(range.lower, rows.count, rows.total));
    // 206 marks a counted read that returned fewer rows than match; a single-object read is always
    // 200.
    const bool partial = !single && rows.total && rows.count < *rows.total;
    sendRows(res, partial ? 206 : 200, rows, single);
}

void RestApi::insert(const Request &req, Response &res, const Caller &caller)
{
    checkProfile(req, "Content-Profile");
    checkJsonBody(req);
    const Table t = tableOf(req);
    const TableQuery q = parseTableQuery(req);
    // Any Prefer item containing "resolution=" refuses the request, since upsert is not built
    // here.
    if (prefers(req, "resolution="))
        throw ApiError(400, "PGRST100", "upsert (Prefer: resolution) is not supported here");
    bool isArray = false;
    std::vector<std::string> keys = bodyKeys(req.body, true, isArray);
    // A `columns` parameter replaces the body's keys, so only those columns are inserted.
    if (q.columns) {
        keys.clear();
        for (const SelectItem &c : parseSelect(*q.columns))
            keys.push_back(c.field.column);
    }
    checkColumns(t, keys);
    SqlBuilder b;
    // An object body is wrapped into a one-element array, so both shapes take the same recordset
    // path.
    const std::string rows = b.bind(isArray ? req.body : "[" + req.body + "]");
    std::string ins = "insert into " + tableSql(t) + " as _t ";
    // With no keys, as for `{}`, one row of column defaults is inserted per array element.
    if (keys.empty())
        ins += "select from json_array_elements(" + rows + "::json)";
    else
        ins += "(" + quotedList(keys) + ") select " + quotedList(keys, "_r.")
            + " from json_populate_recordset(null::" + tableSql(t) + ", " + rows + "::json) _r";
    ins += " returning " + selectObjectSql(b, t, q.select) + " as _o";
    write(req, res, caller, ins, b.params(), 201, 201);
}

void RestApi::write(const Request &req, Response &res, const Caller &caller,
                    const std::string &statement, const Params &params, int withRows,
                    int withoutRows)
{
    const Preferences prefer = preferencesOf(req);
    PgConnection &db = PgConnection::forThread(cfg_.conninfo);
    Transaction tx(db);
    enterRole(db, cfg_, caller, req.method, req.path);
    const bool single = prefer.representation && wantsObject(req);
    // The statement runs as a CTE so its returning rows can go through the same aggregate as a
    // read.
    Rows result = fetchRows(db, "with _w as (" + statement + ") " + aggregate("select _o from _w"),
                            params, single);
    tx.commit();
    // For a write the touched rows are the total, so count=exact reports the same number as the
    // range.
    if (prefer.count)
        result.total = result.count;
    if (!prefer.applied.empty())
        res.setHeader("Preference-Applied", prefer.applied);
    // Inserts tell only the total; changes and deletions the touched rows as a range, as PostgREST.
    res.setHeader("Content-Range", req.method == "POST" ? contentRange(0, 0, result.total)
                                                         : contentRange(0, result.count, result.total));
    if (prefer.representation)
        sendRows(res, withRows, result, single);
    else
        res.status = withoutRows;
}

void RestApi::update(const Request &req, Response &res, const Caller &caller)
{
    checkProfile(req, "Content-Profile");
    checkJsonBody(req);
    const Table t = tableOf(req);
    const TableQuery q = parseTableQuery(req);
    bool isArray = false;
    const std::vector<std::string> keys = bodyKeys(req.body, false, isArray);
    checkColumns(t, keys);
    // The filter check comes before the empty-body shortcut, so an empty body without filters is
    // still a 400.
    if (q.filters.empty())
        throw ApiError(400, "21000", "UPDATE requires a WHERE clause");
    // A body with no keys changes nothing and answers without touching the database.
    if (keys.empty()) {
        const Preferences prefer = preferencesOf(req);
        res.setHeader("Content-Range", prefer.count ? "*/0" : "*/*");
        if (prefer.representation)
            sendJson(res, 200, "[]");
        else
            res.status = 204;
        return;
    }
    SqlBuilder b;
    std::string set;
    // Only the body's keys are set, each from the same-named field of the record
    // json_populate_record builds, so its value is cast to the column's type.
    for (const std::string &k : keys)
        set += (set.empty() ? "" : ", ") + quoteIdent(k) + " = _r." + quoteIdent(k);
    const std::string from = " from json_populate_record(null::" + tableSql(t) + ", "
        + b.bind(req.body) + "::json) _r";
    const std::string upd = "update " + tableSql(t) + " as _t set " + set + from
        + writeWhere(b, t, q) + " returning " + selectObjectSql(b, t, q.select) + " as _o";
    write(req, res, caller, upd, b.params(), 200, 204);
}

void RestApi::remove(const Request &req, Response &res, const Caller &caller)
{
    checkProfile(req, "Content-Profile");
    const Table t = tableOf(req);
    const TableQuery q = parseTableQuery(req);
    if (q.filters.empty())
        throw ApiError(400, "21000", "DELETE requires a WHERE clause");
    SqlBuilder b;
    const std::string del = "delete from " + tableSql(t) + " as _t" + writeWhere(b, t, q)
        + " returning " + selectObjectSql(b, t, q.select) + " as _o";
    write(req, res, caller, del, b.params(), 200, 204);
}

void RestApi::rpc(const Request &req, Response &res, const Caller &caller)
{
    checkProfile(req, "Content-Profile");
    checkJsonBody(req);
    const std::string name = req.matches[1];
    // An empty body calls the function with no arguments.
    const std::string body = req.body.empty() ? std::string("{}") : req.body;
    bool isArray = false;
    const std::vector<std::string> keys = bodyKeys(body, false, isArray);
    // The overload whose parameters take exactly the given names, as PostgREST picks it.
    const Function *chosen = nullptr;
    const std::vector<Function> candidates = catalog_.functions(name);
    for (const Function &f : candidates) {
        bool fits = std::all_of(keys.begin(), keys.end(), [&](const std::string &k) {
            return std::find(f.argNames.begin(), f.argNames.end(), k) != f.argNames.end();
        });
        for (size_t i = 0; fits && i + f.defaults < f.argNames.size(); ++i)
            fits = std::find(keys.begin(), keys.end(), f.argNames[i]) != keys.end();
        if (fits) {
            // chosen points into candidates, which must stay alive and unchanged while chosen is
            // used.
            chosen = &f;
            break;
        }
    }
    if (!chosen) {
        std::string list;
        for (const std::string &k : keys)
            list += (list.empty() ? "" : ", ") + k;
        throw ApiError(404, "PGRST202",
                       "Could not find the function public." + name + "(" + list
                           + ") in the schema cache");
    }
    SqlBuilder b;
    const std::string args = b.bind(body);
    std::string call;
    // Only given parameters are passed, by name, so those left out take their defaults; json and
    // jsonb take the JSON value with `->`, the others its text with `->>`, then cast to the
    // parameter type.
    for (size_t i = 0; i < chosen->argNames.size(); ++i) {
        const std::string &arg = chosen->argNames[i];
        if (std::find(keys.begin(), keys.end(), arg) == keys.end())
            continue;
        const std::string &type = chosen->argTypes[i];
        const bool json = type == "json" || type == "jsonb";
        call += (call.empty() ? "" : ", ") + quoteIdent(arg) + " => (" + args + "::json"
            + (json ? "->" : "->>") + b.bind(arg) + ")::" + type;
    }
    call = "\"public\"." + quoteIdent(name) + "(" + call + ")";
    PgConnection &db = PgConnection::forThread(cfg_.conninfo);
    Transaction tx(db);
    enterRole(db, cfg_, caller, req.method, req.path);
    // Three result shapes: void answers 204, a set answers rows like a read, and a single value is
    // sent as JSON, with a null result sent as null.
    if (chosen->returnsVoid) {
        db.exec("select " + call, b.params());
        tx.commit();
        res.status = 204;
        return;
    }
    if (chosen->returnsSet) {
        const bool single = wantsObject(req);
        const Rows rows = fetchRows(db, aggregate("select _r as _o from " + call + " _r"),
                                    b.params(), single);
        tx.commit();
        sendRows(res, 200, rows, single);
        return;
    }
    PgResult r = db.exec("select coalesce(to_json(" + call + ")::text, 'null')", b.params());
    tx.commit();
    sendJson(res, 200, r.value(0, 0));
}

void RestApi::registerRoutes(Router &router)
{
    using Handler = void (RestApi::*)(const Request &, Response &, const Caller &);
    auto route = [this](Handler h) {
        return [this, h](const Request &req, Response &res) {
            // caller is declared outside the try so the SqlError handler can still read it; when
            // authentication throws ApiError it stays default-constructed and is not used.
            Caller caller;
            try {
                caller = authenticate(req, cfg_);
                (this->*h)(req, res, caller);
            } catch (const ApiError &e) {
                sendApiError(res, e);
            } catch (const SqlError &e) {
                sendApiError(res, apiErrorFromSql(e, caller.anonymous()));
            }
        };
    };
    const std::string table = R"(/rest/v1/([^/]+))";
    const std::string fn = R"(/rest/v1/rpc/([^/]+))";
    router.add("POST", fn, route(&RestApi::rpc));
    router.add("GET", table, route(&RestApi::read));
    router.add("POST", table, route(&RestApi::insert));
    router.add("PATCH", table, route(&RestApi::update));
    router.add("DELETE", table, route(&RestApi::remove));
}

} // namespace localbase
