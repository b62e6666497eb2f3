/*
 * Decides per key whether a request may go ahead by spending one token from a bucket that refills
 * with elapsed time. The check, the refill and the spending happen under one mutex, and a new key
 * starts with a full bucket.
 */
#include "server/web/RateLimiter.h"

#include <algorithm>

namespace web {

RateLimiter::RateLimiter(Rate rate, std::size_t maxKeys) : rate_(rate), maxKeys_(maxKeys) {}

bool RateLimiter::Allow(const std::string& key, double now) {
    if (rate_.count <= 0) return false;
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxKeys_) ForgetFullBuckets(now);
        it = buckets_.emplace(key, Bucket{rate_.count, now}).first;
    }
    Bucket& b = it->second;
    // With count 20 and seconds 60, a bucket last touched 3 seconds ago regains 1 token.
    const double refill = rate_.seconds > 0 ? (now - b.at) * rate_.count / rate_.seconds : rate_.count;
    b.tokens = std::min(rate_.count, b.tokens + std::max(0.0, refill));
    // An earlier now leaves the timestamp alone, so no interval is credited twice.
    b.at = std::max(b.at, now);
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

// A full bucket holds nothing worth keeping: dropping it changes no answer.
void RateLimiter::ForgetFullBuckets(double now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double refill = rate_.seconds > 0 ? (now - it->second.at) * rate_.count / rate_.seconds : rate_.count;
        if (it->second.tokens + refill >= rate_.count) it = buckets_.erase(it);
        else ++it;
    }
}

} // namespace web
