/*
 * Maps a collider's material to tyre ground values, and builds the standard values for each kind
 * of ground.
 */
#include "engine/vehicle/SurfaceTable.h"

namespace engine {

SurfaceTable::SurfaceTable() { physicMaterials.push_back(Preset(SurfaceType::Track)); }

// The reference usually points into `physicMaterials`, so changing that vector can leave it
// dangling. The static default is returned only when the list is empty.
const MyPhysicMaterial& SurfaceTable::Lookup(const PhysicMaterial* m) const {
    static const MyPhysicMaterial track;
    // Identity is tried over the whole list first, so an exact entry wins over an earlier one that
    // merely shares its name.
    if (m)
        for (const auto& e : physicMaterials)
            if (e.physicMaterial.get() == m) return e;
    // then by name, so copies of a material still match
    if (m && !m->name.empty())
        for (const auto& e : physicMaterials)
            if (e.physicMaterial && e.physicMaterial->name == m->name) return e;
    return physicMaterials.empty() ? track : physicMaterials.front();
}

// Starts from the struct's defaults, which are the track values; each case overrides only what
// differs. Oil, for instance, stays not dirty.
MyPhysicMaterial SurfaceTable::Preset(SurfaceType type, std::shared_ptr<PhysicMaterial> material) {
    MyPhysicMaterial s;
    s.physicMaterial = std::move(material);
    s.surfaceType = type;
    switch (type) {
    case SurfaceType::Track: break;
    case SurfaceType::Offroad:
        s.grip = 0.8f, s.rollingFriction = 0.04f, s.staticFriction = 0.9f, s.isSkidMark = false, s.isDirty = true;
        break;
    case SurfaceType::Grass:
        s.grip = 0.65f, s.rollingFriction = 0.06f, s.staticFriction = 0.8f, s.isSkidMark = false, s.isSkidSmoke = false,
        s.isDirty = true;
        break;
    case SurfaceType::Sand:
        s.grip = 0.55f, s.rollingFriction = 0.15f, s.staticFriction = 0.7f, s.isSkidMark = false, s.isSkidSmoke = false,
        s.isDirty = true;
        break;
    case SurfaceType::Oil:
        s.grip = 0.3f, s.rollingFriction = 0.018f, s.staticFriction = 0.3f, s.isSkidMark = false, s.isSkidSmoke = false;
        break;
    }
    return s;
}

} // namespace engine
