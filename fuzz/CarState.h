#pragma once
// The shape of a car's state stream as the fuzz targets read and write it: inputs, gear,
// lights, pose and motion, in one order for both directions.
#include "engine/net/StateStream.h"

#include <cstdint>

struct CarState {
    float throttle = 0, brake = 0, steer = 0;
    bool handbrake = false, lights = false, horn = false;
    std::int32_t gear = 0;
    float rpm = 0;
    engine::Vec3 position{0.f};
    engine::Quat rotation{1, 0, 0, 0};
    engine::Vec3 velocity{0.f}, spin{0.f};

    static constexpr float kVelocityStep = 0.01f;
    static constexpr float kSpinStep = 0.001f;

    void Serialize(engine::net::StateStream& s) {
        s.SerializeUnit(throttle);
        s.SerializeUnit(brake);
        s.SerializeUnit(steer);
        s.Serialize(handbrake);
        s.Serialize(lights);
        s.Serialize(horn);
        s.Serialize(gear);
        s.Serialize(rpm);
        s.SerializePosition(position);
        s.SerializeRotation(rotation);
        s.SerializeVector(velocity, kVelocityStep);
        s.SerializeVector(spin, kSpinStep);
    }
};
