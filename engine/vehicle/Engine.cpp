/*
 * Turns power and engine speed into torque, on curves scaled to 0.9 of the maximum speed. The
 * drivetrain updates boost once per step. In each substep it then takes the larger of driver and
 * idle throttle, passes it through the limiter and asks for the torque.
 */
#include "engine/vehicle/Engine.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Engine::FullTorque(float p, float w, float maxW) {
    float wp = 0.9f * maxW;
    float r = std::max(0.f, w) / wp;
    return (p / wp) * std::max(0.f, 1 + r - r * r);
}

float Engine::PeakTorque(float p, float maxW) { return 1.25f * p / (0.9f * maxW); }

static float Friction(float p, float w, float maxW) {
    float wp = 0.9f * maxW;
    float r = std::max(0.f, w) / wp;
    return (p / wp) * (0.08f + 0.12f * r);
}

float Engine::Torque(const EngineSettings& s, float theta, bool nitro) const {
    float p = s.powerWatts + s.turboWatts * turbo;
    // Drag fades out as the throttle opens and scales with power without boost, so boost adds no
    // engine braking.
    float t = theta * FullTorque(p, omega, s.maxOmega) - Friction(s.powerWatts, omega, s.maxOmega) * (1 - theta);
    if (nitro && s.nitroWatts > 0) t += theta * s.nitroWatts / std::max(omega, s.minOmega);
    if (starting) t += 0.3f * PeakTorque(s.powerWatts, s.maxOmega);
    return t;
}

float Engine::IdleThrottle(const EngineSettings& s) const {
    if (!running) return 0;
    // the throttle that balances friction at idle, plus a proportional pull back to idle
    float tf = FullTorque(s.powerWatts, s.minOmega, s.maxOmega);
    float fr = Friction(s.powerWatts, s.minOmega, s.maxOmega);
    // Solves base * tf = fr * (1 - base); revs 10 % under idle then add 0.4.
    float base = fr / (tf + fr);
    return Clamp(base + 4.f * (s.minOmega - omega) / s.minOmega, 0.f, 1.f);
}

void Engine::UpdateTurbo(const EngineSettings& s, float throttle, float h) {
    // boost builds between 35 % and 60 % of the rev range
    float lo = 0.35f * s.maxOmega, hi = 0.6f * s.maxOmega;
    float spool = SmoothStep(0.f, 1.f, (omega - lo) / (hi - lo));
    float target = s.turboWatts > 0 ? Clamp01(throttle) * spool : 0.f;
    float t = target > turbo ? 0.8f : 0.3f;
    // The cap at 1 keeps a long step from overshooting the target.
    turbo += (target - turbo) * std::min(1.f, h / t);
}

float Engine::ApplyLimiter(const EngineSettings& s, float theta) {
    // Between the two thresholds the flag keeps its state: with a 7000 rpm maximum, a cut lasts
    // until below 6900.
    if (omega > s.maxOmega) limiterCut = true;
    else if (omega < s.maxOmega - 100 * kRpmToRad) limiterCut = false;
    return limiterCut ? 0.f : theta;
}

} // namespace engine
