/*
 * Computes the forces of one wheel from its axle's settings: suspension load, tyre grip and
 * rolling resistance. Preload feeds both StaticSag and SuspensionLoad, and PressureShare feeds
 * Grip and RollingTorque. Nothing is stored, so the calls can come in any order.
 */
#include "engine/vehicle/Axle.h"

#include "engine/core/Math.h"
#include "engine/vehicle/SurfaceTable.h"
#include "engine/vehicle/VehicleConstants.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace vehicle;

// With the default settings the spring alone carries 20000 * 0.5 * 0.2 = 2000 N at ride height, so
// a 3500 N wheel gets 1500 N and a 1000 N wheel none.
float Axle::Preload(float wheelLoad) const {
    return std::max(0.f, wheelLoad - suspensionRate * rideHeightShare * suspensionTravel);
}

float Axle::StaticSag(float wheelLoad) const {
    return (wheelLoad - Preload(wheelLoad)) / std::max(1.f, suspensionRate);
}

float Axle::SuspensionLoad(float x, float speed, float barTwist, float restLoad) const {
    // the preload comes in over the first millimetres of contact, so touching down is soft
    float preload = std::min(Preload(restLoad), kPreloadRamp * suspensionRate * x);
    float spring = suspensionRate * x + preload +
                   kBumpStopStiffness * suspensionRate * std::max(0.f, x - kBumpStopStart * suspensionTravel);
    bool bump = speed > 0;
    float rate = bump ? bumpRate : reboundRate;
    float fast = bump ? fastBumpFactor : fastReboundFactor;
    float v = std::fabs(speed);
    // Full rate up to the knee speed, a share of it beyond; copysign makes the damper oppose the
    // motion either way.
    float damper = std::copysign(rate * (std::min(v, kDamperKneeSpeed) + fast * std::max(0.f, v - kDamperKneeSpeed)), speed);
    float bar = antiRollBarRate * barTwist;
    return std::max(0.f, spring + damper + bar);
}

float Axle::PressureShare() const { return tyrePressure / std::max(1.f, optimalTyrePressure); }

TyreGrip Axle::Grip(const MyPhysicMaterial& ground, float load, float staticLoad) const {
    TyreParams tp = TyreModel::Params(tyreType);
    // At the static load the factor is 1 before clamping. `staticLoad` must not be 0.
    float byLoad = Clamp(1 - kLoadSensitivity * (load / staticLoad - 1), kLoadScaleMin, kLoadScaleMax);
    float pr = PressureShare();
    // Squared, so shares of 0.8 and 1.2 lose the same grip.
    float byPressure = std::max(kPressureScaleMin, 1 - kPressureSensitivity * (pr - 1) * (pr - 1));
    float g = camber - kBestCamber;
    float byCamber = std::max(kCamberScaleMin, 1 - kCamberSensitivity * g * g);
    float mu = tp.mu * ground.grip * byLoad * byPressure * byCamber;
    return {mu * forwardGripFactor, mu * sidewaysGripFactor, tp.kappaPeak, tp.alphaPeak};
}

float Axle::RollingTorque(const MyPhysicMaterial& ground, float load, float radius) const {
    return ground.rollingFriction * load * radius * std::sqrt(1.f / std::max(kPressureFloor, PressureShare()));
}

} // namespace engine
