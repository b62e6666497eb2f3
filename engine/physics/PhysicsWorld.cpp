/*
 * Runs a Bullet world for the engine's components: it builds collision objects, steps them,
 * reports contacts and answers ray queries. Registration mostly queues work, which BuildPending
 * turns into Bullet objects before the next step or query. A step copies poses in, simulates,
 * copies poses out and compares the touching pairs with those known from earlier steps to send
 * enter, stay and exit events. Each Bullet object carries its owner in the user pointer and its
 * PhysicsKind in user index 2; the pointer is cast by that kind, so the two must always agree.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/ColliderStandalone.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

// ---------------------------------------------------------------- world per runtime

namespace {

// Lives in the runtime's persistent scene, so the world ends with the runtime.
class PhysicsWorldHolder : public Component {
public:
    std::shared_ptr<PhysicsWorld> world;
    int hook = 0;
    void OnDestroy() override {
        // The runtime may already be gone when its scene is torn down, and a hook of 0 means none
        // was added.
        if (Runtime::Exists() && hook) Runtime::Current().RemoveFixedStepHook(hook);
        hook = 0;
        world.reset();
    }
};

Ref<PhysicsWorldHolder> g_holder;

// The kind decides the cast: a body's pointer is a Rigidbody, that of static geometry or a trigger
// is a Collider. Other kinds count as layer 0.
int LayerOf(const btCollisionObject* o) {
    switch (PhysicsKind(o->getUserIndex2())) {
    case PhysicsKind::Body: return static_cast<Rigidbody*>(o->getUserPointer())->GetObject()->Layer();
    case PhysicsKind::Static:
    case PhysicsKind::Trigger: return static_cast<Collider*>(o->getUserPointer())->GetObject()->Layer();
    default: return 0;
    }
}

// Kinematic bodies do not count, so the filter below drops a kinematic body against static
// geometry or against another kinematic body.
bool IsDynamicBody(const btCollisionObject* o) {
    return PhysicsKind(o->getUserIndex2()) == PhysicsKind::Body && !o->isStaticOrKinematicObject();
}

// Casts without a check, so the object must belong to a collider; callers test for the Trigger
// kind first.
Rigidbody* TriggerBody(const btCollisionObject* o) {
    auto* c = static_cast<Collider*>(o->getUserPointer());
    return c->AttachedRigidbody();
}

// Appends to `out` and skips listeners already in it, so an object reached by two routes, say as
// the body's and as the collider's, hears an event once.
void CollectListeners(Object* o, std::vector<CollisionListener*>& out) {
    if (!o) return;
    for (auto& c : o->Components())
        if (c->IsActiveAndEnabled())
            if (auto* l = dynamic_cast<CollisionListener*>(c.get()))
                if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
}

} // namespace

std::shared_ptr<PhysicsWorld> PhysicsWorld::CurrentShared() {
    // Both tests are needed: after OnDestroy the holder has no world, and the code below then
    // makes a new holder and world.
    if (g_holder && g_holder->world) return g_holder->world;
    Runtime& rt = Runtime::Current();
    Object* o = SceneManager::PersistentScene()->CreateObject("PhysicsWorld");
    auto* holder = o->AddComponent<PhysicsWorldHolder>();
    holder->world = std::make_shared<PhysicsWorld>();
    // The hook must not own the world, or resetting the holder's pointer would not end it while
    // the hook exists. The lock() in the hook also keeps the world alive to the end of a step in
    // which a callback destroys the holder.
    std::weak_ptr<PhysicsWorld> weak = holder->world;
    holder->hook = rt.AddFixedStepHook([weak](float h) {
        if (auto w = weak.lock()) w->Step(h);
    });
    g_holder = Ref<PhysicsWorldHolder>(holder);
    return holder->world;
}

PhysicsWorld& PhysicsWorld::Current() { return *CurrentShared(); }

// ---------------------------------------------------------------- broadphase filter

struct PhysicsFilter : btOverlapFilterCallback {
    PhysicsWorld* world = nullptr;
    // Decides whether two objects with overlapping boxes become a pair at all. Layers are asked
    // first. A trigger then pairs with bodies alone, and any other pair needs at least one dynamic
    // body, since two immovable objects have nothing to resolve.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        PhysicsKind ka = PhysicsKind(a->getUserIndex2()), kb = PhysicsKind(b->getUserIndex2());
        if (ka == PhysicsKind::None || kb == PhysicsKind::None) return false;
        if (!world->LayersCollide(LayerOf(a), LayerOf(b))) return false;
        if (ka == PhysicsKind::Trigger || kb == PhysicsKind::Trigger) {
            if (ka == kb) return false;
            const btCollisionObject* trig = ka == PhysicsKind::Trigger ? a : b;
            const btCollisionObject* other = ka == PhysicsKind::Trigger ? b : a;
            if (PhysicsKind(other->getUserIndex2()) != PhysicsKind::Body) return false;
            // A trigger does not pair with the body it rides on, which it would otherwise overlap
            // all the time.
            return TriggerBody(trig) != static_cast<Rigidbody*>(other->getUserPointer());
        }
        return IsDynamicBody(a) || IsDynamicBody(b);
    }
};

// ---------------------------------------------------------------- state

struct PairState {
    // `a` has the lower serial, like the first number of the map key. BuildPending repoints both
    // when a body is rebuilt.
    const btCollisionObject* a = nullptr;
    const btCollisionObject* b = nullptr;
    bool trigger = false;
    // Cleared at the start of ProcessContacts and set by a touching manifold; a pair that is still
    // unset afterwards has ended.
    bool seen = false;
    // True until the pair's first event, which makes that event Enter instead of Stay.
    bool fresh = true;
    // Refilled on each step. The dispatcher owns the manifolds and may release them in the next
    // one, so these pointers are not kept beyond it.
    std::vector<btPersistentManifold*> manifolds;
};

// The order of the first five members matters: the world refers to the four before it, so it must
// be built after them and destroyed before them.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PhysicsFilter filter;

    std::vector<Rigidbody*> bodies;         // registration order
    std::vector<Collider*> pending;         // colliders waiting to be placed
    std::vector<Collider*> standalone;      // static colliders and triggers with their own object
    std::vector<FixedJoint*> joints;
    std::vector<PhysicsStepListener*> listeners;
    // Keyed by serial numbers, not addresses, so events go out in an order that follows
    // registration and not where memory happened to be allocated.
    std::map<std::pair<unsigned, unsigned>, PairState> pairs;
    // Bodies and standalone colliders draw from the same counter, so a serial names one object
    // across both. It starts at 1 because SerialOf returns 0 for other kinds.
    unsigned nextSerial = 1;
    // Something waits to be built: a collider, a body's shape or a joint. Until then queries and
    // steps skip the walk over every body and joint.
    bool anyDirty = false;

    // scratch, reused every step
    Collision collision;
    std::vector<CollisionListener*> receivers;
    std::vector<btPersistentManifold*> manifolds;
    enum class EventKind { Enter, Stay, Exit };
    struct Event {
        std::pair<unsigned, unsigned> key;
        EventKind kind;
    };
    std::vector<Event> events;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    // All 32 bits set in each row: no pair of layers is ignored at the start.
    matrix_.fill(0xFFFFFFFFu);
    impl_->filter.world = this;
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(ToBt(gravity_));
    impl_->world.getSolverInfo().m_numIterations = 10;
    impl_->world.setWorldUserInfo(this);
}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world must not touch it.
    for (Rigidbody* b : impl_->bodies) {
        // The fields are cleared here directly, because Unregister would erase from the vector
        // this loop walks and queue colliders for a world that is ending.
        b->Destroy();
        b->registered_ = false;
        b->world_.reset();
    }
    for (Collider* c : impl_->standalone) {
        // Bullet holds a plain pointer to the object, so it is taken out of the world before the
        // object is freed.
        impl_->world.removeCollisionObject(&c->standalone_->object);
        c->standalone_.reset();
    }
    for (FixedJoint* j : impl_->joints) j->Release();
}

btDiscreteDynamicsWorld* PhysicsWorld::Bullet() const { return &impl_->world; }

void PhysicsWorld::SetGravity(const Vec3& g) {
    gravity_ = g;
    impl_->world.setGravity(ToBt(g));
    // Bullet's own setGravity passes the new value to bodies that are awake; this loop reaches the
    // sleeping ones too. Bodies without a Bullet object yet have nothing to set.
    for (Rigidbody* b : impl_->bodies)
        if (b->body_ && b->useGravity) b->body_->setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    // Wraps the layers to 0-31: 33 means layer 1, and -1 means layer 31. Both rows of the matrix
    // are changed below, so it stays symmetric and the order of the two arguments makes no
    // difference.
    a &= 31;
    b &= 31;
    if (ignore) {
        matrix_[size_t(a)] &= ~(1u << b);
        matrix_[size_t(b)] &= ~(1u << a);
    } else {
        matrix_[size_t(a)] |= 1u << b;
        matrix_[size_t(b)] |= 1u << a;
    }
    // Existing pairs of those layers must go; the filter decides again on the next step.
    auto* cache = impl_->world.getPairCache();
    btCollisionObjectArray& objs = impl_->world.getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i) {
        int l = LayerOf(objs[i]);
        if (l == a || l == b) cache->cleanProxyFromPairs(objs[i]->getBroadphaseHandle(), &impl_->dispatcher);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !LayersCollide(a, b); }

void PhysicsWorld::AddStepListener(PhysicsStepListener* l) {
    // Adding a listener twice has no effect, so it is called once per step.
    if (std::find(impl_->listeners.begin(), impl_->listeners.end(), l) == impl_->listeners.end())
        impl_->listeners.push_back(l);
}
void PhysicsWorld::RemoveStepListener(PhysicsStepListener* l) {
    auto& v = impl_->listeners;
    v.erase(std::remove(v.begin(), v.end(), l), v.end());
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Rigidbody* b) {
    // Builds nothing yet: the dirty flags leave that to BuildPending. A body that registers again
    // also gets a new serial, so its contacts count as new pairs.
    b->registered_ = true;
    b->serial_ = impl_->nextSerial++;
    b->shapeDirty_ = true;
    b->written_ = false;
    impl_->bodies.push_back(b);
    impl_->anyDirty = true;
    // colliders already placed as static geometry below it now belong to it
    for (Collider* c : std::vector<Collider*>(impl_->standalone))
        if (c->GetObject()->IsChildOf(b->GetObject())) {
            // The loop walks a copy because this call erases the collider from `standalone`.
            // Register then queues it, and BuildPending looks for its owner afresh.
            Unregister(c);
            Register(c);
        }
}

void PhysicsWorld::Unregister(Rigidbody* b) {
    auto& v = impl_->bodies;
    v.erase(std::remove(v.begin(), v.end(), b), v.end());
    // Done before Destroy, while body_ can still be compared with the pairs. Listeners get no exit
    // event for pairs removed this way.
    for (auto it = impl_->pairs.begin(); it != impl_->pairs.end();)
        if (it->second.a == b->body_.get() || it->second.b == b->body_.get()) it = impl_->pairs.erase(it);
        else ++it;
    for (Collider* c : b->children_)
        if (c->attached_ == b) c->attached_ = nullptr;
    b->children_.clear();
    // its triggers and colliders fall back to whatever holds them now
    std::vector<Collider*> riders = b->triggers_;
    // Cleared after the copy is taken: Unregister below edits this list through each trigger's
    // attached_, so the loop has to run over the copy.
    b->triggers_.clear();
    b->Destroy();
    // BuildPending passes over bodies with this flag off when it climbs the parents, so the
    // colliders queued below do not find this body again.
    b->registered_ = false;
    for (Collider* c : riders)
        if (c->registered_) {
            Unregister(c);
            Register(c);
        }
    // colliders below become static geometry (or join a parent body)
    for (Collider* c : b->GetObject()->GetComponentsInChildren<Collider>(true))
        if (c->registered_ && !c->standalone_ && !c->isTrigger &&
            std::find(impl_->pending.begin(), impl_->pending.end(), c) == impl_->pending.end())
            impl_->pending.push_back(c);
    impl_->anyDirty = true;
}

// Queues the collider and no more. BuildPending settles whether it joins a body, becomes static
// geometry or becomes a trigger, from the parents it has by then.
void PhysicsWorld::Register(Collider* c) {
    c->registered_ = true;
    impl_->pending.push_back(c);
    impl_->anyDirty = true;
}

// Undoes whatever stage the collider has reached: waiting in `pending`, attached to a body, or
// placed as its own Bullet object. A trigger riding on a body is in the last two at once, so both
// blocks run for it.
void PhysicsWorld::Unregister(Collider* c) {
    auto& p = impl_->pending;
    p.erase(std::remove(p.begin(), p.end(), c), p.end());
    if (c->attached_) {
        Rigidbody* b = c->attached_;
        b->shapeDirty_ = true;
        auto& t = b->triggers_;
        t.erase(std::remove(t.begin(), t.end(), c), t.end());
        c->attached_ = nullptr;
        impl_->anyDirty = true;
    }
    if (c->standalone_) {
        btCollisionObject* o = &c->standalone_->object;
        // The pairs hold plain pointers to this object, so they go before it is freed. No exit
        // event is sent for them.
        for (auto it = impl_->pairs.begin(); it != impl_->pairs.end();)
            if (it->second.a == o || it->second.b == o) it = impl_->pairs.erase(it);
            else ++it;
        impl_->world.removeCollisionObject(o);
        c->standalone_.reset();
        auto& s = impl_->standalone;
        s.erase(std::remove(s.begin(), s.end(), c), s.end());
    }
    c->registered_ = false;
}

// Sends the collider through the queue again, so the next build reads its current settings. A
// standalone collider comes back with a new serial, so a contact that goes on throughout is
// reported as a new Enter.
void PhysicsWorld::RefreshCollider(Collider* c) {
    Unregister(c);
    Register(c);
}

void PhysicsWorld::Register(FixedJoint* j) {
    j->registered_ = true;
    impl_->joints.push_back(j);
    impl_->anyDirty = true;
}

// Needed after setting something that BuildPending has to act on, such as a body's shapeDirty_:
// without the flag it returns at once.
void PhysicsWorld::MarkDirty() { impl_->anyDirty = true; }

void PhysicsWorld::Unregister(FixedJoint* j) {
    j->Release();
    auto& v = impl_->joints;
    v.erase(std::remove(v.begin(), v.end(), j), v.end());
    j->registered_ = false;
}

void PhysicsWorld::Flush() { BuildPending(); }

// The order is fixed: colliders first, since they mark bodies dirty, then bodies, then joints,
// which connect built bodies. Steps and ray queries begin with this call, and it costs one test
// when nothing waits.
void PhysicsWorld::BuildPending() {
    if (!impl_->anyDirty) return;
    std::vector<Collider*> pending;
    pending.swap(impl_->pending);
    for (Collider* c : pending) {
        if (!c->registered_) continue;
        Object* o = c->GetObject();
        Rigidbody* body = nullptr;
        // Climbs from the collider's own object and stops at the nearest registered body, so a
        // body on the same object wins over one on a parent.
        for (Object* p = o; p && !body; p = p->Parent())
            if (auto* rb = p->GetComponent<Rigidbody>(); rb && rb->registered_) body = rb;
        if (body && !c->isTrigger && !dynamic_cast<MeshCollider*>(c)) {
            // Marking the body is enough for a solid collider, because dirty bodies are built
            // after this loop.
            body->shapeDirty_ = true;
            continue;
        }
        // its own Bullet object: static geometry, or a trigger (riding on `body` if any)
        btCollisionShape* shape = c->BuildShape(o->LossyScale());
        // A null shape, such as a mesh without triangles gives, leaves the collider registered but
        // without an object. It is not tried again until something queues it.
        if (!shape) continue;
        auto s = std::make_unique<Collider::Standalone>();
        s->serial = impl_->nextSerial++;
        s->object.setCollisionShape(shape);
        s->object.setUserPointer(c);
        s->object.setUserIndex2(int(c->isTrigger ? PhysicsKind::Trigger : PhysicsKind::Static));
        // A trigger is static for Bullet even when it moves, because SyncIn moves it by hand. The
        // second flag makes it report overlaps without pushing anything.
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        s->object.setCollisionFlags(flags);
        // Without a material the object keeps Bullet's defaults, friction 0.5 and restitution 0.
        if (c->material) {
            s->object.setFriction(c->material->dynamicFriction);
            s->object.setRestitution(c->material->bounciness);
        }
        Vec3 pos = o->Position();
        Quat rot = o->Rotation();
        // SyncIn compares the object's pose with this one to tell whether a trigger has moved.
        s->lastPos = pos;
        s->lastRot = rot;
        // The centre is scaled, then rotated, then added to the position. Centre (1, 0, 0) with
        // scale 2 and a turn of 90 degrees about Z puts the shape 2 units along +Y from the
        // object.
        s->object.setWorldTransform(ToBt(pos + rot * (c->center * o->LossyScale()), rot));
        if (c->isTrigger && body) {
            // Links trigger and body both ways: through triggers_ the body's Unregister finds the
            // trigger and places it anew, and through attached_ the collider's Unregister takes it
            // off that list.
            s->follows = body;
            body->triggers_.push_back(c);
            c->attached_ = body;
        }
        c->standalone_ = std::move(s);
        // These groups do not decide pairs here: the overlap callback set in the constructor takes
        // the place of Bullet's group test.
        impl_->world.addCollisionObject(&c->standalone_->object, btBroadphaseProxy::StaticFilter,
                                        btBroadphaseProxy::AllFilter);
        impl_->standalone.push_back(c);
    }
    for (Rigidbody* b : impl_->bodies)
        if (b->shapeDirty_) {
            // A rebuilt body is a new Bullet object: pairs still touching it must point at it,
            // or its next exit event would read the freed one.
            const btCollisionObject* old = b->body_.get();
            b->Build();
            const btCollisionObject* now = b->body_.get();
            if (!old || old == now) continue;
            for (auto it = impl_->pairs.begin(); it != impl_->pairs.end();) {
                PairState& pair = it->second;
                if (pair.a != old && pair.b != old) {
                    ++it;
                } else if (!now) {
                    it = impl_->pairs.erase(it);
                } else {
                    // The body keeps its serial, so the map key still fits and the contact goes on
                    // as Stay instead of starting again with Enter.
                    if (pair.a == old) pair.a = now;
                    if (pair.b == old) pair.b = now;
                    ++it;
                }
            }
        }
    // A joint whose bodies are not there yet tries again on the next call.
    bool waiting = false;
    for (FixedJoint* j : impl_->joints)
        if (!j->constraint_ && !j->broken_ && !j->Build(Time::FixedDeltaTime())) waiting = true;
    // While a joint waits, the flag stays set and each step or query walks the bodies and joints
    // again.
    impl_->anyDirty = waiting;
}

// ---------------------------------------------------------------- step

void PhysicsWorld::SyncIn(float h) {
    for (Rigidbody* b : impl_->bodies) b->SyncFromObject(h);
    // triggers follow their object (or their body); static geometry stays where it was made
    for (Collider* c : impl_->standalone) {
        if (!c->isTrigger) continue;
        Object* o = c->GetObject();
        Vec3 p = o->Position();
        Quat q = o->Rotation();
        auto& s = *c->standalone_;
        // An exact comparison is enough, as it just saves the update for triggers that have not
        // moved at all.
        if (p != s.lastPos || q != s.lastRot) {
            s.object.setWorldTransform(ToBt(p + q * (c->center * o->LossyScale()), q));
            s.lastPos = p;
            s.lastRot = q;
            // Moves the broadphase box at once, so a ray cast from OnPreStep already finds the
            // trigger at its new place.
            impl_->world.updateSingleAabb(&s.object);
        }
    }
}

void PhysicsWorld::SyncOut() {
    for (Rigidbody* b : impl_->bodies) b->SyncToObject();
}

// Poses are written back before contacts are processed, so listeners find the objects where the
// simulation left them. Joints follow, because Bullet settles whether one has broken during the
// simulation.
void PhysicsWorld::Step(float h) {
    if (h <= 0) return;
    BuildPending();
    SyncIn(h);
    // Walks by index and reads the size each time, so a callback may add a listener, which then
    // runs in this same pass.
    for (size_t i = 0; i < impl_->listeners.size(); ++i) impl_->listeners[i]->OnPreStep(h);
    // Zero substeps make Bullet advance by exactly h in one go, without its own store of leftover
    // time. The caller already delivers fixed steps.
    impl_->world.stepSimulation(h, 0, h);
    ++steps_;
    SyncOut();
    ProcessContacts(h);
    ProcessJoints();
    for (size_t i = 0; i < impl_->listeners.size(); ++i) impl_->listeners[i]->OnPostStep(h);
}

// ---------------------------------------------------------------- contacts

unsigned PhysicsWorld::SerialOf(const btCollisionObject* o) {
    switch (PhysicsKind(o->getUserIndex2())) {
    case PhysicsKind::Body: return static_cast<Rigidbody*>(o->getUserPointer())->serial_;
    case PhysicsKind::Static:
    case PhysicsKind::Trigger: return static_cast<Collider*>(o->getUserPointer())->standalone_->serial;
    default: return 0;
    }
}

namespace {
Object* ObjectOf(const btCollisionObject* o) {
    switch (PhysicsKind(o->getUserIndex2())) {
    case PhysicsKind::Body: return static_cast<Rigidbody*>(o->getUserPointer())->GetObject();
    case PhysicsKind::Static:
    case PhysicsKind::Trigger: return static_cast<Collider*>(o->getUserPointer())->GetObject();
    default: return nullptr;
    }
}

} // namespace

// Velocity of world point `p` as part of the object: linear velocity plus spin crossed with the
// arm from the centre of mass. Linear (5, 0, 0), spin (0, 2, 0) and arm (1, 0, 0) give (5, 0, -2).
// It reads the stored pre-step values, because the solver has already changed Bullet's own by the
// time contacts are handled. Anything but a body gives zero.
Vec3 PhysicsWorld::PreStepPointVelocity(const btCollisionObject* o, const Vec3& p) {
    if (PhysicsKind(o->getUserIndex2()) != PhysicsKind::Body) return Vec3(0.f);
    auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
    Vec3 r = p - FromBt(static_cast<const btRigidBody*>(o)->getCenterOfMassPosition());
    return rb->preStepVelocity_ + glm::cross(rb->preStepAngular_, r);
}

// For a trigger this is the body it rides on. A caller that means the object itself must check the
// kind as well, as ProcessContacts does.
Rigidbody* PhysicsWorld::BodyOf(const btCollisionObject* o) {
    if (!o) return nullptr;
    switch (PhysicsKind(o->getUserIndex2())) {
    case PhysicsKind::Body: return static_cast<Rigidbody*>(o->getUserPointer());
    case PhysicsKind::Trigger: return static_cast<Collider*>(o->getUserPointer())->AttachedRigidbody();
    default: return nullptr;
    }
}

// `child` is the part number Bullet reports for a compound shape. If it leads to no collider, a
// body with exactly one collider returns that one. With none or several the result is null, so
// callers have to test it.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int child) {
    if (!o) return nullptr;
    switch (PhysicsKind(o->getUserIndex2())) {
    case PhysicsKind::Body: {
        auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
        Collider* c = rb->ColliderOfChild(child);
        if (!c && rb->children_.size() == 1) c = rb->children_[0];
        return c;
    }
    case PhysicsKind::Static:
    case PhysicsKind::Trigger: return static_cast<Collider*>(o->getUserPointer());
    default: return nullptr;
    }
}

// Works in three passes: sort the manifolds into pairs, list the events, then call the listeners.
// The list is complete before the first callback, because a callback may unregister objects and so
// change the pair map.
void PhysicsWorld::ProcessContacts(float h) {
    Impl& m = *impl_;
    for (auto& [k, s] : m.pairs) {
        s.seen = false;
        s.manifolds.clear();
    }
    int n = m.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* man = m.dispatcher.getManifoldByIndexInternal(i);
        int np = man->getNumContacts();
        // Bullet keeps a manifold while two boxes are near each other, so one without points is no
        // contact.
        if (np == 0) continue;
        const btCollisionObject* a = man->getBody0();
        const btCollisionObject* b = man->getBody1();
        bool trig = PhysicsKind(a->getUserIndex2()) == PhysicsKind::Trigger ||
                    PhysicsKind(b->getUserIndex2()) == PhysicsKind::Trigger;
        if (!trig) {
            float sum = 0;
            // Adds the points' normal impulses as plain numbers, whatever their direction: points
            // with 3 and 4 add 7 to contactImpulse_ of each body involved.
            for (int p = 0; p < np; ++p) sum += man->getContactPoint(p).getAppliedImpulse();
            if (auto* rb = BodyOf(a); rb && PhysicsKind(a->getUserIndex2()) == PhysicsKind::Body) rb->contactImpulse_ += sum;
            if (auto* rb = BodyOf(b); rb && PhysicsKind(b->getUserIndex2()) == PhysicsKind::Body) rb->contactImpulse_ += sum;
        } else {
            // a trigger counts only while the shapes really overlap
            bool overlap = false;
            for (int p = 0; p < np; ++p)
                if (man->getContactPoint(p).getDistance() <= 0) overlap = true;
            if (!overlap) continue;
        }
        unsigned sa = SerialOf(a), sb = SerialOf(b);
        // Bullet may name the two objects in either order. Sorting by serial gives them one key: 7
        // and 3 become {3, 7}.
        if (sa > sb) {
            std::swap(sa, sb);
            std::swap(a, b);
        }
        // Several manifolds can belong to the same two objects; the later ones find the existing
        // entry and join its list.
        auto [it, inserted] = m.pairs.try_emplace({sa, sb});
        PairState& s = it->second;
        s.a = a;
        s.b = b;
        if (inserted) {
            s.trigger = trig;
            s.fresh = true;
        }
        s.seen = true;
        s.manifolds.push_back(man);
    }

    m.events.clear();
    for (auto& [k, s] : m.pairs) {
        // A solid pair that touches during steps 5 to 7 gives Enter, Stay, Stay, and then Exit in
        // step 8. A trigger pair gives just Enter and Exit.
        if (!s.seen) m.events.push_back({k, Impl::EventKind::Exit});
        else if (s.fresh) m.events.push_back({k, Impl::EventKind::Enter});
        else if (!s.trigger) m.events.push_back({k, Impl::EventKind::Stay});
        s.fresh = false;
    }

    using Kind = Impl::EventKind;
    for (const Impl::Event& e : m.events) {
        auto it = m.pairs.find(e.key);
        if (it == m.pairs.end()) continue; // removed by an earlier callback
        const btCollisionObject* pa = it->second.a;
        const btCollisionObject* pb = it->second.b;
        bool trigger = it->second.trigger;
        // A copy, as the pair may be erased by the next line or by a callback while the list is
        // still being read.
        m.manifolds.assign(it->second.manifolds.begin(), it->second.manifolds.end());
        if (e.kind == Kind::Exit) m.pairs.erase(it);

        // Each event is told twice, once from either side, with `self` and `other` swapped.
        for (int side = 0; side < 2; ++side) {
            if (e.kind != Kind::Exit && m.pairs.find(e.key) == m.pairs.end()) break; // a callback removed one of them
            const btCollisionObject* self = side == 0 ? pa : pb;
            const btCollisionObject* other = side == 0 ? pb : pa;
            m.receivers.clear();
            if (trigger) {
                // the trigger's object hears the body; the body's object hears the trigger
                CollectListeners(ObjectOf(self), m.receivers);
                // The object of the body that carries the trigger hears the event too.
                if (PhysicsKind(self->getUserIndex2()) == PhysicsKind::Trigger)
                    if (Rigidbody* rb = TriggerBody(self)) CollectListeners(rb->GetObject(), m.receivers);
                if (m.receivers.empty()) continue;
                // A trigger event is not tied to a contact point, so child 0 is asked for on
                // behalf of the whole object.
                Collider* oc = ColliderOf(other, 0);
                if (!oc) continue;
                for (CollisionListener* l : m.receivers) {
                    if (e.kind == Kind::Enter) l->OnTriggerEnter(*oc);
                    else if (e.kind == Kind::Exit) l->OnTriggerExit(*oc);
                }
                continue;
            }
            // One Collision serves for all callbacks and is overwritten by the next event, so a
            // listener must copy what it wants to keep.
            Collision& c = m.collision;
            c.contacts.clear();
            c.impulse = Vec3(0.f);
            c.relativeVelocity = Vec3(0.f);
            c.collider = nullptr;
            CollectListeners(ObjectOf(self), m.receivers);
            bool firstSet = false;
            for (btPersistentManifold* man : m.manifolds) {
                // Bullet's order within a manifold need not be the serial order of the pair, so
                // the side is worked out for each manifold.
                bool selfIs0 = man->getBody0() == self;
                for (int p = 0; p < man->getNumContacts(); ++p) {
                    const btManifoldPoint& mp = man->getContactPoint(p);
                    ContactPoint cp;
                    btVector3 nB = mp.m_normalWorldOnB; // from body1 towards body0
                    // Turned so that it points from `other` towards `self` for both listeners:
                    // where one side gets (0, 1, 0), the other gets (0, -1, 0).
                    cp.normal = FromBt(selfIs0 ? nB : -nB);
                    cp.point = FromBt(selfIs0 ? mp.getPositionWorldOnA() : mp.getPositionWorldOnB());
                    cp.separation = mp.getDistance();
                    cp.impulse = mp.getAppliedImpulse();
                    cp.thisCollider = ColliderOf(self, selfIs0 ? mp.m_index0 : mp.m_index1);
                    cp.otherCollider = ColliderOf(other, selfIs0 ? mp.m_index1 : mp.m_index0);
                    // Added as vectors, so opposite pushes cancel: 4 along +X and 3 along -X leave
                    // 1 along +X.
                    c.impulse += cp.normal * cp.impulse;
                    // The first point alone sets the event's velocity and collider; the remaining
                    // points are found in `contacts`.
                    if (!firstSet) {
                        firstSet = true;
                        btVector3 at = mp.getPositionWorldOnB();
                        // The motion of `other` as seen from `self`: a body falling at 5 without
                        // spin onto static ground reads (0, 5, 0).
                        c.relativeVelocity = PreStepPointVelocity(other, FromBt(at)) - PreStepPointVelocity(self, FromBt(at));
                        c.collider = cp.otherCollider;
                        // The touched collider may sit on a child of the body's object, whose
                        // listeners have not been collected yet.
                        if (cp.thisCollider) CollectListeners(cp.thisCollider->GetObject(), m.receivers);
                    }
                    c.contacts.push_back(cp);
                }
            }
            if (m.receivers.empty()) continue;
            c.rigidbody = PhysicsKind(other->getUserIndex2()) == PhysicsKind::Body ? BodyOf(other) : nullptr;
            // An exit has no manifolds left, so the loop above set nothing and child 0 is asked
            // for instead.
            if (!c.collider) c.collider = ColliderOf(other, 0);
            c.gameObject = c.collider ? c.collider->GetObject() : ObjectOf(other);
            if (e.kind == Kind::Exit) {
                c.contacts.clear();
                c.impulse = Vec3(0.f);
            }
            for (CollisionListener* l : m.receivers) {
                switch (e.kind) {
                case Kind::Enter: l->OnCollisionEnter(c); break;
                case Kind::Stay: l->OnCollisionStay(c); break;
                case Kind::Exit: l->OnCollisionExit(c); break;
                }
            }
        }
    }
}

// ---------------------------------------------------------------- joints

void PhysicsWorld::ProcessJoints() {
    for (size_t i = 0; i < impl_->joints.size(); ++i) {
        FixedJoint* j = impl_->joints[i];
        // Bullet disables a constraint once its impulse passes the breaking threshold, so one that
        // is built but disabled has just broken.
        if (!j->constraint_ || j->broken_ || j->constraint_->isEnabled()) continue;
        // BuildPending builds any joint that has no constraint and is not broken, so the flag has
        // to be set before anything can run it again.
        j->broken_ = true;
        // Listeners are told the limit that was set, not the force that broke the joint.
        float force = j->breakForce;
        j->Release();
        std::vector<CollisionListener*> ls;
        CollectListeners(j->GetObject(), ls);
        for (CollisionListener* l : ls) l->OnJointBreak(force);
        Object::Destroy(j);
    }
}

// ---------------------------------------------------------------- rays

namespace {

// The full test, made once the struck part is known. The layer is that of the collider's object,
// which can differ from the body's when the collider sits on a child. Mask 5 (binary 101) accepts
// layers 0 and 2.
bool Accept(const btCollisionObject* o, int child, std::uint32_t mask, QueryTriggers triggers, const Rigidbody* ignore,
            Collider*& col) {
    PhysicsKind k = PhysicsKind(o->getUserIndex2());
    if (k == PhysicsKind::None) return false;
    if (k == PhysicsKind::Trigger && triggers == QueryTriggers::Ignore) return false;
    if (ignore && PhysicsWorld::BodyOf(o) == ignore) return false;
    col = PhysicsWorld::ColliderOf(o, child);
    int layer = col ? col->GetObject()->Layer() : LayerOf(o);
    return (mask >> (layer & 31)) & 1u;
}

// Has two modes: with `all` off the nearest accepted hit ends up in `best`; with `all` on each
// accepted hit is appended to `out`, which must be set before the cast. Both need maxDistance to
// turn Bullet's fractions into distances.
struct FilteredRay : btCollisionWorld::RayResultCallback {
    std::uint32_t mask;
    QueryTriggers triggers;
    const Rigidbody* ignore;
    bool all;
    btVector3 from, to;
    std::vector<RaycastHit>* out = nullptr;
    RaycastHit best;
    float maxDistance = 0;

    FilteredRay(const btVector3& f, const btVector3& t, std::uint32_t m, QueryTriggers q, const Rigidbody* ig, bool a)
        : mask(m), triggers(q), ignore(ig), all(a), from(f), to(t) {
        // the sub-simplex cast misses large boxes in single precision
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // A cheap test before any shape is touched. It leaves layers to Accept, since the parts of one
    // body may lie on different layers.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        PhysicsKind k = PhysicsKind(o->getUserIndex2());
        if (k == PhysicsKind::None) return false;
        if (k == PhysicsKind::Trigger && triggers == QueryTriggers::Ignore) return false;
        if (ignore && PhysicsWorld::BodyOf(o) == ignore) return false;
        // Triggers carry this flag as well, hence the check that the object is a body.
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE && k == PhysicsKind::Body) return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_collisionObject;
        // Bullet also reports the child number of a compound through m_triangleIndex, so this one
        // value is either a part of a body or a triangle of a mesh. -1 means neither was given.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* col = nullptr;
        // Returning the old fraction tells Bullet that the ray is not shortened, so things behind
        // a rejected object can still be found.
        if (!Accept(o, child, mask, triggers, ignore, col)) return m_closestHitFraction;
        // At equal fractions the earlier hit stays, so the order of visits decides ties. That is
        // why RayGroup below takes care to keep that order.
        if (!all && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit h;
        h.point = FromBt(from.lerp(to, r.m_hitFraction));
        h.normal = FromBt(n.normalized());
        // A fraction of 0.25 on a ray of 40 units is a distance of 10.
        h.distance = r.m_hitFraction * maxDistance;
        h.collider = col;
        h.rigidbody = PhysicsWorld::BodyOf(o);
        h.object = col ? col->GetObject() : nullptr;
        // only a mesh collider's own object holds a triangle mesh
        bool mesh = col && o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
        // For a body `child` is a part number, which must not be passed off as a triangle.
        h.triangleIndex = mesh ? child : -1;
        // Raycast also reads this pointer to learn whether there was a hit at all.
        m_collisionObject = o;
        if (all) {
            out->push_back(h);
            return m_closestHitFraction; // keep searching the whole ray
        }
        best = h;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

} // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggers triggers, const Rigidbody* ignore) {
    // Places what was registered since the last step, so a collider added just now can be hit.
    BuildPending();
    float len = glm::length(direction);
    if (len <= 0 || maxDistance <= 0) return false;
    // With the cap even an infinite distance gives a finite end point, which the hit fractions
    // depend on.
    maxDistance = std::min(maxDistance, 1e5f);
    // The direction need not have unit length: (0, 0, 2) with a distance of 50 ends 50 units along
    // Z.
    btVector3 from = ToBt(origin), to = ToBt(origin + direction / len * maxDistance);
    FilteredRay cb(from, to, layerMask, triggers, ignore, false);
    cb.maxDistance = maxDistance;
    impl_->world.rayTest(from, to, cb);
    if (!cb.m_collisionObject) return false;
    // Written on a hit only; after a miss the caller's `hit` is as it was.
    hit = cb.best;
    return true;
}

int PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out, float maxDistance,
                             std::uint32_t layerMask, QueryTriggers triggers) {
    BuildPending();
    // Comes before the early return, so a zero direction gives an empty list instead of the
    // previous hits.
    out.clear();
    float len = glm::length(direction);
    if (len <= 0 || maxDistance <= 0) return 0;
    maxDistance = std::min(maxDistance, 1e5f);
    btVector3 from = ToBt(origin), to = ToBt(origin + direction / len * maxDistance);
    FilteredRay cb(from, to, layerMask, triggers, nullptr, true);
    cb.maxDistance = maxDistance;
    cb.out = &out;
    impl_->world.rayTest(from, to, cb);
    // Bullet reports hits in the order it visits objects, not by distance. A mesh can appear
    // several times, once for each triangle the ray crosses.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return int(out.size());
}

// ---------------------------------------------------------------- grouped rays

// What lies in the group's box: the objects the rays may hit, in the broadphase's order, and
// the triangles of the static meshes among them in their tree's order (the order a single
// ray's walk of the tree meets them, so ties between triangles go the same way).
struct PhysicsWorld::RayGroup::Found {
    struct Triangle {
        btVector3 v[3];
        btVector3 lo, hi;
        int part, index;
    };
    // Holds a plain pointer to the Bullet object, so a candidate is good only while that object
    // exists.
    struct Candidate {
        btCollisionObject* object;
        btTransform toLocal; // world to the mesh's space
        int first = 0, count = -1; // its triangles; -1 = not a mesh, cast against it whole
    };
    std::vector<Candidate> candidates;
    std::vector<Triangle> triangles;
};

namespace {

// A triangle mesh's hits handed on as Bullet hands them on for a single ray.
struct MeshRayBridge : btTriangleRaycastCallback {
    btCollisionWorld::RayResultCallback* result;
    const btCollisionObject* object;
    // Takes the ray in the mesh's space and the flags of the final callback, so triangles are
    // tested by the rules that callback asked for.
    MeshRayBridge(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback* r,
                  const btCollisionObject* o)
        : btTriangleRaycastCallback(from, to, r->m_flags), result(r), object(o) {}
    btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int part, int index) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = part;
        info.m_triangleIndex = index;
        // The triangle test gives the normal in the mesh's space. It is turned to world space
        // here, hence the `true` below, which stops addSingleResult from rotating it again.
        btVector3 normalWorld = object->getWorldTransform().getBasis() * normalLocal;
        btCollisionWorld::LocalRayResult r(object, &info, normalWorld, fraction);
        // The returned fraction becomes the bridge's new limit; a rejected triangle leaves it as
        // it was.
        return result->addSingleResult(r, true);
    }
};

bool Inside(const Vec3& p, const Vec3& lo, const Vec3& hi) {
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// a triangle's own bounds widened by this much before a ray skips it (in the mesh's units):
// the hit test lets a ray graze just past an edge
constexpr float kTriangleSkipMargin = 1e-3f;

} // namespace

PhysicsWorld::RayGroup::RayGroup() : found_(std::make_unique<Found>()) {}
PhysicsWorld::RayGroup::~RayGroup() = default;

// Collects once what rays inside the box from `lo` to `hi` could hit, so many rays share one walk
// of the broadphase. It must run before Raycast, and again after the world has changed, because
// the candidates and mesh triangles are those of this moment.
void PhysicsWorld::RayGroup::Begin(PhysicsWorld& world, const Vec3& lo, const Vec3& hi, std::uint32_t layerMask,
                                   QueryTriggers triggers, const Rigidbody* ignore) {
    world.BuildPending();
    world_ = &world;
    lo_ = lo;
    hi_ = hi;
    mask_ = layerMask;
    triggers_ = triggers;
    ignore_ = ignore;
    Found& f = *found_;
    // clear() keeps the vectors' memory, so a group that is used again can do without new
    // allocations.
    f.candidates.clear();
    f.triangles.clear();
    // Not cast at all: it lends its needsCollision, so the group drops the same objects as a
    // single ray.
    FilteredRay filter(btVector3(0, 0, 0), btVector3(0, 0, 0), layerMask, triggers, ignore, false);
    struct Collect : btBroadphaseAabbCallback {
        FilteredRay* filter;
        Found* found;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (filter->needsCollision(o->getBroadphaseHandle())) found->candidates.push_back({o, btTransform::getIdentity(), 0, -1});
            return true;
        }
    } collect;
    collect.filter = &filter;
    collect.found = &f;
    world.impl_->broadphase.aabbTest(ToBt(lo), ToBt(hi), collect);

    struct Gather : btTriangleCallback {
        Found* found;
        void processTriangle(btVector3* v, int part, int index) override {
            // The bounds start at the first corner and grow over the other two. Corners at x = 2,
            // 5 and 3 end up as 1.999 to 5.001 with the margin.
            Found::Triangle t{{v[0], v[1], v[2]}, v[0], v[0], part, index};
            for (int i = 1; i < 3; ++i) t.lo.setMin(v[i]), t.hi.setMax(v[i]);
            t.lo -= btVector3(kTriangleSkipMargin, kTriangleSkipMargin, kTriangleSkipMargin);
            t.hi += btVector3(kTriangleSkipMargin, kTriangleSkipMargin, kTriangleSkipMargin);
            found->triangles.push_back(t);
        }
    } gather;
    gather.found = &f;
    for (Found::Candidate& c : f.candidates) {
        const btCollisionShape* shape = c.object->getCollisionShape();
        if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) continue;
        c.toLocal = c.object->getWorldTransform().inverse();
        // the box's corners in the mesh's space, a little wider than the rays need
        btVector3 l(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), h = -l;
        for (int i = 0; i < 8; ++i) {
            // The bits of `i` choose the corner: 5 (binary 101) takes hi.x, lo.y and hi.z. All
            // eight are needed, because the box may lie at an angle in the space of a turned mesh.
            btVector3 p = c.toLocal * btVector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
            l.setMin(p);
            h.setMax(p);
        }
        btVector3 m(kTriangleSkipMargin, kTriangleSkipMargin, kTriangleSkipMargin);
        // All meshes share one triangle list, each with its own range. If 12 triangles are there
        // and this mesh adds 5, `first` is 12 and `count` is 5.
        c.first = int(f.triangles.size());
        static_cast<const btBvhTriangleMeshShape*>(shape)->processAllTriangles(&gather, l - m, h + m);
        c.count = int(f.triangles.size()) - c.first;
    }
}

bool PhysicsWorld::RayGroup::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance) {
    float len = glm::length(direction);
    if (len <= 0 || maxDistance <= 0) return false;
    maxDistance = std::min(maxDistance, 1e5f);
    Vec3 end = origin + direction / len * maxDistance;
    // A box has no hollows, so with both ends inside the whole ray is inside and the candidates
    // cover it. Otherwise the group may lack something in the way, and the world casts the ray
    // itself with the same filters.
    if (!Inside(origin, lo_, hi_) || !Inside(end, lo_, hi_))
        return world_->Raycast(origin, direction, hit, maxDistance, mask_, triggers_, ignore_);
    btVector3 from = ToBt(origin), to = ToBt(end);
    FilteredRay cb(from, to, mask_, triggers_, ignore_, false);
    cb.maxDistance = maxDistance;
    btTransform fromT(btMatrix3x3::getIdentity(), from), toT(btMatrix3x3::getIdentity(), to);
    const Found& f = *found_;
    for (const Found::Candidate& c : f.candidates) {
        // Fraction 0 is a hit at the very origin, and nothing can be nearer.
        if (cb.m_closestHitFraction == 0) break;
        if (c.count < 0) {
            btCollisionWorld::rayTestSingle(fromT, toT, c.object, c.object->getCollisionShape(),
                                            c.object->getWorldTransform(), cb);
            continue;
        }
        btVector3 a = c.toLocal * from, b = c.toLocal * to;
        // The ray's own bounds in the mesh's space, compared below with those of each triangle.
        btVector3 l = a, h = a;
        l.setMin(b);
        h.setMax(b);
        MeshRayBridge bridge(a, b, &cb, c.object);
        // Starts from the nearest hit so far, so triangles behind it are not reported.
        bridge.m_hitFraction = cb.m_closestHitFraction;
        for (int i = c.first; i < c.first + c.count; ++i) {
            const Found::Triangle& t = f.triangles[size_t(i)];
            // Bounds that lie apart on a single axis are enough to rule the triangle out before
            // the costlier exact test.
            if (t.lo.x() > h.x() || t.hi.x() < l.x() || t.lo.y() > h.y() || t.hi.y() < l.y() || t.lo.z() > h.z() ||
                t.hi.z() < l.z())
                continue;
            // Bullet's interface asks for a non-const pointer, but this test just reads the
            // corners, so the shared list stays as it is for the next ray.
            bridge.processTriangle(const_cast<btVector3*>(t.v), t.part, t.index);
        }
    }
    if (!cb.m_collisionObject) return false;
    hit = cb.best;
    return true;
}

} // namespace engine
