/*
 * Checks JSON text against the grammar and against depth and key-count limits without building a
 * tree, and reports the top-level shape. scanJson makes a fresh Scanner for each call; run notes
 * whether the text opens with an object or an array, then value descends recursively through
 * object, array, string, number and literal, all moving one shared cursor pos_. Keys are counted
 * at every depth, but only those of the top-level object, or of objects directly inside a
 * top-level array, are decoded and collected, each once, in the order first seen. On failure no
 * shape is returned and `error`, when given, gets a message.
 */
#include "json_guard.h"

#include <cctype>
#include <unordered_set>

namespace localbase {

namespace {

class Scanner {
public:
    Scanner(const std::string &text, JsonLimits limits) : s_(text), limits_(limits) {}

    std::optional<JsonShape> run(std::string *error)
    {
        JsonShape shape;
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == '{')
            shape.isObject = true;
        else if (pos_ < s_.size() && s_[pos_] == '[')
            shape.isArray = true;
        // object and array write through shape_, so it must be set before value runs; it points at
        // a local that lives only as long as this call.
        shape_ = &shape;
        if (!value(0)) {
            if (error)
                *error = error_.empty() ? "invalid JSON at byte " + std::to_string(pos_) : error_;
            return std::nullopt;
        }
        skipSpace();
        // Text after the value is refused, e.g. "{} x".
        if (pos_ != s_.size()) {
            if (error)
                *error = "invalid JSON: text after the value at byte " + std::to_string(pos_);
            return std::nullopt;
        }
        return shape;
    }

private:
    void skipSpace()
    {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }

    bool literal(const char *word)
    {
        const std::string w(word);
        // compare stops at the end of the text, so a cut-off "tru" fails.
        if (s_.compare(pos_, w.size(), w) != 0)
            return false;
        pos_ += w.size();
        return true;
    }

    bool number()
    {
        const size_t start = pos_;
        if (pos_ < s_.size() && s_[pos_] == '-')
            ++pos_;
        // A leading zero takes only the "0", so in "01" the number ends at byte 1 and the trailing
        // '1' later fails the scan.
        if (pos_ < s_.size() && s_[pos_] == '0') {
            ++pos_;
        } else {
            if (pos_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[pos_])))
                return false;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                ++pos_;
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (pos_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[pos_])))
                return false;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-'))
                ++pos_;
            if (pos_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[pos_])))
                return false;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                ++pos_;
        }
        return pos_ > start;
    }

    static void appendUtf8(std::string &out, unsigned cp)
    {
        // Example: 0xE9 gives C3 A9. Any value below 0x10000, a lone surrogate included, takes the
        // three-byte form.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(unsigned &v)
    {
        // Needs four characters left; each is consumed as it is read, and a non-hex one fails the
        // whole scan.
        if (pos_ + 4 > s_.size())
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // A string; its decoded text in `out` when asked for (keys only).
    bool string(std::string *out)
    {
        if (pos_ >= s_.size() || s_[pos_] != '"')
            return false;
        ++pos_;
        while (pos_ < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            // Raw control bytes must be escaped; bytes from 0x80 up are copied as they are,
            // without a UTF-8 check.
            if (c < 0x20)
                return false;
            if (c != '\\') {
                if (out)
                    *out += static_cast<char>(c);
                ++pos_;
                continue;
            }
            if (++pos_ >= s_.size())
                return false;
            const char e = s_[pos_++];
            switch (e) {
            case '"': case '\\': case '/':
                if (out)
                    *out += e;
                break;
            case 'b': if (out) *out += '\b'; break;
            case 'f': if (out) *out += '\f'; break;
            case 'n': if (out) *out += '\n'; break;
            case 'r': if (out) *out += '\r'; break;
            case 't': if (out) *out += '\t'; break;
            case 'u': {
                unsigned cp = 0;
                if (!hex4(cp))
                    return false;
                if (cp >= 0xD800 && cp < 0xDC00 && s_.compare(pos_, 2, "\\u") == 0) {
                    pos_ += 2;
                    unsigned low = 0;
                    if (!hex4(low))
                        return false;
                    if (low >= 0xDC00 && low < 0xE000)
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                if (out)
                    appendUtf8(*out, cp);
                break;
            }
            default:
                return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    bool value(size_t depth)
    {
        skipSpace();
        if (pos_ >= s_.size())
            return false;
        const char c = s_[pos_];
        if (c == '{' || c == '[') {
            // The top-level container is depth 0, so maxDepth 2 accepts "[[1]]" but fails
            // "[[[1]]]" as the third '[' is reached at depth 2.
            if (depth >= limits_.maxDepth) {
                error_ = "JSON nested deeper than " + std::to_string(limits_.maxDepth) + " levels";
                return false;
            }
            return c == '{' ? object(depth) : array(depth);
        }
        if (c == '"')
            return string(nullptr);
        if (c == 't')
            return literal("true");
        if (c == 'f')
            return literal("false");
        if (c == 'n')
            return literal("null");
        // Any other character is tried as a number, which fails unless it is '-' or a digit.
        return number();
    }

    // The top-level object (depth 0) or an element of the top-level array (depth 1) gives keys.
    bool object(size_t depth)
    {
        // Depth 1 counts as top level only when the whole text is an array, i.e. for its object
        // elements.
        const bool top = depth == 0 || (depth == 1 && shape_->isArray);
        ++pos_;
        skipSpace();
        // "{}" is accepted; after a comma a key is required, so "{\"a\":1,}" fails in string().
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            skipSpace();
            std::string key;
            if (!string(top ? &key : nullptr))
                return false;
            // Counts every key at every depth, duplicates included.
            if (++keyCount_ > limits_.maxKeys) {
                error_ = "JSON with more than " + std::to_string(limits_.maxKeys) + " keys";
                return false;
            }
            // A repeated top-level key counts toward the limit but is listed only once, where
            // first seen.
            if (top && seen_.insert(key).second)
                shape_->keys.push_back(std::move(key));
            skipSpace();
            if (pos_ >= s_.size() || s_[pos_] != ':')
                return false;
            ++pos_;
            if (!value(depth + 1))
                return false;
            const Next next = afterElement('}');
            if (next == Next::Another)
                continue;
            return next == Next::Closed;
        }
    }

    enum class Next { Another, Closed, Bad };
    // After an element of an object or array: a comma (another follows), its closing mark, or neither.
    Next afterElement(char close)
    {
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == ',') {
            ++pos_;
            return Next::Another;
        }
        if (pos_ < s_.size() && s_[pos_] == close) {
            ++pos_;
            return Next::Closed;
        }
        return Next::Bad;
    }

    bool array(size_t depth)
    {
        ++pos_;
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            skipSpace();
            // Tested before the element is read, so one non-object element, as in [{},1], sets the
            // flag false; an empty array returns above and leaves it as it was.
            if (depth == 0 && (pos_ >= s_.size() || s_[pos_] != '{'))
                shape_->arrayOfObjects = false;
            if (!value(depth + 1))
                return false;
            const Next next = afterElement(']');
            if (next == Next::Another)
                continue;
            return next == Next::Closed;
        }
    }

    // A reference to the caller's text, which must outlive the Scanner.
    const std::string &s_;
    JsonLimits limits_;
    size_t pos_ = 0;
    size_t keyCount_ = 0;
    std::string error_;
    JsonShape *shape_ = nullptr;
    std::unordered_set<std::string> seen_;
};

} // namespace

std::optional<JsonShape> scanJson(const std::string &text, std::string *error, JsonLimits limits)
{
    // A fresh Scanner for each call, so key count, seen keys and cursor always start empty.
    return Scanner(text, limits).run(error);
}

} // namespace localbase
