/*
 * Buffers received snapshots and turns them into a pose for any requested time. Add keeps the
 * deque in strictly rising time order, and Sample's binary search and its division by the gap
 * between neighbours rest on that order.
 */
#include "engine/net/StateInterpolator.h"

#include <algorithm>

namespace engine::net {

void StateInterpolator::Add(const StateSnapshot& s) {
    auto at = std::lower_bound(snapshots_.begin(), snapshots_.end(), s.time,
                               [](const StateSnapshot& a, double t) { return a.time < t; });
    if (at != snapshots_.end() && at->time == s.time) return;
    // At capacity, a snapshot placed first would be dropped again at once by the trimming below.
    if (at == snapshots_.begin() && snapshots_.size() >= capacity) return; // older than all we keep
    snapshots_.insert(at, s);
    while (snapshots_.size() > capacity) snapshots_.pop_front();
}

Pose StateInterpolator::Sample(double networkTime) const {
    if (snapshots_.empty()) return {};
    double t = networkTime - delay;
    const StateSnapshot& first = snapshots_.front();
    const StateSnapshot& last = snapshots_.back();
    if (t <= first.time) return {first.position, first.rotation};
    if (t >= last.time) {
        float ahead = float(std::min(t - last.time, maxExtrapolation));
        return {last.position + last.velocity * ahead, last.rotation};
    }
    // The returns above leave only first.time < t < last.time, so b is neither begin nor end and b
    // - 1 exists.
    auto b = std::upper_bound(snapshots_.begin(), snapshots_.end(), t,
                              [](double x, const StateSnapshot& s) { return x < s.time; });
    auto a = b - 1;
    float span = float(b->time - a->time);
    float u = float((t - a->time) / (b->time - a->time));
    // Hermite curve through both positions with both velocities: no corners where updates meet.
    float u2 = u * u, u3 = u2 * u;
    // Velocities are per second while u runs from 0 to 1, hence the factor span: 10 m/s over 0.1 s
    // is a tangent of 1 m.
    Vec3 p = (2 * u3 - 3 * u2 + 1) * a->position + (u3 - 2 * u2 + u) * span * a->velocity +
             (-2 * u3 + 3 * u2) * b->position + (u3 - u2) * span * b->velocity;
    // q and -q are the same rotation; flipping one makes slerp take the shorter arc.
    Quat qb = glm::dot(a->rotation, b->rotation) < 0 ? -b->rotation : b->rotation;
    return {p, glm::normalize(glm::slerp(a->rotation, qb, u))};
}

} // namespace engine::net
