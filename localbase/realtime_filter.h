#pragma once

#include <QJsonObject>

#include <optional>
#include <string>
#include <vector>

namespace localbase {

// `col=op.value` of a subscription. Values compare as the column's type does in the database: a
// number column as numbers (NaN equal to itself and above every other number, as PostgreSQL
// orders it), a uuid as a uuid, text as text. A value the column's type cannot hold refuses the
// join, as the table API refuses such a filter.
class RowFilter {
public:
    static constexpr size_t kMaxText = 4096;     // the whole filter
    static constexpr size_t kMaxInValues = 100;  // values of one `in.(...)`

    // Nullopt with `error` when the text is not `col=op.value` with eq, neq, lt, lte, gt, gte or in.
    static std::optional<RowFilter> parse(const std::string &text, std::string *error);

    const std::string &column() const { return column_; }
    const std::string &op() const { return op_; }
    const std::vector<std::string> &values() const { return values_; }

    // Types the values by the column's type name (int8, float8, numeric, uuid, bool, text...);
    // false with `error` when a value is not of that type.
    bool bindType(const std::string &type, std::string *error);

    // Unknown when the row does not carry the column (a deleted row has its key only).
    std::optional<bool> matches(const QJsonObject &row) const;

private:
    enum class Kind { Text, Integer, Number, Bool, Uuid };
    // One typed value; numbers keep their class so that NaN and the infinities order as in SQL.
    struct Typed {
        std::string text;       // Text, Uuid (normalised)
        long long integer = 0;  // Integer
        long double number = 0; // Number
        int numberClass = 1;    // 0 -Infinity, 1 finite, 2 Infinity, 3 NaN
        bool boolean = false;   // Bool
    };

    std::optional<Typed> typed(const std::string &text) const;
    std::optional<Typed> typedFromRow(const QJsonValue &v) const;
    int compare(const Typed &a, const Typed &b) const;

    std::string column_;
    std::string op_;
    std::vector<std::string> values_; // one, or the list of `in`
    Kind kind_ = Kind::Text;
    std::vector<Typed> typed_;
};

} // namespace localbase
