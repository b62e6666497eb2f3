#pragma once
// One Bullet world per runtime: bodies, static geometry, triggers, joints, the collision
// matrix of the 32 layers, queries and the events of each step. The runtime's fixed-step hook
// steps it once per fixed step; a new runtime gets a new world.
#include "engine/core/Math.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btDynamicsWorld;

namespace engine {

class Rigidbody;
class Collider;
class FixedJoint;
class Object;

// Told around every step; the vehicle package runs its cars here.
class PhysicsStepListener {
public:
    virtual ~PhysicsStepListener() = default;
    // After bodies took their objects' transforms, before Bullet integrates.
    virtual void OnPreStep(float h) {}
    // After Bullet integrated and the objects took the new poses and events went out.
    virtual void OnPostStep(float h) {}
};

enum class QueryTriggers { Ignore, Collide };

class PhysicsWorld : public std::enable_shared_from_this<PhysicsWorld> {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current runtime, made (and hooked to its fixed step) on first use.
    static PhysicsWorld& Current();
    static std::shared_ptr<PhysicsWorld> CurrentShared();

    // One step of `h` seconds.
    void Step(float h);
    std::uint64_t StepCount() const { return steps_; }

    Vec3 Gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);

    // Layer pairs that never touch (symmetric). Rays are filtered by their own mask.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool LayersCollide(int a, int b) const { return (matrix_[size_t(a & 31)] >> (b & 31)) & 1u; }

    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                 QueryTriggers triggers = QueryTriggers::Ignore, const Rigidbody* ignore = nullptr);
    // Every hit along the ray, nearest first; returns the count. `out` is reused.
    int RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out, float maxDistance,
                   std::uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                   QueryTriggers triggers = QueryTriggers::Ignore);

    // Rays cast close together, such as a car's wheel rays: the broadphase and the triangle
    // meshes are searched once for the box that holds them all, and each ray then tries only
    // what lies there. Every ray gets the hit Raycast would give it; one that leaves the box is
    // cast on its own. Good until bodies or colliders move or change.
    class RayGroup {
    public:
        RayGroup();
        ~RayGroup();
        void Begin(PhysicsWorld& world, const Vec3& lo, const Vec3& hi, std::uint32_t layerMask,
                   QueryTriggers triggers, const Rigidbody* ignore);
        bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance);

    private:
        struct Found;
        std::unique_ptr<Found> found_;
        PhysicsWorld* world_ = nullptr;
        Vec3 lo_{0.f}, hi_{0.f};
        std::uint32_t mask_ = 0;
        QueryTriggers triggers_ = QueryTriggers::Ignore;
        const Rigidbody* ignore_ = nullptr;
    };

    void AddStepListener(PhysicsStepListener* l);
    void RemoveStepListener(PhysicsStepListener* l);

    // Creates Bullet objects for everything registered since the last step.
    void Flush();

    btDiscreteDynamicsWorld* Bullet() const;
    // The collider a Bullet object and (compound) child index stand for; null if none.
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex);
    static Rigidbody* BodyOf(const btCollisionObject* o);

    // --- registration from the components ---
    void Register(Rigidbody* b);
    void Unregister(Rigidbody* b);
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(FixedJoint* j);
    void Unregister(FixedJoint* j);
    void RefreshCollider(Collider* c);
    // A registered body's shape or centre of mass changed: rebuild before the next query or step.
    void MarkDirty();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Vec3 gravity_{0.f, -9.81f, 0.f};
    std::array<std::uint32_t, 32> matrix_;
    std::uint64_t steps_ = 0;
    friend struct PhysicsFilter;

    static unsigned SerialOf(const btCollisionObject* o);
    static Vec3 PreStepPointVelocity(const btCollisionObject* o, const Vec3& p);
    void BuildPending();
    void SyncIn(float h);
    void SyncOut();
    void ProcessContacts(float h);
    void ProcessJoints();
};

} // namespace engine
