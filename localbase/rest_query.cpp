/*
 * Turns the select, filter and order query-string grammar into small structs, then turns those
 * structs into SQL fragments over a table aliased `_t`. Parsing only looks at text. It throws a
 * 400 parse error on anything outside the grammar. The builders check each column against the
 * Table. They pass every value, including JSON keys and select keys, through one SqlBuilder, so
 * each becomes a numbered parameter. Column names are the only identifiers written into the SQL,
 * and they go through quoteIdent.
 */
#include "rest_query.h"

#include <algorithm>

namespace localbase {

namespace {

// The whole message text is wrapped in literal double quotes, and the fourth argument is always
// "unexpected input".
ApiError parseError(const std::string &what, const std::string &text)
{
    return ApiError(400, "PGRST100", "\"failed to parse " + what + " (" + text + ")\"",
                    std::optional<std::string>("unexpected input"));
}

// A key counts as an array index when it is an optional leading '-' plus at least one digit, and
// shorter than 10 characters. That keeps it inside int range. So "42" and "-1" pass, while "-", ""
// and "1234567890" fail.
bool isIndex(const std::string &key)
{
    // A lone "-" leaves i at 0, so the dash itself is tested as a digit and fails.
    size_t i = key.size() > 1 && key[0] == '-' ? 1 : 0;
    return i < key.size()
        && std::all_of(key.begin() + static_cast<long>(i), key.end(),
                       [](char c) { return c >= '0' && c <= '9'; })
        && key.size() < 10;
}

// Splits on sep only outside double quotes, and the quote characters stay in the pieces. The
// result always has at least one element: "" gives one empty part, and "a,,b" gives "a", "", "b".
// Callers reject the empty parts.
std::vector<std::string> splitTopLevel(const std::string &text, char sep)
{
    std::vector<std::string> parts;
    std::string cur;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == sep && !quoted) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

// Clients strip white space from select and order lists; tolerate it around items anyway.
std::string trimmed(const std::string &s)
{
    const size_t b = s.find_first_not_of(" \t\n");
    const size_t e = s.find_last_not_of(" \t\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Removes one surrounding pair of double quotes only. A single '"' is kept because it is shorter
// than 2, and inner quotes are left alone.
std::string unquote(const std::string &s)
{
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        return s.substr(1, s.size() - 2);
    return s;
}

} // namespace

// Splits at each "->", and a '>' right after it marks a ->> (text) step. For example,
// `biz->"a.b"->>no` gives column biz with steps {a.b, jsonb} and {no, text}. An empty column or an
// empty key throws.
FieldRef parseField(const std::string &text)
{
    FieldRef f;
    size_t pos = text.find("->");
    f.column = unquote(text.substr(0, pos));
    if (f.column.empty())
        throw parseError("field", text);
    while (pos != std::string::npos) {
        FieldRef::Step step;
        pos += 2;
        // find("->") matches the first two characters of "->>", so the third '>' is seen here.
        if (pos < text.size() && text[pos] == '>') {
            step.asText = true;
            ++pos;
        }
        const size_t next = text.find("->", pos);
        // When there is no further "->", a length of npos takes the rest of the text.
        step.key = unquote(text.substr(pos, next == std::string::npos ? next : next - pos));
        if (step.key.empty())
            throw parseError("json path", text);
        f.path.push_back(step);
        pos = next;
    }
    return f;
}

std::vector<SelectItem> parseSelect(const std::string &text)
{
    std::vector<SelectItem> items;
    for (const std::string &raw : splitTopLevel(text, ',')) {
        const std::string part = trimmed(raw);
        // Empty items, parentheses (embedded resources) and "::" casts are all outside this
        // grammar.
        if (part.empty() || part.find('(') != std::string::npos || part.find("::") != std::string::npos)
            throw parseError("select", text);
        SelectItem item;
        if (part == "*") {
            item.star = true;
            items.push_back(item);
            continue;
        }
        std::string fieldText = part;
        const size_t colon = part.find(':');
        // A colon counts as an alias separator only before any "->". find returns npos when there
        // is no arrow, which is larger than any colon. So "n:biz->>no" gets alias n, while in
        // "biz->a:b" the colon stays inside the JSON key "a:b".
        if (colon != std::string::npos && part.find("->") > colon) {
            item.alias = unquote(part.substr(0, colon));
            fieldText = part.substr(colon + 1);
            if (item.alias.empty())
                throw parseError("select", text);
        }
        item.field = parseField(fieldText);
        // For example, "biz->>no" is answered under the key "no".
        if (item.alias.empty())
            item.alias = item.field.path.empty() ? item.field.column : item.field.path.back().key;
        items.push_back(item);
    }
    return items;
}

// The value is "[not.]op.rest" and is split at the first dot after the optional "not.". So
// "eq.1.5" gives op eq with value "1.5".
Filter parseFilter(const std::string &key, const std::string &value)
{
    Filter f;
    f.field = parseField(key);
    std::string rest = value;
    if (rest.rfind("not.", 0) == 0) {
        f.negate = true;
        rest = rest.substr(4);
    }
    const size_t dot = rest.find('.');
    if (dot == std::string::npos)
        throw parseError("filter", value);
    f.op = rest.substr(0, dot);
    f.value = rest.substr(dot + 1);
    static const char *ops[] = {"eq", "neq", "gt", "gte", "lt", "lte", "like", "ilike", "is"};
    if (std::none_of(std::begin(ops), std::end(ops), [&](const char *o) { return f.op == o; }))
        throw parseError("filter", value);
    // whereSql writes an "is" value into the SQL as text rather than binding it, so only these
    // four words get through.
    if (f.op == "is") {
        static const char *vals[] = {"null", "true", "false", "unknown"};
        if (std::none_of(std::begin(vals), std::end(vals), [&](const char *v) { return f.value == v; }))
            throw parseError("filter", value);
    }
    return f;
}

// Modifiers are peeled off from the right. A nulls modifier is taken only as the very last one,
// and a direction only before it. For example, "biz->>a.b.desc.nullslast" gives Last, then
// descending, and stops at "b". The field is "biz->>a.b". In "x.nullsfirst.desc", nullsfirst is
// refused after desc, so the field becomes "x.nullsfirst" and later fails as an unknown column.
std::vector<OrderItem> parseOrder(const std::string &text)
{
    std::vector<OrderItem> items;
    for (const std::string &raw : splitTopLevel(text, ',')) {
        const std::string part = trimmed(raw);
        // Modifiers come last, after the field, which may contain dots inside JSON keys.
        std::string fieldText = part;
        OrderItem item;
        bool directionSeen = false;
        bool nullsSeen = false;
        for (;;) {
            const size_t dot = fieldText.rfind('.');
            if (dot == std::string::npos)
                break;
            const std::string mod = fieldText.substr(dot + 1);
            if (!nullsSeen && !directionSeen && (mod == "nullsfirst" || mod == "nullslast")) {
                item.nulls = mod == "nullsfirst" ? OrderItem::Nulls::First : OrderItem::Nulls::Last;
                nullsSeen = true;
            } else if (!directionSeen && (mod == "asc" || mod == "desc")) {
                item.descending = mod == "desc";
                directionSeen = true;
            } else {
                break;
            }
            fieldText = fieldText.substr(0, dot);
        }
        // For example, ".desc" or "" leaves no field at all.
        if (fieldText.empty())
            throw parseError("order", text);
        item.field = parseField(fieldText);
        items.push_back(item);
    }
    return items;
}

// Appends the value and returns its 1-based placeholder, so the first call gives "$1".
// Placeholders refer to parameters by number, so fragments may be joined in any order, but all of
// them must share this builder.
std::string SqlBuilder::bind(const std::string &value)
{
    params_.emplace_back(value);
    return "$" + std::to_string(params_.size());
}

// Doubles each embedded quote, so a"b becomes "a""b".
std::string quoteIdent(const std::string &name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// Each path step wraps the expression so far and binds its key. Index-like keys are cast to int so
// -> reads an array element, and other keys are cast to text so it reads an object member. For
// example, biz->items->0->>name becomes (((_t."biz"->$1::text)->$2::int)->>$3::text).
std::string fieldSql(SqlBuilder &b, const Table &table, const FieldRef &f)
{
    if (!table.column(f.column) || f.column.find('\0') != std::string::npos)
        throw ApiError(400, "42703", "column " + table.name + "." + f.column + " does not exist");
    std::string sql = "_t." + quoteIdent(f.column);
    for (const FieldRef::Step &s : f.path)
        sql = "(" + sql + (s.asText ? "->>" : "->") + b.bind(s.key)
            + (isIndex(s.key) ? "::int)" : "::text)");
    return sql;
}

std::string selectObjectSql(SqlBuilder &b, const Table &table, const std::vector<SelectItem> &items)
{
    // A select that is only "*" sends the row as to_json makes it, with no per-column keys.
    if (items.size() == 1 && items[0].star)
        return "to_json(_t)";
    std::vector<std::pair<std::string, std::string>> pairs;
    // A star among other items expands to every column in table order, under its own name. Every
    // key is bound as a text parameter.
    for (const SelectItem &item : items) {
        if (item.star) {
            for (const Column &c : table.columns)
                pairs.emplace_back(c.name, "_t." + quoteIdent(c.name));
        } else {
            pairs.emplace_back(item.alias, fieldSql(b, table, item.field));
        }
    }
    // json_build_object takes at most 100 arguments; a wider select is built from pieces.
    std::string sql;
    // Each piece takes up to 50 pairs (100 arguments), and the pieces are merged with jsonb ||.
    // For example, 120 pairs become pieces of 50, 50 and 20, and the result is cast back to json.
    for (size_t i = 0; i < pairs.size(); i += 50) {
        std::string part = "jsonb_build_object(";
        for (size_t j = i; j < std::min(pairs.size(), i + 50); ++j)
            part += (j > i ? ", " : "") + b.bind(pairs[j].first) + "::text, " + pairs[j].second;
        part += ")";
        sql = sql.empty() ? part : sql + " || " + part;
    }
    // With one piece, its "jsonb_build_object" prefix is swapped for json_build_object, so no
    // jsonb round trip happens.
    if (pairs.size() <= 50)
        return "json_build_object" + sql.substr(std::string("jsonb_build_object").size());
    return "(" + sql + ")::json";
}

std::string whereSql(SqlBuilder &b, const Table &table, const std::vector<Filter> &filters)
{
    std::string sql;
    for (const Filter &f : filters) {
        const std::string field = fieldSql(b, table, f.field);
        std::string cond;
        // This relies on parseFilter allowing only null, true, false or unknown here.
        if (f.op == "is") {
            cond = field + " is " + f.value;
        } else {
            static const std::pair<const char *, const char *> ops[] = {
                {"eq", "="}, {"neq", "<>"}, {"gt", ">"}, {"gte", ">="}, {"lt", "<"},
                {"lte", "<="}, {"like", "like"}, {"ilike", "ilike"}};
            std::string value = f.value;
            // The '*' wildcard of like and ilike becomes SQL '%'. For example, ilike.*smith* gives
            // `_t."name" ilike $1` with "%smith%" bound.
            if (f.op == "like" || f.op == "ilike")
                std::replace(value.begin(), value.end(), '*', '%');
            for (const auto &[name, sqlOp] : ops)
                if (f.op == name)
                    cond = field + " " + sqlOp + " " + b.bind(value);
        }
        if (f.negate)
            cond = "not (" + cond + ")";
        // Conditions are joined with and. With no filters the result is empty, and the statement
        // has no where clause.
        sql += (sql.empty() ? " where " : " and ") + cond;
    }
    return sql;
}

std::string orderSql(SqlBuilder &b, const Table &table, const std::vector<OrderItem> &items)
{
    std::string sql;
    for (const OrderItem &o : items) {
        sql += sql.empty() ? " order by " : ", ";
        // The direction is always written out, while nulls first or last appears only when it was
        // asked for, leaving the database default otherwise.
        sql += fieldSql(b, table, o.field) + (o.descending ? " desc" : " asc");
        if (o.nulls == OrderItem::Nulls::First)
            sql += " nulls first";
        else if (o.nulls == OrderItem::Nulls::Last)
            sql += " nulls last";
    }
    return sql;
}

} // namespace localbase
