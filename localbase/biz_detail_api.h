#pragma once

#include "config.h"
#include "http_server.h"

namespace localbase {

// POST /rest/biz_detail: the business-registration lookup, answered from localbase.biz_fixtures
// in the lookup service's shape {"data": {...}, "api": {...}}. For demos and tests only.
class BizDetailApi {
public:
    explicit BizDetailApi(const Config &cfg) : cfg_(cfg) {}
    void registerRoutes(Router &router);

private:
    const Config &cfg_;
};

} // namespace localbase
