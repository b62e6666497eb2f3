#pragma once
// Builds the object tree of a car model ("Cars/" + id) from its data and body surface.
#include "content/cars/CarModelData.h"
#include "engine/core/Object.h"

#include <memory>
#include <string_view>

namespace content {

// The whole template tree, every object on the "Player Car" layer; nullptr for an unknown id.
std::unique_ptr<engine::Object> MakeCarTemplate(std::string_view id);

// The rigid body, vehicle parts and the game's car components (see CarAssembly.h).
void AttachPhysics(engine::Object& root, const CarModelData& model);

// Lowers every direct child of the root except "neonAndShadow" so the lowest wheel stands on
// the ground plane y = `floorY` (the authoring step done once per model).
void SetCarPositionToFloor(engine::Object& root, float floorY = 0.f);

// "Cars/<id>", "Wheels/…", "Exhaust Tips/…", "Vinyls/…", "Cubemaps/…", "body_rival", "name" and
// "CarsImages/<id>".
void RegisterCarContent();

} // namespace content
