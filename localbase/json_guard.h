#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace localbase {

// What a request body's JSON holds at its top: an object, or an array (of objects when
// `objects`), and the union of the top-level objects' keys in first-seen order. Read in one pass
// with a hash per object, so a body of many keys costs linear time; numbers of any size are
// valid JSON here (the database reads them), as are duplicate keys.
struct JsonShape {
    bool isObject = false;
    bool isArray = false;
    bool arrayOfObjects = true; // every element of a top-level array is an object
    std::vector<std::string> keys;
};

struct JsonLimits {
    size_t maxKeys = 100000; // keys in the whole document
    size_t maxDepth = 64;    // objects and arrays inside each other
};

// Nullopt with `error` set for text that is not one JSON value, or that passes the limits.
std::optional<JsonShape> scanJson(const std::string &text, std::string *error, JsonLimits limits = {});

} // namespace localbase
