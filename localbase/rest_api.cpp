#include "rest_api.h"

#include "http_support.h"
#include "rest_query.h"

#include <httplib.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace localbase {

namespace {

constexpr const char *kObjectMime = "application/vnd.pgrst.object+json";

struct TableQuery {
    std::vector<SelectItem> select{SelectItem{true, {}, {}}};
    std::vector<Filter> filters;
    std::vector<OrderItem> order;
    std::optional<std::string> limit;
    std::optional<std::string> offset;
    std::optional<std::string> columns;
};

TableQuery parseTableQuery(const httplib::Request &req)
{
    TableQuery q;
    for (const auto &[key, value] : parseQueryString(rawQueryOf(req.target))) {
        if (key == "select")
            q.select = parseSelect(value);
        else if (key == "order")
            q.order = parseOrder(value);
        else if (key == "limit" || key == "offset") {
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

bool wantsObject(const httplib::Request &req)
{
    return req.get_header_value("Accept").find(kObjectMime) != std::string::npos;
}

bool prefers(const httplib::Request &req, const std::string &item)
{
    const std::string prefer = req.get_header_value("Prefer");
    return prefer.find(item) != std::string::npos;
}

void checkProfile(const httplib::Request &req, const char *header)
{
    if (req.has_header(header) && req.get_header_value(header) != "public")
        throw ApiError(406, "PGRST106", "The schema must be one of the following: public");
}

struct Rows {
    long count = 0;
    std::string json = "[]";
};

// Runs a statement whose one row is (count, json array) and, for a single-object request, checks
// that exactly one row came back before anything is committed.
Rows fetchRows(PgConnection &db, const std::string &sql, const Params &params, bool single)
{
    PgResult r = db.exec(sql, params);
    Rows rows{std::stol(r.value(0, 0)), r.value(0, 1)};
    if (single && rows.count != 1)
        throw ApiError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                       "The result contains " + std::to_string(rows.count) + " rows");
    return rows;
}

void sendRows(httplib::Response &res, int status, const Rows &rows, bool single)
{
    if (single)
        sendJson(res, status, rows.json.substr(1, rows.json.size() - 2),
                 "application/vnd.pgrst.object+json; charset=utf-8");
    else
        sendJson(res, status, rows.json);
}

std::string aggregate(const std::string &inner)
{
    return "select count(*), coalesce(json_agg(_o), '[]')::text from (" + inner + ") _s";
}

// The JSON body's keys (an object, or the union over an array of objects), in first-seen order.
std::vector<std::string> bodyKeys(const std::string &body, bool allowArray, bool &isArray)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(body), &err);
    std::vector<QJsonObject> objects;
    isArray = doc.isArray();
    if (doc.isObject()) {
        objects.push_back(doc.object());
    } else if (doc.isArray() && allowArray) {
        for (const QJsonValue &v : doc.array()) {
            if (!v.isObject())
                throw ApiError(400, "PGRST102", "All object keys must match");
            objects.push_back(v.toObject());
        }
    } else {
        throw ApiError(400, "PGRST102", "Empty or invalid json");
    }
    std::vector<std::string> keys;
    for (const QJsonObject &o : objects)
        for (const QString &k : o.keys()) {
            const std::string key = k.toStdString();
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
        }
    return keys;
}

void checkColumns(const Table &t, const std::vector<std::string> &keys)
{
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

} // namespace

Table RestApi::tableOf(const httplib::Request &req)
{
    const std::string name = req.matches[1];
    auto t = catalog_.table(name);
    if (!t)
        throw ApiError(404, "PGRST205",
                       "Could not find the table 'public." + name + "' in the schema cache");
    return *t;
}

void RestApi::read(const httplib::Request &req, httplib::Response &res, const Caller &caller)
{
    checkProfile(req, "Accept-Profile");
    const Table t = tableOf(req);
    const TableQuery q = parseTableQuery(req);
    SqlBuilder b;
    std::string inner = "select " + selectObjectSql(b, t, q.select) + " as _o from " + tableSql(t)
        + " _t" + whereSql(b, t, q.filters) + orderSql(b, t, q.order);
    if (q.limit)
        inner += " limit " + b.bind(*q.limit) + "::bigint";
    if (q.offset)
        inner += " offset " + b.bind(*q.offset) + "::bigint";
    PgConnection &db = PgConnection::forThread(cfg_.conninfo);
    Transaction tx(db);
    enterRole(db, caller, req.method, req.path);
    const bool single = wantsObject(req);
    const Rows rows = fetchRows(db, aggregate(inner), b.params(), single);
    tx.commit();
    const long first = q.offset ? std::stol(*q.offset) : 0;
    res.set_header("Content-Range", rows.count > 0 ? std::to_string(first) + "-"
                                          + std::to_string(first + rows.count - 1) + "/*"
                                                   : std::string("*/*"));
    sendRows(res, 200, rows, single);
}

void RestApi::insert(const httplib::Request &req, httplib::Response &res, const Caller &caller)
{
    checkProfile(req, "Content-Profile");
    const Table t = tableOf(req);
    const TableQuery q = parseTableQuery(req);
    if (prefers(req, "resolution="))
        throw ApiError(400, "PGRST100", "upsert (Prefer: resolution) is not supported here");
    bool isArray = false;
    std::vector<std::string> keys = bodyKeys(req.body, true, isArray);
    if (q.columns) {
        keys.clear();
        for (const SelectItem &c : parseSelect(*q.columns))
            keys.push_back(c.field.column);
    }
    checkColumns(t, keys);
    SqlBuilder b;
    const std::string rows = b.bind(isArray ? req.body : "[" + req.body + "]");
    std::string ins = "insert into " + tableSql(t) + " as _t ";
    if (keys.empty())
        ins += "select from json_array_elements(" + rows + "::json)";
    else
        ins += "(" + quotedList(keys) + ") select " + quotedList(keys, "_r.")
            + " from json_populate_recordset(null::" + tableSql(t) + ", " + rows + "::json) _r";
    ins += " returning " + selectObjectSql(b, t, q.select) + " as _o";
    write(req, res, caller, ins, b.params(), 201, 201);
}

void RestApi::write(const httplib::Request &req, httplib::Response &res, const Caller &caller,
                    const std::string &statement, const Params &params, int withRows,
                    int withoutRows)
{
    PgConnection &db = PgConnection::forThread(cfg_.conninfo);
    Transaction tx(db);
    enterRole(db, caller, req.method, req.path);
    const bool representation = prefers(req, "return=representation");
    const bool single = representation && wantsObject(req);
    const Rows result = fetchRows(db, "with _w as (" + statement + ") "
                                          + aggregate("select _o from _w"),
                                  params, single);
    tx.commit();
    if (representation)
        sendRows(res, withRows, result, single);
    else
        res.status = withoutRows;
}

void RestApi::update(const httplib::Request &req, httplib::Response &res, const Caller &caller)
{
    checkProfile(req, "Content-Profile");
    const Table t = tableOf(req);
    const TableQuery q = parseTableQuery(req);
    bool isArray = false;
    const std::vector<std::string> keys = bodyKeys(req.body, false, isArray);
    checkColumns(t, keys);
    if (q.filters.empty())
        throw ApiError(400, "21000", "UPDATE requires a WHERE clause");
    const bool representation = prefers(req, "return=representation");
    if (keys.empty()) {
        if (representation)
            sendJson(res, 200, "[]");
        else
            res.status = 204;
        return;
    }
    SqlBuilder b;
    std::string set;
    for (const std::string &k : keys)
        set += (set.empty() ? "" : ", ") + quoteIdent(k) + " = _r." + quoteIdent(k);
    const std::string from = " from json_populate_record(null::" + tableSql(t) + ", "
        + b.bind(req.body) + "::json) _r";
    const std::string upd = "update " + tableSql(t) + " as _t set " + set + from
        + whereSql(b, t, q.filters) + " returning " + selectObjectSql(b, t, q.select) + " as _o";
    write(req, res, caller, upd, b.params(), 200, 204);
}

void RestApi::remove(const httplib::Request &req, httplib::Response &res, const Caller &caller)
{
    checkProfile(req, "Content-Profile");
    const Table t = tableOf(req);
    const TableQuery q = parseTableQuery(req);
    if (q.filters.empty())
        throw ApiError(400, "21000", "DELETE requires a WHERE clause");
    SqlBuilder b;
    const std::string del = "delete from " + tableSql(t) + " as _t" + whereSql(b, t, q.filters)
        + " returning " + selectObjectSql(b, t, q.select) + " as _o";
    write(req, res, caller, del, b.params(), 200, 204);
}

void RestApi::rpc(const httplib::Request &req, httplib::Response &res, const Caller &caller)
{
    checkProfile(req, "Content-Profile");
    const std::string name = req.matches[1];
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
    enterRole(db, caller, req.method, req.path);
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

void RestApi::registerRoutes(httplib::Server &server)
{
    using Handler = void (RestApi::*)(const httplib::Request &, httplib::Response &, const Caller &);
    auto route = [this](Handler h) {
        return [this, h](const httplib::Request &req, httplib::Response &res) {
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
    server.Post(fn, route(&RestApi::rpc));
    server.Get(table, route(&RestApi::read));
    server.Post(table, route(&RestApi::insert));
    server.Patch(table, route(&RestApi::update));
    server.Delete(table, route(&RestApi::remove));
}

} // namespace localbase
