#pragma once

#include "auth.h"
#include "catalog.h"
#include "config.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace localbase {

// /rest/v1: table reads and writes, and rpc calls, each in one transaction as the caller's role.
class RestApi {
public:
    RestApi(const Config &cfg, Catalog &catalog) : cfg_(cfg), catalog_(catalog) {}
    void registerRoutes(httplib::Server &server);

private:
    void read(const httplib::Request &req, httplib::Response &res, const Caller &caller);
    void insert(const httplib::Request &req, httplib::Response &res, const Caller &caller);
    void update(const httplib::Request &req, httplib::Response &res, const Caller &caller);
    void remove(const httplib::Request &req, httplib::Response &res, const Caller &caller);
    void rpc(const httplib::Request &req, httplib::Response &res, const Caller &caller);

    // Runs an insert, update or delete whose RETURNING gives `_o`, answering with the rows when the
    // caller asked for them (Prefer: return=representation).
    void write(const httplib::Request &req, httplib::Response &res, const Caller &caller,
               const std::string &statement, const Params &params, int withRows, int withoutRows);
    Table tableOf(const httplib::Request &req);

    const Config &cfg_;
    Catalog &catalog_;
};

} // namespace localbase
