#pragma once
// Keyboard and gamepad driving: W/S or the arrows for throttle and brake, A/D or the arrows
// to steer, Space handbrake, Left Shift nitro, E/Q shift up and down (manual gearbox).
// Gamepad: right trigger throttle, left trigger brake, left stick steers, A handbrake,
// X nitro, the shoulder buttons shift.
#include "engine/vehicle/ICarInputSource.h"

namespace engine {

class KeyboardCarInput : public ICarInputSource {
public:
    void Sample(const CarTelemetry& car, float h, CarInput& input) override;

private:
    bool upHeld_ = false, downHeld_ = false;
};

} // namespace engine
