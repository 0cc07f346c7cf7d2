#pragma once

#include "config.h"

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace localbase {

class Realtime;

struct CaseInsensitiveLess {
    bool operator()(const std::string &a, const std::string &b) const;
};
using HeaderMap = std::multimap<std::string, std::string, CaseInsensitiveLess>;

// One part of a multipart/form-data body.
struct FormPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

struct Request {
    std::string method;
    std::string target; // as sent: path and query string
    std::string path;   // the path, percent-decoded
    HeaderMap headers;
    std::string body;
    std::vector<std::string> matches; // the route's groups, [0] the whole path
    std::vector<FormPart> parts;      // a multipart/form-data body, split

    bool hasHeader(const std::string &name) const;
    std::string header(const std::string &name) const; // the first value, or empty
    bool isMultipart() const;
};

struct Response {
    int status = 200;
    HeaderMap headers;
    std::string body;
    std::string filePath; // sent from disk piece by piece instead of `body`

    void setHeader(const std::string &name, const std::string &value);
    void setContent(std::string content, const std::string &contentType);
};

using Handler = std::function<void(const Request &, Response &)>;

// Routes by method and a regular expression over the decoded path. A route that needs the apikey
// has it checked as soon as the request head is in, before any body is read.
class Router {
public:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
        bool needsApiKey = true;
        bool takesMultipart = false; // other routes never have a multipart body split
    };
    void add(const std::string &method, const std::string &pattern, Handler handler,
             bool needsApiKey = true, bool takesMultipart = false);
    const Route *find(const std::string &method, const std::string &path,
                      std::vector<std::string> *matches) const;

private:
    std::vector<Route> routes_;
};

// Splits a multipart/form-data body; no parts when the content type names no boundary. Throws
// ApiError 400 for a body of more than 100 parts.
std::vector<FormPart> parseMultipart(const std::string &contentType, const std::string &body);

// Serves the router on cfg.host:cfg.port until SIGTERM/SIGINT. Request heads and bodies are read
// without blocking a worker; handlers run on cfg.threads workers (each with its own database
// connection). `listening` gets the port once bound. Websocket upgrades of the realtime endpoint
// go to `realtime` when there is one. Returns the process exit code.
int serveHttp(const Config &cfg, const Router &router, const std::function<void(int)> &listening,
              Realtime *realtime = nullptr);

} // namespace localbase
