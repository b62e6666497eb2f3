/*
 * Turns a scaled radius and end-to-end height into the Bullet capsule for the chosen axis, which
 * shape_ owns.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

namespace engine {

btCollisionShape* CapsuleCollider::BuildShape(const Vec3& scale) {
    Vec3 s = glm::abs(scale);
    int a = int(direction);
    float along = s[a];
    float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    float r = std::max(0.001f, radius * across);
    // Bullet wants the length between the cap centres: height 2 and radius 0.5 give 1. A height
    // below the diameter gives a sphere.
    float cyl = std::max(0.f, height * along - 2.f * r);
    switch (direction) {
    case Axis::X: shape_ = std::make_unique<btCapsuleShapeX>(r, cyl); break;
    case Axis::Y: shape_ = std::make_unique<btCapsuleShape>(r, cyl); break;
    case Axis::Z: shape_ = std::make_unique<btCapsuleShapeZ>(r, cyl); break;
    }
    return shape_.get();
}

} // namespace engine
