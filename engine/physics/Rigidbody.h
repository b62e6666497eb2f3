#pragma once
// A simulated body. Its shape is the compound of the colliders on its object and below it
// (down to the next body). The object's transform follows the body after every physics step;
// moving the object from code teleports the body. Settings are plain fields: a change is
// taken at the next step.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>
#include <vector>

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class RigidbodyInterpolation { None, Interpolate };
enum class CollisionDetectionMode { Discrete, Continuous };

class Rigidbody : public Component {
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass = 1.f;
    float drag = 0.f;           // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;   // moved by its object, pushes others, never pushed
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    float maxAngularVelocity = 50.f;
    // Keep the body awake (driven cars); sleeping bodies skip integration.
    bool neverSleep = false;

    // Centre of mass in the object's space; default the object's origin.
    Vec3 CenterOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const Vec3& local);
    Vec3 WorldCenterOfMass() const;

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 AngularVelocity() const; // world space, rad/s
    void SetAngularVelocity(const Vec3& w);
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localF, ForceMode mode = ForceMode::Force);

    // Teleports body and object together.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    // Zero linear and angular velocity at once.
    void Stop();

    // The summed normal impulse of every contact of this body in the last step.
    float ContactImpulseLastStep() const { return contactImpulse_; }

    // Rebuild the compound shape at the next step (colliders added, removed or resized).
    void MarkShapeDirty();

    // --- for the engine's own physics users (vehicle package) ---
    btRigidBody* BulletBody() const { return body_.get(); }
    // Builds the Bullet body now if it was not built yet; false without any collider.
    bool EnsureBuilt();
    PhysicsWorld* World() const { return world_.get(); }
    Collider* ColliderOfChild(int childIndex) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Build();
    void Destroy();
    void ApplySettings();
    void SyncFromObject(float h);
    void SyncToObject();

    std::shared_ptr<PhysicsWorld> world_;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> children_;
    std::vector<Collider*> triggers_; // triggers under this body that follow it
    Vec3 centerOfMass_{0.f};
    // values waiting for the body to exist
    Vec3 pendingVelocity_{0.f}, pendingAngular_{0.f};
    // what the last sync wrote to the object, to notice teleports
    Vec3 writtenPos_{0.f};
    Quat writtenRot_{1, 0, 0, 0};
    Vec3 preStepVelocity_{0.f}, preStepAngular_{0.f};
    float appliedMass_ = -1;
    bool appliedKinematic_ = false, appliedGravity_ = true;
    float appliedDrag_ = -1, appliedAngularDrag_ = -1;
    bool shapeDirty_ = true;
    bool registered_ = false;
    bool written_ = false;
    float contactImpulse_ = 0;
    unsigned serial_ = 0;
};

} // namespace engine
