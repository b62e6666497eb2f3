#pragma once
// Internal: the Bullet object of a collider that is static geometry or a trigger.
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

namespace engine {

struct Collider::Standalone {
    btCollisionObject object;
    Rigidbody* follows = nullptr; // a trigger riding on a body
    Vec3 localPos{0.f};           // pose relative to that body's object
    Quat localRot{1, 0, 0, 0};
    Vec3 lastPos{0.f};            // object pose when last placed
    Quat lastRot{1, 0, 0, 0};
    unsigned serial = 0;
};

} // namespace engine
