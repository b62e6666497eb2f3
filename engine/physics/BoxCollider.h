#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 size{1.f}; // full extents in the object's space
    btCollisionShape* BuildShape(const Vec3& scale) override;
};

} // namespace engine
