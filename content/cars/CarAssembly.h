#pragma once
// Makes a car model tree drivable and gives it the game's car components, from its data: the
// rigid body and colliders, wheels, axles, drivetrain, dynamics and controller on the root, and
// the set-up components on "car_body", wired to the model's parts.
#include "content/cars/CarModelData.h"
#include "engine/core/Object.h"

namespace content {
// Physics on the root (rigid body, colliders, wheels, axles, drivetrain, dynamics, controller).
void AttachVehicle(engine::Object& root, const CarModelData& model);
// The set-up components on "car_body", with their model settings, wired to the parts.
void AttachCarComponents(engine::Object& root, const CarModelData& model);
} // namespace content
