/*
 * Ties a collider's enabled life to its registration in the physics world; the world does the
 * actual work.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/ColliderStandalone.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletCollisionCommon.h>

namespace engine {

Collider::Collider() = default;

// Shape, world and registration are not copied, so a clone starts unregistered.
Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center), material(o.material) {}

Collider::~Collider() {
    if (world_ && registered_) world_->Unregister(this);
}

void Collider::Refresh() {
    if (world_ && registered_) world_->RefreshCollider(this);
}

void Collider::OnEnable() {
    if (registered_) return;
    // The shared pointer keeps the world alive for the later Unregister.
    world_ = PhysicsWorld::CurrentShared();
    world_->Register(this);
}

void Collider::OnDisable() {
    if (world_ && registered_) world_->Unregister(this);
}

} // namespace engine
