/*
 * Ties an engine object to a Bullet rigid body and carries poses and velocities both ways.
 * Enabling registers with the world; Build then gathers the colliders below the object into one
 * compound and makes the body around the centre of mass. SyncFromObject pushes changed settings
 * and moves made by code into Bullet, and SyncToObject writes the simulated pose back. Both record
 * the pose last exchanged, which is how a move from code is told apart from simulated motion.
 * Forces build the body on demand, while velocities set early wait in pending fields.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

namespace {
// One static shape stands in for every body without colliders, since Bullet needs a shape and the
// body keeps only a pointer to it.
btEmptyShape& EmptyShape() {
    static btEmptyShape empty;
    return empty;
}

// Walks depth first. An inactive object cuts off its whole subtree, and so does a child with its
// own enabled Rigidbody; if that Rigidbody is disabled, its colliders go to this body instead.
// Triggers stay out of the compound.
void CollectColliders(Object* o, const Rigidbody* self, std::vector<Collider*>& out, bool isRoot) {
    if (!o->ActiveSelf()) return;
    if (!isRoot)
        if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled()) return; // its own body
    for (auto& c : o->Components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->IsActiveAndEnabled() && !col->isTrigger)
            out.push_back(col);
    for (auto& ch : o->Children()) CollectColliders(ch.get(), self, out, false);
}
} // namespace

Rigidbody::Rigidbody() = default;

// Only settings are copied. Body, registration and pending velocities start from their defaults,
// so a copy begins at rest and gets a Bullet body of its own.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o), mass(o.mass), drag(o.drag), angularDrag(o.angularDrag), useGravity(o.useGravity),
      isKinematic(o.isKinematic), interpolation(o.interpolation), collisionDetectionMode(o.collisionDetectionMode),
      maxAngularVelocity(o.maxAngularVelocity), neverSleep(o.neverSleep), centerOfMass_(o.centerOfMass_) {}

Rigidbody::~Rigidbody() {
    if (world_ && registered_) world_->Unregister(this);
}

void Rigidbody::OnEnable() {
    if (registered_) return;
    // The shared pointer keeps the world alive as long as this component may still have to take
    // its body out of it.
    world_ = PhysicsWorld::CurrentShared();
    world_->Register(this);
}

void Rigidbody::OnDisable() {
    if (world_ && registered_) world_->Unregister(this);
}

// False while unregistered. A missing or outdated body is built through the world's Flush, which
// is not limited to this one.
bool Rigidbody::EnsureBuilt() {
    if (!registered_ || !world_) return false;
    if (!body_ || shapeDirty_) world_->Flush();
    return body_ != nullptr;
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
    // The offset is baked into every child position and into the body's start transform, so a
    // change needs a full rebuild.
    centerOfMass_ = local;
    MarkShapeDirty();
}

void Rigidbody::MarkShapeDirty() {
    shapeDirty_ = true;
    if (world_ && registered_) world_->MarkDirty();
}

Collider* Rigidbody::ColliderOfChild(int i) const {
    return i >= 0 && size_t(i) < children_.size() ? children_[size_t(i)] : nullptr;
}

void Rigidbody::Build() {
    Object* obj = GetObject();
    // Read before Destroy frees the old body, so a rebuild in mid-motion keeps its speed. A first
    // build takes the pending values instead.
    Vec3 keepV = body_ ? FromBt(body_->getLinearVelocity()) : pendingVelocity_;
    Vec3 keepW = body_ ? FromBt(body_->getAngularVelocity()) : pendingAngular_;
    Destroy();

    for (Collider* c : children_)
        if (c->attached_ == this) c->attached_ = nullptr;
    children_.clear();
    CollectColliders(obj, this, children_, true);

    compound_ = std::make_unique<btCompoundShape>(true, int(children_.size()));
    Vec3 bodyPos = obj->Position();
    Quat bodyRot = obj->Rotation();
    Quat inv = glm::inverse(bodyRot);
    std::vector<Collider*> used;
    for (Collider* c : children_) {
        if (dynamic_cast<MeshCollider*>(c)) {
            Log::Warning("MeshCollider under a Rigidbody is ignored: " + c->GetObject()->Name());
            continue;
        }
        Object* co = c->GetObject();
        btCollisionShape* s = c->BuildShape(co->LossyScale());
        if (!s) continue;
        Quat rel = inv * co->Rotation();
        // Child position relative to the centre of mass, in body axes. With no rotation, a
        // collider 2 above the object, centre y 0.5, scale 2 and centre of mass y -0.5 lands at 2
        // + 1 + 0.5 = 3.5.
        Vec3 p = inv * (co->Position() - bodyPos) + rel * (c->center * co->LossyScale()) - centerOfMass_;
        compound_->addChildShape(ToBt(p, rel), s);
        c->attached_ = this;
        used.push_back(c);
    }
    // Keeps only colliders that really became children, in the order added, so a compound child
    // index from Bullet can be used directly in ColliderOfChild.
    children_ = std::move(used);

    btCollisionShape* shape = children_.empty() ? static_cast<btCollisionShape*>(&EmptyShape()) : compound_.get();
    btVector3 inertia(0, 0, 0);
    // Bullet treats mass 0 as immovable, so only kinematic bodies get it; a dynamic mass of 0 is
    // raised to 0.0001.
    float m = isKinematic ? 0.f : std::max(mass, 1e-4f);
    if (m > 0) {
        // An empty compound has no extent to derive inertia from, so a tenth of the mass is used
        // per axis: mass 10 gives 1.
        if (children_.empty()) inertia = btVector3(1, 1, 1) * (0.1f * m);
        else compound_->calculateLocalInertia(m, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(m, nullptr, shape, inertia);
    info.m_startWorldTransform = ToBt(bodyPos + bodyRot * centerOfMass_, bodyRot);
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex2(int(PhysicsKind::Body));
    if (children_.empty()) body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A mismatch with the mass makes ApplySettings take its mass branch, and that is where the new
    // body is added to the world.
    appliedMass_ = -1;
    ApplySettings();
    if (!isKinematic) {
        body_->setLinearVelocity(ToBt(keepV));
        body_->setAngularVelocity(ToBt(keepW));
    }
    // Recording the build pose keeps the next SyncFromObject from taking it for a teleport.
    writtenPos_ = bodyPos;
    writtenRot_ = bodyRot;
    written_ = true;
    shapeDirty_ = false;
}

void Rigidbody::Destroy() {
    // The world holds a raw pointer, so the body leaves it before being freed. The compound goes
    // last because the body points to it.
    if (body_ && world_) world_->Bullet()->removeRigidBody(body_.get());
    body_.reset();
    compound_.reset();
}

void Rigidbody::ApplySettings() {
    if (!body_) return;
    btDiscreteDynamicsWorld* w = world_->Bullet();
    bool massChanged = appliedMass_ != mass || appliedKinematic_ != isKinematic;
    if (massChanged) {
        bool inWorld = body_->isInWorld();
        // Bullet sorts bodies into static and moving when they are added, so one whose mass or
        // kinematic state changes is taken out and added again.
        if (inWorld) w->removeRigidBody(body_.get());
        float m = isKinematic ? 0.f : std::max(mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (m > 0) {
            if (children_.empty()) inertia = btVector3(1, 1, 1) * (0.1f * m);
            else compound_->calculateLocalInertia(m, inertia);
        }
        body_->setMassProps(m, inertia);
        // setMassProps changes only the local inertia; this refreshes the world-space tensor that
        // torques use.
        body_->updateInertiaTensor();
        int flags = body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (isKinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body_->setLinearVelocity(btVector3(0, 0, 0));
            body_->setAngularVelocity(btVector3(0, 0, 0));
        }
        body_->setCollisionFlags(flags);
        w->addRigidBody(body_.get());
        appliedMass_ = mass;
        appliedKinematic_ = isKinematic;
        appliedGravity_ = !useGravity; // force the gravity update below
    }
    // Bullet stores gravity as a force, mass times acceleration, so a new mass needs it set again:
    // mass 2 at -9.81 gives -19.62. This also has to follow addRigidBody, which can overwrite a
    // body's gravity with the world's.
    if (appliedGravity_ != useGravity || massChanged) {
        body_->setFlags(useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(useGravity ? ToBt(world_->Gravity()) : btVector3(0, 0, 0));
        appliedGravity_ = useGravity;
    }
    if (appliedDrag_ != drag || appliedAngularDrag_ != angularDrag) {
        // Bullet damps as (1 - d)^h per second; this matches a drag of d per second for small d.
        body_->setDamping(std::min(drag, 0.99f), std::min(angularDrag, 0.99f));
        // The uncapped fields are remembered, so a drag of 3, applied as 0.99, does not count as a
        // change on every call.
        appliedDrag_ = drag;
        appliedAngularDrag_ = angularDrag;
    }
    if (neverSleep || isKinematic) {
        if (body_->getActivationState() != DISABLE_DEACTIVATION) body_->forceActivationState(DISABLE_DEACTIVATION);
    } else if (body_->getActivationState() == DISABLE_DEACTIVATION) {
        // Forced because Bullet's plain setActivationState refuses to leave DISABLE_DEACTIVATION.
        body_->forceActivationState(ACTIVE_TAG);
    }
    if (collisionDetectionMode == CollisionDetectionMode::Continuous) {
        btVector3 mn, mx;
        body_->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
        float r = 0.25f * (mx - mn).absolute().minAxis() + 1e-3f;
        body_->setCcdMotionThreshold(std::max(0.05f, r));
        body_->setCcdSweptSphereRadius(std::max(0.05f, r * 0.8f));
    } else {
        // A motion threshold of 0 turns off Bullet's continuous collision test for this body.
        body_->setCcdMotionThreshold(0);
    }
}

void Rigidbody::SyncFromObject(float h) {
    if (!body_) return;
    ApplySettings();
    Object* obj = GetObject();
    Vec3 p = obj->Position();
    Quat q = obj->Rotation();
    // Exact comparison works because the written pose is a value read from the object itself.
    bool moved = !written_ || p != writtenPos_ || q != writtenRot_;
    if (isKinematic) {
        btTransform now = body_->getWorldTransform();
        btTransform next = ToBt(p + q * centerOfMass_, q);
        if (moved && h > 0) {
            btVector3 lin, ang;
            // A kinematic move becomes a velocity: 0.1 units with h = 0.02 gives 5 units per
            // second. Without a move, or with h of 0, the velocity is zeroed so an old one does
            // not linger.
            btTransformUtil::calculateVelocity(now, next, h, lin, ang);
            body_->setLinearVelocity(lin);
            body_->setAngularVelocity(ang);
        } else {
            body_->setLinearVelocity(btVector3(0, 0, 0));
            body_->setAngularVelocity(btVector3(0, 0, 0));
        }
        body_->setWorldTransform(next);
        body_->setInterpolationWorldTransform(next);
    } else if (moved) {
        btTransform t = ToBt(p + q * centerOfMass_, q);
        body_->setWorldTransform(t);
        // The interpolation pose is set too, so Bullet does not blend from the old place. Velocity
        // is kept, and activate wakes a sleeping body so it reacts where it now is.
        body_->setInterpolationWorldTransform(t);
        body_->activate(true);
    }
    writtenPos_ = p;
    writtenRot_ = q;
    written_ = true;
    // Contacts alter velocities during the step, so the incoming ones are saved here, before the
    // spin limit below is applied.
    preStepVelocity_ = FromBt(body_->getLinearVelocity());
    preStepAngular_ = FromBt(body_->getAngularVelocity());
    contactImpulse_ = 0;
    // Squared lengths avoid a root. Above the limit only the rate shrinks and the axis stays: 80
    // rad/s becomes 50 by default.
    if (body_->getAngularVelocity().length2() > maxAngularVelocity * maxAngularVelocity)
        body_->setAngularVelocity(body_->getAngularVelocity().normalized() * maxAngularVelocity);
}

void Rigidbody::SyncToObject() {
    // Kinematic bodies follow their object, not the reverse, and a sleeping body has no new pose
    // to hand over.
    if (!body_ || isKinematic || !body_->isActive()) return;
    const btTransform& t = body_->getWorldTransform();
    Quat q = FromBt(t.getRotation());
    // Bullet's origin is the centre of mass. With an offset of y -0.5 and no rotation, a body at y
    // 1 puts the object at y 1.5.
    Vec3 p = FromBt(t.getOrigin()) - q * centerOfMass_;
    Object* obj = GetObject();
    obj->SetPosition(p);
    obj->SetRotation(q);
    // Read back instead of storing p and q, since the object may return slightly different values
    // and the next sync would see a teleport.
    writtenPos_ = obj->Position();
    writtenRot_ = obj->Rotation();
}

Vec3 Rigidbody::Position() const { return GetObject() ? GetObject()->Position() : Vec3(0.f); }
Quat Rigidbody::Rotation() const { return GetObject() ? GetObject()->Rotation() : Quat(1, 0, 0, 0); }

Vec3 Rigidbody::WorldCenterOfMass() const {
    // This is Bullet's position, so a move made on the object shows up here only after the next
    // SyncFromObject.
    if (body_) return FromBt(body_->getCenterOfMassPosition());
    return GetObject() ? GetObject()->TransformPoint(centerOfMass_) : centerOfMass_;
}

Vec3 Rigidbody::Velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : pendingVelocity_; }
void Rigidbody::SetVelocity(const Vec3& v) {
    // Stored even when a body exists. A kinematic body ignores the value, and setting zero does
    // not wake a sleeper.
    pendingVelocity_ = v;
    if (body_ && !isKinematic) {
        body_->setLinearVelocity(ToBt(v));
        if (v != Vec3(0.f)) body_->activate(true);
    }
}
Vec3 Rigidbody::AngularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : pendingAngular_; }
void Rigidbody::SetAngularVelocity(const Vec3& w) {
    pendingAngular_ = w;
    if (body_ && !isKinematic) {
        body_->setAngularVelocity(ToBt(w));
        if (w != Vec3(0.f)) body_->activate(true);
    }
}
Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
    if (!body_) return pendingVelocity_;
    // Bullet expects an offset from the centre of mass in world axes and adds the spin's share: 2
    // rad/s at 3 units from the axis adds 6 units per second.
    return FromBt(body_->getVelocityInLocalPoint(ToBt(p) - body_->getCenterOfMassPosition()));
}

// Bullet divides by mass, so the modes that should ignore mass multiply by it first: acceleration
// 3 on mass 2 becomes force 6.
static float ForceScale(ForceMode mode, float mass, float h, bool& impulse) {
    switch (mode) {
    case ForceMode::Force: impulse = false; return 1.f;
    case ForceMode::Acceleration: impulse = false; return mass;
    case ForceMode::Impulse: impulse = true; return 1.f;
    case ForceMode::VelocityChange: impulse = true; return mass;
    }
    impulse = false;
    return 1.f;
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
    // Building here lets a force reach a body enabled moments ago. For an unregistered or
    // kinematic body the call does nothing.
    if (!EnsureBuilt() || isKinematic) return;
    bool imp;
    float k = ForceScale(mode, mass, 0, imp);
    body_->activate(true);
    if (imp) body_->applyCentralImpulse(ToBt(f * k));
    else body_->applyCentralForce(ToBt(f * k));
}

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
    if (!EnsureBuilt() || isKinematic) return;
    bool imp;
    float k = ForceScale(mode, mass, 0, imp);
    body_->activate(true);
    // The lever arm runs from the centre of mass, so a force through that point causes no spin.
    btVector3 rel = ToBt(p) - body_->getCenterOfMassPosition();
    if (imp) body_->applyImpulse(ToBt(f * k), rel);
    else body_->applyForce(ToBt(f * k), rel);
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
    if (!EnsureBuilt() || isKinematic) return;
    bool imp;
    // Only the impulse flag is needed; resistance to turning comes from the inertia tensor, not
    // the mass.
    ForceScale(mode, mass, 0, imp);
    body_->activate(true);
    btVector3 tt = ToBt(t);
    // Torque is inertia times angular acceleration, and Bullet keeps the inverse tensor, hence the
    // inversion. With inertia 4 about an axis, acceleration 3 needs torque 12.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange)
        tt = body_->getInvInertiaTensorWorld().inverse() * tt;
    if (imp) body_->applyTorqueImpulse(tt);
    else body_->applyTorque(tt);
}

void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) {
    AddForce(GetObject()->TransformDirection(f), mode);
}

// Only the object moves now; the body takes the pose in its next SyncFromObject, where a kinematic
// one also gets a velocity from the move.
void Rigidbody::MovePosition(const Vec3& p) { GetObject()->SetPosition(p); }
void Rigidbody::MoveRotation(const Quat& q) { GetObject()->SetRotation(q); }

void Rigidbody::Sleep() {
    if (!EnsureBuilt()) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    // A neverSleep body is stopped but stays awake.
    if (!neverSleep) body_->setActivationState(ISLAND_SLEEPING);
}
void Rigidbody::WakeUp() {
    if (body_) body_->activate(true);
}
bool Rigidbody::IsSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::Stop() {
    // Pending values are cleared too, so a body built later does not start with an old speed.
    pendingVelocity_ = pendingAngular_ = Vec3(0.f);
    if (!body_) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    // Drops forces added since the last step, which would otherwise set the body moving again.
    body_->clearForces();
}

} // namespace engine
