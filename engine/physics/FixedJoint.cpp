/*
 * Registers the joint with the physics world while enabled, and builds or drops the Bullet
 * constraint behind it. Build needs Bullet bodies on its ends and returns false, changing nothing,
 * until they exist.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/core/Object.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace engine {

FixedJoint::FixedJoint() = default;

FixedJoint::FixedJoint(const FixedJoint& o)
    : Component(o), connectedBody(o.connectedBody), breakForce(o.breakForce), breakTorque(o.breakTorque) {}

FixedJoint::~FixedJoint() {
    if (world_ && registered_) world_->Unregister(this);
}

void FixedJoint::RemapReferences(const CloneMap& map) { map.Remap(connectedBody); }

void FixedJoint::OnEnable() {
    // A broken joint stays out of the world even when enabled again.
    if (registered_ || broken_) return;
    world_ = PhysicsWorld::CurrentShared();
    world_->Register(this);
}

void FixedJoint::OnDisable() {
    if (world_ && registered_) world_->Unregister(this);
}

void FixedJoint::Release() {
    // The world holds a plain pointer to the constraint, so it must be removed there before it is
    // destroyed.
    if (constraint_ && world_) world_->Bullet()->removeConstraint(constraint_.get());
    constraint_.reset();
    builtA_ = builtB_ = nullptr;
}

bool FixedJoint::Build(float h) {
    Rigidbody* a = GetObject()->GetComponent<Rigidbody>();
    if (!a || !a->BulletBody()) return false;
    Rigidbody* b = connectedBody.Get();
    if (b && !b->BulletBody()) return false;
    btRigidBody* ba = a->BulletBody();
    // Without a connected body the joint holds to Bullet's fixed body, so frameB is simply A's
    // world pose.
    btRigidBody* bb = b ? b->BulletBody() : &btTypedConstraint::getFixedBody();
    // Frames: the joint holds the bodies' present relative pose.
    btTransform wa = ba->getWorldTransform();
    btTransform wb = b ? bb->getWorldTransform() : btTransform::getIdentity();
    btTransform frameA = btTransform::getIdentity();
    // A's pose seen from B: unrotated bodies at x = 5 and x = 3 give an offset of 2.
    btTransform frameB = wb.inverse() * wa;
    constraint_ = std::make_unique<btFixedConstraint>(*ba, *bb, frameA, frameB);
    // Bullet breaks on the impulse of any one constraint row in one step.
    float limit = std::min(breakForce, breakTorque);
    // Force times step time is impulse: 600 N at 1/60 s gives 10 N*s. An infinite limit keeps
    // Bullet's default threshold.
    if (std::isfinite(limit)) constraint_->setBreakingImpulseThreshold(std::max(0.f, limit) * h);
    // True turns off collisions between the two joined bodies.
    world_->Bullet()->addConstraint(constraint_.get(), true);
    builtA_ = a;
    builtB_ = b;
    builtStep_ = h;
    return true;
}

} // namespace engine
