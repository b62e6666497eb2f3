#pragma once
// Drives peers and servers on loopback until a condition holds, in small real-time steps, for
// a bounded number of rounds.
#include "engine/net/NetPeer.h"

#include <chrono>
#include <functional>
#include <vector>
#include <thread>

namespace nettest {

using Pumped = std::function<void()>;

// Services every peer (and anything else `also` does) each millisecond; true once `done`.
inline bool PumpUntil(const std::vector<engine::net::NetPeer*>& peers, const std::function<bool()>& done,
                      double maxSeconds = 10, const Pumped& also = {}) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (std::chrono::steady_clock::now() < until) {
        for (auto* p : peers) p->Service();
        if (also) also();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

inline void PumpFor(const std::vector<engine::net::NetPeer*>& peers, double seconds, const Pumped& also = {}) {
    PumpUntil(peers, [] { return false; }, seconds, also);
}

} // namespace nettest
