#pragma once

#include "pg.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace localbase {

struct Column {
    std::string name;
    std::string type; // format_type() of the column, for casts
};

struct Table {
    std::string name;
    std::vector<Column> columns;
    bool hasRowIds = false; // a table (not a view): rows can be picked by (tableoid, ctid)
    const Column *column(const std::string &name) const;
};

struct Function {
    std::string name;
    std::vector<std::string> argNames;
    std::vector<std::string> argTypes; // format_type() of each argument
    int defaults = 0;                  // the last `defaults` arguments may be left out
    bool returnsSet = false;
    bool returnsVoid = false;
};

// Tables, views and functions of the public schema: the only names a request may use. Read once
// and again when a request names something unknown (at most once a second).
class Catalog {
public:
    explicit Catalog(std::string conninfo) : conninfo_(std::move(conninfo)) {}

    std::optional<Table> table(const std::string &name);
    std::vector<Function> functions(const std::string &name);

private:
    struct Snapshot {
        std::map<std::string, Table> tables;
        std::multimap<std::string, Function> functions;
    };
    std::shared_ptr<const Snapshot> snapshot(bool refresh);
    std::shared_ptr<const Snapshot> load();

    std::string conninfo_;
    std::mutex mutex_;
    std::shared_ptr<const Snapshot> current_;
    std::chrono::steady_clock::time_point loadedAt_;
};

} // namespace localbase
