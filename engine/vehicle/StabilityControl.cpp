/*
 * Compares the measured yaw rate with a grip-limited target and, outside a deadband, brakes one
 * wheel and reduces the throttle share.
 */
#include "engine/vehicle/StabilityControl.h"

#include "engine/core/Math.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/VehicleConstants.h"
#include "engine/vehicle/Wheel.h"

#include <cmath>

namespace engine {

using namespace vehicle;

StabilityControl::Result StabilityControl::Act(const CornerWheels& c, float v, float yaw, float steerRad,
                                               float wheelbase, float gravity) {
    Result r;
    // Written as a negated comparison so that a NaN speed also returns the idle result.
    if (!(v > kEspMinSpeed) || !c.frontLeft || !c.frontRight || !c.rearLeft || !c.rearRight) return r;
    float target = v * steerRad / (wheelbase * (1 + v * v / kEspSpeedSquared));
    // Sideways grip caps the yaw rate at mu * g / v, so steering beyond the grip does not raise
    // the target.
    float limit = kEspGripShare * c.frontLeft->work.muY * gravity / v;
    target = Clamp(target, -limit, limit);
    float err = yaw - target;
    if (!(std::fabs(err) > kEspDeadband + kEspDeadbandShare * std::fabs(target))) return r;
    r.acting = true;
    r.throttleShare = kEspThrottleShare;
    // Yaw against the target's direction counts as understeer, so the side then comes from the
    // target.
    bool oversteer = std::fabs(yaw) > std::fabs(target) && yaw * target >= 0;
    bool right = (oversteer ? yaw : target) > 0;
    Wheel* braked = oversteer ? (right ? c.frontLeft : c.frontRight) : (right ? c.rearRight : c.rearLeft);
    braked->work.espTorque = kEspBrakeGain * std::fabs(err);
    return r;
}

} // namespace engine
