#pragma once
// Smooth motion from a received state stream: snapshots are kept by their send time and the
// pose is drawn a little in the past (`delay`), between the two snapshots around that moment,
// so a lost or late update does not show. Past the newest snapshot it runs on with the last
// velocity for at most `maxExtrapolation` seconds, then holds.
#include "engine/core/Math.h"

#include <cstddef>
#include <deque>

namespace engine::net {

struct StateSnapshot {
    double time = 0; // network time it was sent
    Vec3 position{0.f};
    Quat rotation{1, 0, 0, 0};
    Vec3 velocity{0.f};
};

struct Pose {
    Vec3 position{0.f};
    Quat rotation{1, 0, 0, 0};
};

class StateInterpolator {
public:
    double delay = 0.15;
    double maxExtrapolation = 0.3;
    std::size_t capacity = 32;

    // Out-of-order snapshots find their place; repeats are ignored.
    void Add(const StateSnapshot& s);
    bool Empty() const { return snapshots_.empty(); }
    void Clear() { snapshots_.clear(); }
    // The pose to show at `networkTime`.
    Pose Sample(double networkTime) const;

private:
    std::deque<StateSnapshot> snapshots_;
};

} // namespace engine::net
