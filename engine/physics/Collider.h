#pragma once
// Base of the collider components. A collider under a rigid body (on its object or below it)
// becomes one child of that body's compound shape; without a body it is static geometry. A
// trigger never pushes anything: it reports bodies entering and leaving it, and follows its
// body if it has one.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicMaterial.h"

#include <memory>

class btCollisionShape;
class btCollisionObject;

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center{0.f}; // in the object's own space
    std::shared_ptr<PhysicMaterial> material;

    // The body this collider belongs to, if any (valid once the physics has seen it).
    Rigidbody* AttachedRigidbody() const { return attached_; }
    // Call after changing the shape's size, center or trigger flag at run time, or after moving
    // a static collider's object (static geometry does not follow its object by itself).
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

    // Makes the Bullet shape for this collider at `scale`; the collider keeps ownership.
    virtual btCollisionShape* BuildShape(const Vec3& scale) = 0;

protected:
    std::unique_ptr<btCollisionShape> shape_;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    std::shared_ptr<PhysicsWorld> world_;
    Rigidbody* attached_ = nullptr;
    struct Standalone;
    std::unique_ptr<Standalone> standalone_; // static or trigger object in the world
    bool registered_ = false;
};

} // namespace engine
