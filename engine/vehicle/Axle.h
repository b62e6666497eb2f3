#pragma once
// An axle: its two wheels and what they share: suspension, anti-roll bar, brakes, steering,
// camber, tyres and grip. Plain settings; the car reads them every step.
#include "engine/core/Ref.h"
#include "engine/vehicle/TyreModel.h"

namespace engine {

class Wheel;
struct MyPhysicMaterial;

// What a tyre can do on its ground this step.
struct TyreGrip {
    float muX = 1, muY = 1;   // friction coefficients forwards and sideways
    float kappaPeak = 0.1f;   // slip ratio of the forward peak
    float alphaPeak = 0.14f;  // slip angle of the sideways peak, radians
};

struct Axle {
    Ref<Wheel> leftWheel;
    Ref<Wheel> rightWheel;

    float forwardGripFactor = 1;
    float sidewaysGripFactor = 1;
    float suspensionTravel = 0.2f;      // m
    float suspensionRate = 20000;       // N/m
    float bumpRate = 4000;              // N*s/m below the knee speed
    float reboundRate = 4000;
    float fastBumpFactor = 0.3f;        // share of the rate above the knee speed
    float fastReboundFactor = 0.3f;
    float antiRollBarRate = 10000;      // N/m of compression difference
    // At rest the spring sits at most this share into its travel: a stiff short spring on a
    // heavy car gets the preload it needs to stay clear of the bump stop (the last 10 %).
    float rideHeightShare = 0.5f;
    float brakeFrictionTorque = 1500;   // N*m per wheel at full brake
    float handbrakeFrictionTorque = 0;  // N*m per wheel at full handbrake
    float maxSteeringAngle = 0;         // degrees
    float camber = 0;                   // degrees, negative leans the top inwards
    TyreType tyreType = TyreType::CompetitionFront;
    float tyrePressure = 200;           // kPa
    float optimalTyrePressure = 200;

    // Spring preload (N) that holds a wheel carrying `wheelLoad` newtons at its ride height.
    float Preload(float wheelLoad) const;
    // How far a wheel of this axle sinks under `wheelLoad` newtons at rest (m), preload included.
    float StaticSag(float wheelLoad) const;

    // Load of the suspension (N, never pulling) at compression `x` (m) and compression speed
    // `speed` (m/s, positive into bump): spring with its preload and bump stop, damper, and the
    // anti-roll bar twisted by `barTwist` (this wheel's compression minus the other's; 0 for
    // a wheel without a partner). `restLoad` is the load this wheel carries at rest.
    float SuspensionLoad(float x, float speed, float barTwist, float restLoad) const;
    // Grip of this axle's tyres on `ground` under `load` newtons; `staticLoad` is a wheel's share
    // of the car's weight.
    TyreGrip Grip(const MyPhysicMaterial& ground, float load, float staticLoad) const;
    // Rolling resistance of a wheel of radius `radius` on `ground` as a brake torque (N*m).
    float RollingTorque(const MyPhysicMaterial& ground, float load, float radius) const;
    float PressureShare() const; // pressure over the optimal pressure
};

} // namespace engine
