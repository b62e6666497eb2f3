/*
 * Fills a fresh value on each call, so a model can change its axle or surface without touching
 * another's. Fields not assigned here keep what their own type gives them.
 */
#include "game/car/AxleDefaults.h"

engine::Axle AxleDefaults::Axle() {
    engine::Axle a;
    a.forwardGripFactor = 1;
    a.sidewaysGripFactor = 1;
    a.suspensionTravel = 0.2f;
    a.suspensionRate = 20000;
    a.bumpRate = 4000;
    a.reboundRate = 4000;
    a.fastBumpFactor = 0.3f;
    a.fastReboundFactor = 0.3f;
    a.antiRollBarRate = 10000;
    a.brakeFrictionTorque = 1500;
    // With no handbrake torque and no steering angle, an axle neither steers nor holds on the
    // handbrake until its model sets these.
    a.handbrakeFrictionTorque = 0;
    a.maxSteeringAngle = 0;
    a.camber = 0;
    a.tyreType = engine::TyreType::CompetitionFront;
    a.tyrePressure = 200;
    a.optimalTyrePressure = 200;
    return a;
}

engine::MyPhysicMaterial AxleDefaults::Surface(std::shared_ptr<engine::PhysicMaterial> physicMaterial) {
    engine::MyPhysicMaterial s;
    s.physicMaterial = std::move(physicMaterial);
    s.grip = 1;
    s.rollingFriction = 0.018f;
    s.staticFriction = 1;
    s.isSkidSmoke = true;
    s.isSkidMark = true;
    s.isDirty = false;
    s.surfaceType = engine::SurfaceType::Track;
    return s;
}
