#pragma once

#include "auth.h"
#include "config.h"

#include <string>

namespace localbase {

// Object names as Storage accepts them: segments joined by "/", none empty, "." or "..", no
// backslash and no control character.
bool isValidObjectName(const std::string &name);

// /storage/v1/object: upload (raw or multipart), remove by names, and public downloads. Object rows
// live in storage.objects under the caller's role; the bytes in one file per object id, so no
// object name ever becomes a file-system path.
class StorageApi {
public:
    explicit StorageApi(const Config &cfg);
    void registerRoutes(Router &router);

private:
    void upload(const Request &req, Response &res, const Caller &caller,
                bool upsert);
    void remove(const Request &req, Response &res, const Caller &caller);
    void download(const Request &req, Response &res);

    std::string fileOf(const std::string &id) const;

    const Config &cfg_;
    std::string objectsDir_;
};

} // namespace localbase
