#pragma once
// The engine: full-load torque from maximum power and rpm, idle hold, rev limiter, turbo lag
// and nitro. Settings come from the drivetrain every step; the running state lives here.
namespace engine {

struct EngineSettings {
    float powerWatts = 119300;   // stock power x live power multiplier
    float turboWatts = 0;        // extra power at full boost
    float nitroWatts = 0;        // extra power while nitro burns
    float minOmega = 94.2f;      // rad/s
    float maxOmega = 733.f;
    float inertia = 0.2f;        // kg*m^2
};

class Engine {
public:
    static constexpr float kRpmToRad = 0.10471976f;

    // --- running state ---
    float omega = 94.2f;       // rad/s
    float turbo = 0;           // boost level 0..1
    bool limiterCut = false;   // rev limiter holding the throttle shut
    bool running = true;
    bool starting = false;

    // Torque at full throttle (N*m) of power P peaking at 0.9 of the maximum speed.
    static float FullTorque(float powerWatts, float omega, float maxOmega);
    // The peak of FullTorque (at half the power speed).
    static float PeakTorque(float powerWatts, float maxOmega);
    // Net torque at throttle `theta` (already including the idle hold), turbo and nitro.
    float Torque(const EngineSettings& s, float theta, bool nitro) const;
    // Throttle the engine needs to hold idle speed.
    float IdleThrottle(const EngineSettings& s) const;
    // Boost follows the throttle with lag; call once per step.
    void UpdateTurbo(const EngineSettings& s, float throttle, float h);
    // Shuts the throttle over the maximum speed until it drops 100 rpm below.
    float ApplyLimiter(const EngineSettings& s, float theta);
};

} // namespace engine
