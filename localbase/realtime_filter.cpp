/*
 * Parses a subscription's `col=op.value` filter into a column, an operator and raw values, then,
 * once the column's database type is known, converts those values and tests incoming rows against
 * them. The calls go in order: parse only splits the text, bindType picks a kind from the type
 * name and converts every value, and matches converts the row's JSON value the same way before
 * comparing. Every operator, `in` included, is decided from the sign of one three-way compare per
 * kind, so a new operator needs only a new branch on that sign.
 */
#include "realtime_filter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

namespace localbase {

namespace {

// ASCII-only lowering; the cast to unsigned char keeps bytes above 127 from reaching tolower as
// negative values.
std::string lowered(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// `(a,"b,c","d\"e")`: items split at commas outside double quotes; quotes and backslash escapes
// inside them are taken away, as the table API reads such a list.
std::optional<std::vector<std::string>> splitList(const std::string &text)
{
    if (text.size() < 2 || text.front() != '(' || text.back() != ')')
        return std::nullopt;
    std::vector<std::string> items;
    std::string item;
    bool quoted = false, wasQuoted = false;
    // The loop runs between the enclosing parentheses, so `(a,"b,c")` gives the items `a` and
    // `b,c`.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A backslash takes the next character literally, but `i + 2 < size` keeps it from
            // swallowing the closing parenthesis; a trailing backslash stays as a plain character.
            if (c == '\\' && i + 2 < text.size())
                item += text[++i];
            else if (c == '"')
                quoted = false;
            else
                item += c;
        } else if (c == '"' && item.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == ',') {
            items.push_back(std::move(item));
            item.clear();
            wasQuoted = false;
        } else if (wasQuoted) {
            return std::nullopt; // text after a closing quote
        } else {
            item += c;
        }
    }
    // An unterminated quote refuses the whole list.
    if (quoted)
        return std::nullopt;
    // The last item is pushed even when empty, so `()` yields one empty value, not none.
    items.push_back(std::move(item));
    return items;
}

// Only an optional sign followed by digits; "", "+" and "1.0" are refused, and the range is left
// to strtoll.
bool isIntegerText(const std::string &s)
{
    size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i == s.size())
        return false;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

// A decimal number as the database writes one: digits, an optional fraction and exponent; no
// white space, no hexadecimal.
bool isDecimalText(const std::string &s)
{
    // Digits may sit on either side of the point, so ".5" and "5." pass while "." alone fails on
    // `digits == 0`.
    size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    // An exponent needs at least one digit, so "1e" and "1e+" are refused.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t exp = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++exp;
        if (exp == 0)
            return false;
    }
    return i == s.size();
}

// 32 hexadecimal digits, with or without the hyphens and braces the uuid type accepts.
std::optional<std::string> uuidText(const std::string &s)
{
    // Braces are dropped only as a matching pair around the whole text.
    std::string t = s;
    if (t.size() >= 2 && t.front() == '{' && t.back() == '}')
        t = t.substr(1, t.size() - 2);
    std::string hex;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (c != '-' || hex.empty() || hex.size() % 4 != 0 || i + 1 == t.size() || t[i + 1] == '-')
            return std::nullopt;
    }
    if (hex.size() != 32)
        return std::nullopt;
    return hex;
}

} // namespace

std::optional<RowFilter> RowFilter::parse(const std::string &text, std::string *error)
{
    const auto fail = [&](const std::string &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (text.size() > kMaxText)
        return fail("filter longer than " + std::to_string(kMaxText) + " bytes");
    // The column is everything before the first '=', the operator runs to the first '.' after it,
    // and the rest is the value, dots included: "price=gte.1.5" gives price, gte and "1.5".
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        return fail("not col=op.value");
    const size_t dot = text.find('.', eq + 1);
    if (dot == std::string::npos)
        return fail("not col=op.value");
    RowFilter f;
    f.column_ = text.substr(0, eq);
    f.op_ = text.substr(eq + 1, dot - eq - 1);
    const std::string value = text.substr(dot + 1);
    static const std::set<std::string> ops{"eq", "neq", "lt", "lte", "gt", "gte", "in"};
    if (!ops.count(f.op_))
        return fail("operator " + f.op_ + " is not served");
    // Only `in` is split as a list; any other operator keeps its value whole, commas and
    // parentheses included.
    if (f.op_ == "in") {
        auto items = splitList(value);
        if (!items)
            return fail("in needs a list (a,b,...)");
        if (items->size() > kMaxInValues)
            return fail("more than " + std::to_string(kMaxInValues) + " values for in");
        f.values_ = std::move(*items);
    } else {
        f.values_.push_back(value);
    }
    return f;
}

bool RowFilter::bindType(const std::string &type, std::string *error)
{
    // Any type name not listed here, such as timestamptz, falls to Text and compares as a string.
    static const std::set<std::string> integers{"int2", "int4", "int8", "oid"};
    static const std::set<std::string> numbers{"float4", "float8", "numeric"};
    kind_ = integers.count(type) ? Kind::Integer
        : numbers.count(type)    ? Kind::Number
        : type == "bool"         ? Kind::Bool
        : type == "uuid"         ? Kind::Uuid
                                 : Kind::Text;
    // Rebinding replaces earlier typed values; after a failure typed_ is left shorter than
    // values_, which matches treats as "no match".
    typed_.clear();
    for (const std::string &v : values_) {
        auto t = typed(v);
        if (!t) {
            if (error)
                *error = "invalid input syntax for type " + type + ": \"" + v + "\"";
            return false;
        }
        typed_.push_back(std::move(*t));
    }
    return true;
}

std::optional<RowFilter::Typed> RowFilter::typed(const std::string &text) const
{
    Typed t;
    switch (kind_) {
    case Kind::Text:
        t.text = text;
        return t;
    case Kind::Integer: {
        if (!isIntegerText(text))
            return std::nullopt;
        // errno is cleared first because strtoll only sets it on overflow, so a value past 64 bits
        // is refused rather than clamped.
        errno = 0;
        t.integer = std::strtoll(text.c_str(), nullptr, 10);
        if (errno == ERANGE)
            return std::nullopt;
        return t;
    }
    case Kind::Number: {
        const std::string l = lowered(text);
        // The spellings are compared lowercased, so "NaN", "Infinity" and "-INF" all take a class
        // instead of a number.
        if (l == "nan") {
            t.numberClass = 3;
        } else if (l == "infinity" || l == "+infinity" || l == "inf" || l == "+inf") {
            t.numberClass = 2;
        } else if (l == "-infinity" || l == "-inf") {
            t.numberClass = 0;
        } else if (isDecimalText(text)) {
            t.number = std::strtold(text.c_str(), nullptr);
        } else {
            return std::nullopt;
        }
        return t;
    }
    case Kind::Bool: {
        static const std::set<std::string> yes{"t", "true", "y", "yes", "on", "1"};
        static const std::set<std::string> no{"f", "false", "n", "no", "off", "0"};
        const std::string l = lowered(text);
        // Both word lists are checked, so anything outside them, such as "2", is refused rather
        // than read as false.
        if (yes.count(l))
            t.boolean = true;
        else if (!no.count(l))
            return std::nullopt;
        return t;
    }
    case Kind::Uuid: {
        auto u = uuidText(text);
        if (!u)
            return std::nullopt;
        t.text = std::move(*u);
        return t;
    }
    }
    return std::nullopt;
}

std::optional<RowFilter::Typed> RowFilter::typedFromRow(const QJsonValue &v) const
{
    // row_to_json writes numbers as JSON numbers, NaN and the infinities as strings.
    if (v.isString())
        return typed(v.toString().toStdString());
    // A JSON boolean in a non-bool column goes through the text path: "true" matches a text filter
    // of true and fails an integer one.
    if (v.isBool()) {
        if (kind_ == Kind::Bool) {
            Typed t;
            t.boolean = v.toBool();
            return t;
        }
        return typed(v.toBool() ? "true" : "false");
    }
    if (v.isDouble()) {
        Typed t;
        if (kind_ == Kind::Integer) {
            // LLONG_MIN is the fallback toInteger returns for a fraction or an out-of-range
            // double; the second test keeps a real LLONG_MIN.
            const qint64 i = v.toInteger(LLONG_MIN);
            if (i == LLONG_MIN && v.toDouble() != static_cast<double>(LLONG_MIN))
                return std::nullopt;
            t.integer = i;
            return t;
        }
        if (kind_ == Kind::Number) {
            t.number = v.toDouble();
            return t;
        }
        // The number is written inside a one-element array because the document cannot hold a bare
        // scalar; slicing off the brackets leaves its compact text, so 3 becomes "3" for a text or
        // uuid column.
        const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return typed(a.mid(1, a.size() - 2).toStdString());
    }
    // Objects and arrays (json columns) compare by their text.
    if (v.isObject())
        return typed(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).toStdString());
    if (v.isArray())
        return typed(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact).toStdString());
    return std::nullopt;
}

int RowFilter::compare(const Typed &a, const Typed &b) const
{
    const auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (kind_) {
    case Kind::Integer:
        return order(a.integer, b.integer);
    case Kind::Number:
        // If either side is not finite, the classes decide: -Infinity 0 < finite 1 < Infinity 2 <
        // NaN 3, so NaN equals NaN and is above everything else.
        if (a.numberClass != b.numberClass || a.numberClass != 1)
            return order(a.numberClass, b.numberClass);
        return order(a.number, b.number);
    case Kind::Bool:
        return order(a.boolean, b.boolean);
    case Kind::Text:
    case Kind::Uuid:
        break;
    }
    // Text and uuid compare byte by byte through std::string, with no collation.
    const int c = a.text.compare(b.text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::optional<bool> RowFilter::matches(const QJsonObject &row) const
{
    const QString key = QString::fromStdString(column_);
    // A missing key answers unknown rather than false, unlike a present null.
    if (!row.contains(key))
        return std::nullopt;
    const QJsonValue v = row.value(key);
    if (v.isNull() || v.isUndefined())
        return false; // null is neither equal nor unequal to anything, as in SQL
    const auto value = typedFromRow(v);
    // A row value that does not convert to the column's kind matches nothing, for neq as well.
    if (!value)
        return false;
    if (typed_.size() != values_.size())
        return false; // never typed: nothing to compare with
    if (op_ == "in") {
        for (const Typed &item : typed_)
            if (compare(*value, item) == 0)
                return true;
        return false;
    }
    const int c = compare(*value, typed_.front());
    if (op_ == "eq")
        return c == 0;
    if (op_ == "neq")
        return c != 0;
    if (op_ == "lt")
        return c < 0;
    if (op_ == "lte")
        return c <= 0;
    if (op_ == "gt")
        return c > 0;
    // The remaining operator is gte, since parse admits no others.
    return c >= 0;
}

} // namespace localbase
