#pragma once

#include <string>

namespace localbase {

// Settings come from the environment so that secrets never show in the process list.
struct Config {
    std::string host = "127.0.0.1";
    int port = 0;             // 0: any free port
    std::string portFile;     // written with the port once listening
    std::string conninfo;     // libpq connection string, as the API gateway role
    std::string jwtSecret;
    std::string anonKey;
    std::string lookupKey;    // CL_AUTH_KEY expected by the business lookup
    std::string storageDir;   // object bytes, one file per object id
    int threads = 24;
    int statementTimeoutMs = 5000; // per request; a statement over it is answered 500 (nothing written)
    int lockTimeoutMs = 4000;      // per request; waiting longer for a lock is answered 500 (nothing written)
    long maxRows = 1000;      // most rows one read answers, like a project's "max rows"; 0: no cap
    bool logRequests = true;

    // Reads LOCALBASE_* variables; returns an error text, empty when the settings are usable.
    std::string loadFromEnvironment();
};

} // namespace localbase
