#pragma once

#include "catalog.h"
#include "http_support.h"

#include <string>
#include <vector>

namespace localbase {

// A column, possibly followed by JSON path steps: biz->no (jsonb) or biz->>no (text).
struct FieldRef {
    struct Step {
        std::string key;
        bool asText = false;
    };
    std::string column;
    std::vector<Step> path;
};

struct SelectItem {
    bool star = false;
    std::string alias; // key in the answer: explicit alias, else the last path key, else the column
    FieldRef field;
};

struct Filter {
    FieldRef field;
    bool negate = false;
    std::string op; // eq neq gt gte lt lte like ilike is
    std::string value;
};

struct OrderItem {
    FieldRef field;
    bool descending = false;
    enum class Nulls { Default, First, Last } nulls = Nulls::Default;
};

// Parsers of the query-string grammar; they throw ApiError (400, PGRST100) on bad input.
FieldRef parseField(const std::string &text);
std::vector<SelectItem> parseSelect(const std::string &text);
Filter parseFilter(const std::string &key, const std::string &value);
std::vector<OrderItem> parseOrder(const std::string &text);

// A statement under construction: every value becomes a numbered parameter.
class SqlBuilder {
public:
    std::string bind(const std::string &value);
    Params &params() { return params_; }

private:
    Params params_;
};

std::string quoteIdent(const std::string &name);

// SQL for the pieces, over the table aliased `_t`. Columns are checked against `table` first
// (ApiError 400, 42703, when unknown).
std::string fieldSql(SqlBuilder &b, const Table &table, const FieldRef &f);
std::string selectObjectSql(SqlBuilder &b, const Table &table, const std::vector<SelectItem> &items);
std::string whereSql(SqlBuilder &b, const Table &table, const std::vector<Filter> &filters);
std::string orderSql(SqlBuilder &b, const Table &table, const std::vector<OrderItem> &items);

} // namespace localbase
