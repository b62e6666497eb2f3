/*
 * Builds the five ground materials once and hands them out in two forms: the bare set from Get,
 * and a table pairing each with its surface preset. Other code that goes through Get sees the same
 * material objects as the tyre table.
 */
#include "content/city/CitySurfaces.h"

#include "engine/vehicle/CarDynamics.h"

namespace content::city {

using namespace engine;

const CitySurfaces& CitySurfaces::Get() {
    static const CitySurfaces s{PhysicMaterial::Make("city track"), PhysicMaterial::Make("city grass"),
                                PhysicMaterial::Make("city sand"), PhysicMaterial::Make("city offroad"),
                                PhysicMaterial::Make("city oil")};
    return s;
}

std::vector<MyPhysicMaterial> CitySurfaceTable() {
    const CitySurfaces& s = CitySurfaces::Get();
    return {SurfaceTable::Preset(SurfaceType::Track, s.track), SurfaceTable::Preset(SurfaceType::Grass, s.grass),
            SurfaceTable::Preset(SurfaceType::Sand, s.sand), SurfaceTable::Preset(SurfaceType::Offroad, s.offroad),
            SurfaceTable::Preset(SurfaceType::Oil, s.oil)};
}

// Replaces the car's whole list, so entries set earlier are lost.
void ApplyCitySurfaces(CarDynamics& car) { car.surfaceTable.physicMaterials = CitySurfaceTable(); }

} // namespace content::city
