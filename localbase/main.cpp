/*
 * Reads the configuration from the environment and runs the server; a configuration problem is
 * printed and the program exits with status 2.
 */
#include "config.h"
#include "server.h"

#include <iostream>

int main()
{
    localbase::Config cfg;
    const std::string problem = cfg.loadFromEnvironment();
    if (!problem.empty()) {
        std::cerr << "localbase: " << problem << '\n';
        return 2;
    }
    return localbase::runServer(cfg);
}
