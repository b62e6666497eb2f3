#pragma once
// The web service's settings from the server's data folder:
//   web.json       {"postgres": "<libpq connection string>", "postgresConnections": 4,
//                   "workerThreads": 64, "maxBodyBytes": 8192, "timeoutSeconds": 5,
//                   "limits": {"messagePerAddress": [200, 60], ...}}   (every key optional)
//   blocklist.txt  one blocked word a line; lines starting with '#' are comments
// A limit is [requests, seconds]; its names are those of `Limits`.
#include "server/web/WebOptions.h"

#include <string>

namespace web {

struct WebConfig {
    WebOptions options;
    std::string postgres; // empty: the SQLite file in the data folder
    int postgresConnections = 4;
};

// Throws std::runtime_error with a readable reason when a file is there but wrong.
WebConfig LoadWebConfig(const std::string& dataDir);

} // namespace web
