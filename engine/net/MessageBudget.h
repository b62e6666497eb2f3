#pragma once
// How many messages a connection may send a second before a server stops listening to it.
#include <cstdint>

namespace engine::net {

class MessageBudget {
public:
    explicit MessageBudget(int perSecond = 50) : perSecond_(perSecond) {}
    // Counts one message at `now` (seconds); false once the second's budget is spent.
    bool Take(double now) {
        if (now - windowStart_ >= 1.0) {
            windowStart_ = now;
            used_ = 0;
        }
        return ++used_ <= perSecond_;
    }

private:
    int perSecond_;
    double windowStart_ = -1e9;
    int used_ = 0;
};

} // namespace engine::net
