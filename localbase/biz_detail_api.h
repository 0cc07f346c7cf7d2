#pragma once

#include "config.h"

namespace httplib {
class Server;
}

namespace localbase {

// POST /rest/biz_detail: the business-registration lookup, answered from localbase.biz_fixtures
// in the lookup service's shape {"data": {...}, "api": {...}}. For demos and tests only.
class BizDetailApi {
public:
    explicit BizDetailApi(const Config &cfg) : cfg_(cfg) {}
    void registerRoutes(httplib::Server &server);

private:
    const Config &cfg_;
};

} // namespace localbase
