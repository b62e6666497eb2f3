#include "engine/vehicle/Differential.h"

#include <algorithm>
#include <cmath>

namespace engine {

TorqueSplit Differential::Split(float t, float wa, float wb, float inertia, float dt, float lock, float shareA) {
    float limit = std::clamp(lock, 0.f, 1.f) * std::fabs(t) * 0.5f;
    float dT = std::clamp(inertia * (wa - wb) / (2 * dt), -limit, limit);
    return {t * shareA - dT, t * (1 - shareA) + dT};
}

float Differential::HeldTorque(float holdA, float holdB, float lock, float shareA) {
    // the lock moves at most L*T/2 away from a side, so that side still gets T*(share - L/2)
    float l = std::clamp(lock, 0.f, 1.f) * 0.5f;
    float held = holdA + holdB;
    if (shareA - l > 0) held = std::min(held, holdA / (shareA - l));
    if (1 - shareA - l > 0) held = std::min(held, holdB / (1 - shareA - l));
    return held;
}

} // namespace engine
