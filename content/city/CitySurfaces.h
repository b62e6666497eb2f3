#pragma once
// The grounds of the city as physics materials, one per surface kind the tyres know, and the
// car's table entries that read them.
#include "engine/physics/PhysicMaterial.h"
#include "engine/vehicle/SurfaceTable.h"

#include <memory>
#include <vector>

namespace engine {
class CarDynamics;
}

namespace content::city {

struct CitySurfaces {
    std::shared_ptr<engine::PhysicMaterial> track, grass, sand, offroad, oil;
    static const CitySurfaces& Get();
};

// The tyres' table of the city's five grounds.
std::vector<engine::MyPhysicMaterial> CitySurfaceTable();
// Gives a car's tyres the city's five grounds.
void ApplyCitySurfaces(engine::CarDynamics& car);

} // namespace content::city
