/*
 * A sphere collider whose radius is given before scaling.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    btCollisionShape* BuildShape(const Vec3& scale) override;
};

} // namespace engine
