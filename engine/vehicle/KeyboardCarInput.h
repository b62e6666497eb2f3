#pragma once
// Keyboard and gamepad driving: W/S or the arrows for throttle and brake, A/D or the arrows
// to steer, Space handbrake, Left Shift nitro, E/Q shift up and down (manual gearbox).
// Gamepad: right trigger throttle, left trigger brake, left stick steers, A handbrake,
// X nitro, the shoulder buttons shift.
#include "engine/vehicle/ICarInputSource.h"

namespace engine {

class KeyboardCarInput : public ICarInputSource {
public:
    // Keys are all or nothing, so their steering winds on over this many seconds and back
    // over `steerReturnTime`: a tap nudges the wheel instead of jerking it. The stick is not eased.
    float steerRiseTime = 0.35f, steerReturnTime = 0.2f;
    // Above `fullLockKmh` a held key asks for less lock, in proportion (half of it at twice
    // that speed), so a key turns the car about as hard at any speed and not harder than the
    // tyres hold. Fast, it also winds on more slowly (twice the rise time at `fastSpeedKmh`).
    float fullLockKmh = 27, fastSpeedKmh = 200;

    void Sample(const CarTelemetry& car, float h, CarInput& input) override;
    float KeySteer() const { return keySteer_; }

private:
    bool upHeld_ = false, downHeld_ = false;
    float keySteer_ = 0;
};

} // namespace engine
