#include "engine/vehicle/Differential.h"

#include <algorithm>
#include <cmath>

namespace engine {

TorqueSplit Differential::Split(float t, float wa, float wb, float inertia, float dt, float lock, float shareA) {
    float limit = std::clamp(lock, 0.f, 1.f) * std::fabs(t) * 0.5f;
    float dT = std::clamp(inertia * (wa - wb) / (2 * dt), -limit, limit);
    return {t * shareA - dT, t * (1 - shareA) + dT};
}

} // namespace engine
