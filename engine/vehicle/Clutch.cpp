#include "engine/vehicle/Clutch.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Clutch::SlipTorque(float we, float win, float te, float capacity, float target, float ie, bool hold) const {
    float slip = we - win;
    if (!hold) return std::copysign(capacity, slip);
    // Pass the engine's torque less what brings the engine to the target speed in ~0.1 s.
    float t = te - ie * (target - we) / 0.1f;
    t = std::clamp(t, 0.f, capacity);
    return slip >= 0 ? t : -capacity;
}

} // namespace engine
