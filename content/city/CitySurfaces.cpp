#include "content/city/CitySurfaces.h"

#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/SurfaceTable.h"

namespace content::city {

using namespace engine;

const CitySurfaces& CitySurfaces::Get() {
    static const CitySurfaces s{PhysicMaterial::Make("city track"), PhysicMaterial::Make("city grass"),
                                PhysicMaterial::Make("city sand"), PhysicMaterial::Make("city offroad"),
                                PhysicMaterial::Make("city oil")};
    return s;
}

void ApplyCitySurfaces(CarDynamics& car) {
    const CitySurfaces& s = CitySurfaces::Get();
    auto& table = car.surfaceTable.physicMaterials;
    table.clear();
    table.push_back(SurfaceTable::Preset(SurfaceType::Track, s.track));
    table.push_back(SurfaceTable::Preset(SurfaceType::Grass, s.grass));
    table.push_back(SurfaceTable::Preset(SurfaceType::Sand, s.sand));
    table.push_back(SurfaceTable::Preset(SurfaceType::Offroad, s.offroad));
    table.push_back(SurfaceTable::Preset(SurfaceType::Oil, s.oil));
}

} // namespace content::city
