/*
 * Sizes a Bullet sphere by the largest absolute scale axis; the collider keeps ownership of it.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

namespace engine {

btCollisionShape* SphereCollider::BuildShape(const Vec3& scale) {
    Vec3 s = glm::abs(scale);
    float k = std::max(s.x, std::max(s.y, s.z));
    // Radius 0.5 at scale (1, -3, 2) gives 1.5; the 0.001 floor keeps a zero scale from making an
    // empty sphere.
    shape_ = std::make_unique<btSphereShape>(std::max(0.001f, radius * k));
    return shape_.get();
}

} // namespace engine
