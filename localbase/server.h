#pragma once

#include "config.h"

namespace localbase {

// Builds every route and serves until the process is told to stop. Returns the exit code.
int runServer(const Config &cfg);

} // namespace localbase
