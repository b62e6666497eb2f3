#pragma once
// A token bucket per key (an id or an address): `count` requests at once, refilled at
// `count` per `seconds`. Thread-safe.
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace web {

struct Rate {
    double count = 10;
    double seconds = 60;
};

class RateLimiter {
public:
    explicit RateLimiter(Rate rate, std::size_t maxKeys = 100000);
    // Takes one request's token for `key` at time `now` (seconds); false when none is left.
    bool Allow(const std::string& key, double now);

private:
    struct Bucket {
        double tokens = 0;
        double at = 0;
    };
    void ForgetFullBuckets(double now);

    Rate rate_;
    std::size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace web
