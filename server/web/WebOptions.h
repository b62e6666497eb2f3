#pragma once
// How the web service behaves: its limits, block list and clock.
#include "server/web/RateLimiter.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace web {

struct Limits {
    Rate nameLookupPerGuid{60, 60};
    Rate nameLookupPerAddress{600, 60};
    Rate messagePerGuid{20, 60};
    Rate messagePerAddress{200, 60};
    Rate registerPerGuid{10, 3600};
    Rate registerPerAddress{60, 3600};
    Rate reportPerGuid{20, 3600};
    Rate reportPerAddress{200, 3600};
};

struct WebOptions {
    Limits limits;
    std::vector<std::string> blockList;
    std::size_t maxBodyBytes = 8 * 1024; // cpp-httplib refuses longer forms anyway
    int timeoutSeconds = 5;   // reading a request, writing an answer, idle keep-alive
    int workerThreads = 64;   // each open connection holds one while it is served
    // Seconds since 1970; tests move it to cross a day.
    std::function<double()> clock;
};

} // namespace web
