#include "server.h"

#include "biz_detail_api.h"
#include "catalog.h"
#include "http_support.h"
#include "pg.h"
#include "rest_api.h"
#include "storage_api.h"

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace localbase {

namespace {

httplib::Server *g_server = nullptr;

void onSignal(int)
{
    if (g_server)
        g_server->stop();
}

} // namespace

int runServer(const Config &cfg)
{
    Catalog catalog(cfg.conninfo);
    try {
        catalog.table("");
    } catch (const SqlError &e) {
        std::cerr << "localbase: cannot read the database catalogue: " << e.message << '\n';
        return 1;
    }
    httplib::Server server;
    server.new_task_queue = [n = cfg.threads] { return new httplib::ThreadPool(static_cast<size_t>(n)); };
    server.set_payload_max_length(64u * 1024u * 1024u);
    server.set_keep_alive_timeout(5);
    // The library closes a connection after 5 requests by default; clients keep theirs open.
    server.set_keep_alive_max_count(1000);

    RestApi rest(cfg, catalog);
    StorageApi storage(cfg);
    BizDetailApi biz(cfg);
    rest.registerRoutes(server);
    storage.registerRoutes(server);
    biz.registerRoutes(server);
    server.Get("/health", [&cfg](const httplib::Request &, httplib::Response &res) {
        try {
            PgConnection::forThread(cfg.conninfo).exec("select 1");
            res.set_content("ok\n", "text/plain");
        } catch (const SqlError &) {
            res.status = 503;
            res.set_content("database unavailable\n", "text/plain");
        }
    });
    server.set_exception_handler([](const httplib::Request &, httplib::Response &res,
                                    std::exception_ptr ep) {
        std::string what = "unexpected error";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception &e) {
            what = e.what();
        } catch (...) {
        }
        sendApiError(res, ApiError(500, "XX000", what));
    });
    server.set_error_handler([](const httplib::Request &req, httplib::Response &res) {
        if (res.status == 404 && res.body.empty())
            sendApiError(res, ApiError(404, "PGRST125", "Invalid path specified in request URL: "
                                                            + req.path));
    });
    // Names in the path (tables, functions, buckets, objects) must not hide a NUL.
    server.set_pre_routing_handler([](const httplib::Request &req, httplib::Response &res) {
        if (req.path.find('\0') == std::string::npos)
            return httplib::Server::HandlerResponse::Unhandled;
        sendApiError(res, ApiError(400, "PGRST100", "NUL characters are not allowed in a request"));
        return httplib::Server::HandlerResponse::Handled;
    });
    if (cfg.logRequests) {
        // Method, path and status only: query strings and headers may carry personal data or keys.
        server.set_logger([](const httplib::Request &req, const httplib::Response &res) {
            std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
        });
    }

    const int port = cfg.port == 0 ? server.bind_to_any_port(cfg.host)
                                   : (server.bind_to_port(cfg.host, cfg.port) ? cfg.port : -1);
    if (port <= 0) {
        std::cerr << "localbase: cannot listen on " << cfg.host << ':' << cfg.port << '\n';
        return 1;
    }
    if (!cfg.portFile.empty()) {
        const std::string temp = cfg.portFile + ".tmp";
        std::ofstream(temp) << port << '\n';
        std::rename(temp.c_str(), cfg.portFile.c_str());
    }
    std::cerr << "localbase: listening on http://" << cfg.host << ':' << port << '\n';
    g_server = &server;
    // A client that hangs up mid-answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    const bool ok = server.listen_after_bind();
    g_server = nullptr;
    return ok ? 0 : 1;
}

} // namespace localbase
