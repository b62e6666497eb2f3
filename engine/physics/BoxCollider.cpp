#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace engine {

btCollisionShape* BoxCollider::BuildShape(const Vec3& scale) {
    Vec3 h = glm::abs(size * scale) * 0.5f;
    h = glm::max(h, Vec3(0.005f));
    auto* box = new btBoxShape(btVector3(h.x, h.y, h.z));
    // Bullet shrinks boxes by their margin; keep the margin small against thin boards.
    box->setMargin(std::min(0.04f, 0.2f * std::min(h.x, std::min(h.y, h.z))));
    shape_.reset(box);
    return box;
}

} // namespace engine
