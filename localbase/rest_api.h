#pragma once

#include "auth.h"
#include "catalog.h"
#include "config.h"

namespace localbase {

// /rest/v1: table reads and writes, and rpc calls, each in one transaction as the caller's role.
class RestApi {
public:
    RestApi(const Config &cfg, Catalog &catalog) : cfg_(cfg), catalog_(catalog) {}
    void registerRoutes(Router &router);

private:
    void read(const Request &req, Response &res, const Caller &caller);
    void insert(const Request &req, Response &res, const Caller &caller);
    void update(const Request &req, Response &res, const Caller &caller);
    void remove(const Request &req, Response &res, const Caller &caller);
    void rpc(const Request &req, Response &res, const Caller &caller);

    // Runs an insert, update or delete whose RETURNING gives `_o`, answering with the rows when the
    // caller asked for them (Prefer: return=representation).
    void write(const Request &req, Response &res, const Caller &caller,
               const std::string &statement, const Params &params, int withRows, int withoutRows);
    Table tableOf(const Request &req);

    const Config &cfg_;
    Catalog &catalog_;
};

} // namespace localbase
