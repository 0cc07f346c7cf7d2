/*
 * Starts the service. It first checks that the catalogue can be read, then puts the REST, storage,
 * biz-detail and health routes on one router. The router goes to serveHttp together with a
 * Realtime instance, and the port actually bound is reported through a callback.
 */
#include "server.h"

#include "biz_detail_api.h"
#include "catalog.h"
#include "http_server.h"
#include "http_support.h"
#include "pg.h"
#include "realtime.h"
#include "rest_api.h"
#include "storage_api.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace localbase {

int runServer(const Config &cfg)
{
    Catalog catalog(cfg.conninfo);
    try {
        // A SqlError from this first lookup ends startup with exit code 1 instead of surfacing on
        // the first request.
        catalog.table("");
    } catch (const SqlError &e) {
        std::cerr << "localbase: cannot read the database catalogue: " << e.message << '\n';
        return 1;
    }
    Router router;
    RestApi rest(cfg, catalog);
    StorageApi storage(cfg);
    BizDetailApi biz(cfg);
    rest.registerRoutes(router);
    storage.registerRoutes(router);
    biz.registerRoutes(router);
    router.add(
        "GET", "/health",
        [&cfg](const Request &, Response &res) {
            // Any SqlError that is still left, whether rethrown for another sqlstate or from the
            // single retry, lands in the outer catch and becomes a 503.
            try {
                PgConnection &conn = PgConnection::forThread(cfg.conninfo);
                try {
                    conn.exec("select 1");
                } catch (const SqlError &e) {
                    // A pooled connection the server closed (a restart) may only show it on
                    // use: it is replaced once, as a request's transaction does, before the
                    // database is called unavailable.
                    if (e.sqlstate.rfind("08", 0) != 0 && e.sqlstate.rfind("57P", 0) != 0)
                        throw;
                    conn.reconnect();
                    conn.exec("select 1");
                }
                res.setContent("ok\n", "text/plain");
            } catch (const SqlError &) {
                res.status = 503;
                res.setContent("database unavailable\n", "text/plain");
            }
        },
        false);

    Realtime realtime(cfg);
    return serveHttp(cfg, router, [&cfg](int port) {
        if (!cfg.portFile.empty()) {
            // The port is written to a sibling .tmp file and then renamed onto portFile, so the
            // finished file appears in one step for anything polling it.
            const std::string temp = cfg.portFile + ".tmp";
            std::ofstream(temp) << port << '\n';
            std::rename(temp.c_str(), cfg.portFile.c_str());
        }
        // The logged address uses cfg.host with the bound port, which can differ from a configured
        // port of 0.
        std::cerr << "localbase: listening on http://" << cfg.host << ':' << port << '\n';
    }, &realtime);
}

} // namespace localbase
