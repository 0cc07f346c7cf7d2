/*
 * Reads the public schema's relations, their columns and its plain functions from the PostgreSQL
 * system catalogs into an immutable Snapshot, and answers lookups from it. table and functions
 * first search the cached snapshot and, on a miss, ask for a refreshed one. snapshot reloads only
 * when the cached one is more than a second old. The mutex guards the cached pointer and the
 * reload, so concurrent misses wait for a single load. Callers still holding an older shared_ptr
 * keep using that snapshot unaffected.
 */
#include "catalog.h"

namespace localbase {

namespace {

// PostgreSQL prints text[] with braces and quotes only where needed; argument names are plain
// identifiers in practice, but quoted ones are unescaped too.
std::vector<std::string> parseTextArray(const std::string &s)
{
    // Strips the outer braces and splits on commas outside quotes, so {a,"b c",d} gives a, b c and
    // d. An empty array {} gives one empty string, which load's resize to the argument count
    // removes.
    std::vector<std::string> out;
    if (s.size() < 2)
        return out;
    std::string cur;
    bool quoted = false;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        const char c = s[i];
        if (quoted) {
            // A backslash inside quotes takes the next character literally, unless that character
            // is the closing brace.
            if (c == '\\' && i + 2 < s.size())
                cur += s[++i];
            else if (c == '"')
                quoted = false;
            else
                cur += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

} // namespace

// Linear search by exact, case-sensitive name; nullptr when the relation has no such column.
const Column *Table::column(const std::string &n) const
{
    for (const Column &c : columns)
        if (c.name == n)
            return &c;
    return nullptr;
}

std::shared_ptr<const Catalog::Snapshot> Catalog::load()
{
    PgConnection &db = PgConnection::forThread(conninfo_);
    auto snap = std::make_shared<Snapshot>();
    // Ordered by relation, then attribute number, so columns keep their table order. Relations
    // with no user columns give no rows and are therefore absent from the snapshot.
    PgResult cols = db.exec(
        "select c.relname, a.attname, format_type(a.atttypid, a.atttypmod), c.relkind in ('r', 'p') "
        "from pg_class c join pg_namespace n on n.oid = c.relnamespace "
        "join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped "
        "where n.nspname = 'public' and c.relkind in ('r', 'v', 'm', 'p', 'f') "
        "order by c.relname, a.attnum");
    for (int i = 0; i < cols.rows(); ++i) {
        // operator[] creates the Table on its first column row; later rows of the same relation
        // append to it.
        Table &t = snap->tables[cols.value(i, 0)];
        t.name = cols.value(i, 0);
        // Only ordinary and partitioned tables (relkind r, p) get row ids; views, materialized
        // views and foreign tables do not.
        t.hasRowIds = cols.value(i, 3) == "t";
        t.columns.push_back({cols.value(i, 1), cols.value(i, 2)});
    }
    // prokind 'f' leaves out procedures, aggregates and window functions. A null proallargtypes
    // leaves out functions with output arguments.
    PgResult fns = db.exec(
        "select p.proname, coalesce(p.proargnames, '{}'::text[]), "
        "array_to_string(array(select format_type(t, null) from unnest(p.proargtypes) t), ','), "
        "p.pronargdefaults, p.proretset, p.prorettype = 'void'::regtype, p.pronargs "
        "from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
        "where n.nspname = 'public' and p.prokind = 'f' "
        "and (p.proallargtypes is null)");
    for (int i = 0; i < fns.rows(); ++i) {
        Function f;
        f.name = fns.value(i, 0);
        f.argNames = parseTextArray(fns.value(i, 1));
        const int nargs = std::stoi(fns.value(i, 6));
        // Type names never contain commas without parentheses; split on top-level commas only.
        std::string types = fns.value(i, 2);
        // Splits "integer,text" into integer and text, while a comma inside parentheses stays
        // within its type.
        std::string cur;
        int depth = 0;
        for (char c : types) {
            if (c == '(')
                ++depth;
            if (c == ')')
                --depth;
            if (c == ',' && depth == 0) {
                f.argTypes.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        // A function without arguments has an empty type list, not a list with one empty entry.
        if (!types.empty())
            f.argTypes.push_back(cur);
        // Unnamed arguments get empty names, so argNames lines up with argTypes index by index.
        f.argNames.resize(static_cast<size_t>(nargs));
        // A function whose split types do not match pronargs is skipped instead of being stored
        // with wrong types.
        if (f.argTypes.size() != static_cast<size_t>(nargs))
            continue;
        f.defaults = std::stoi(fns.value(i, 3));
        f.returnsSet = fns.value(i, 4) == "t";
        f.returnsVoid = fns.value(i, 5) == "t";
        // A multimap, so every overload of one name is kept.
        snap->functions.emplace(f.name, std::move(f));
    }
    return snap;
}

std::shared_ptr<const Catalog::Snapshot> Catalog::snapshot(bool refresh)
{
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    // The age check applies only to refreshes. The first call always loads, and a refresh within a
    // second of the last load returns the cached snapshot, so a stream of unknown names costs at
    // most one reload per second.
    if (!current_ || (refresh && now - loadedAt_ > std::chrono::seconds(1))) {
        current_ = load();
        loadedAt_ = now;
    }
    return current_;
}

std::optional<Table> Catalog::table(const std::string &name)
{
    // A miss on the cached snapshot is retried on a refreshed one, so a table created after the
    // last load is still found; the Table is returned as a copy.
    for (bool refresh : {false, true}) {
        auto snap = snapshot(refresh);
        auto it = snap->tables.find(name);
        if (it != snap->tables.end())
            return it->second;
    }
    return std::nullopt;
}

std::vector<Function> Catalog::functions(const std::string &name)
{
    // Returns all overloads of the name, looked up the same way; an empty vector means none exists
    // even after a refresh.
    for (bool refresh : {false, true}) {
        auto snap = snapshot(refresh);
        auto [b, e] = snap->functions.equal_range(name);
        if (b != e) {
            std::vector<Function> out;
            for (auto it = b; it != e; ++it)
                out.push_back(it->second);
            return out;
        }
    }
    return {};
}

} // namespace localbase
