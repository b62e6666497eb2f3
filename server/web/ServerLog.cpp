/*
 * Writes one timestamped line to stderr, holding a function-wide mutex over the print and the
 * flush so that lines from different threads do not mix.
 */
#include "server/web/ServerLog.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace web {

void LogLine(std::string_view line) {
    static std::mutex mutex;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "%s %.*s\n", stamp, static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

} // namespace web
