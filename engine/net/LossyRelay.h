#pragma once
// A UDP relay on loopback that spoils traffic on purpose, for tests: peers connect to the
// relay's port instead of the host's, and each direction loses, delays, jitters, duplicates
// and reorders datagrams as set. Runs on its own thread until destroyed.
#include <atomic>
#include <cstdint>
#include <thread>

namespace engine::net {

struct LinkConditions {
    double loss = 0;       // chance a datagram is dropped
    double latency = 0;    // seconds added to every datagram
    double jitter = 0;     // up to this many seconds more, at random
    double duplicate = 0;  // chance a datagram is sent twice
    double reorder = 0;    // chance a datagram is held back behind later ones
};

class LossyRelay {
public:
    // Forwards to 127.0.0.1:targetPort. `up` applies towards the target, `down` back.
    LossyRelay(std::uint16_t targetPort, LinkConditions up, LinkConditions down, std::uint32_t seed = 1);
    ~LossyRelay();
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    std::uint16_t Port() const { return port_; }
    std::uint64_t Forwarded() const { return forwarded_; }
    std::uint64_t Dropped() const { return dropped_; }

private:
    void Run(std::uint16_t targetPort, LinkConditions up, LinkConditions down, std::uint32_t seed);

    int listen_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> forwarded_{0}, dropped_{0};
    std::thread thread_;
};

} // namespace engine::net
