#pragma once
// ESP: when the car's yaw rate runs away from the one the steering asks for, it brakes one
// wheel (the outer front against oversteer, the inner rear against understeer) and takes
// away half the throttle.
namespace engine {

struct CornerWheels;

class StabilityControl {
public:
    struct Result {
        bool acting = false;
        float throttleShare = 1;
    };
    // Sets the chosen wheel's ESP brake torque. `yawRate` rad/s and `steerRad` (the front
    // wheels' angle the driver asks for) are positive to the right; `gravity` in m/s^2.
    static Result Act(const CornerWheels& wheels, float forwardSpeed, float yawRate, float steerRad, float wheelbase,
                      float gravity);
};

} // namespace engine
