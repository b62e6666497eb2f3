#pragma once
// Grounds the tyres know: grip, rolling resistance, static friction, the effects they allow
// and their kind. A ground is found by the physics material of the collider under a wheel;
// an unknown or missing material counts as the first entry (track unless changed).
#include "engine/physics/PhysicMaterial.h"

#include <memory>
#include <vector>

namespace engine {

enum class SurfaceType { Track = 0, Grass = 1, Sand = 2, Offroad = 3, Oil = 4 };

struct MyPhysicMaterial {
    std::shared_ptr<PhysicMaterial> physicMaterial; // identifies the surface
    float grip = 1;
    float rollingFriction = 0.018f;
    float staticFriction = 1;
    bool isSkidSmoke = true;
    bool isSkidMark = true;
    bool isDirty = false;
    SurfaceType surfaceType = SurfaceType::Track;
};

class SurfaceTable {
public:
    SurfaceTable();
    std::vector<MyPhysicMaterial> physicMaterials;

    const MyPhysicMaterial& Lookup(const PhysicMaterial* m) const;
    // The usual values of each kind of ground, for a material of that kind.
    static MyPhysicMaterial Preset(SurfaceType type, std::shared_ptr<PhysicMaterial> material = nullptr);
};

} // namespace engine
