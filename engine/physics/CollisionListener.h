#pragma once
// Components that want physics events derive from this as well as from Component. Events go
// to listeners on the collider's object and, for colliders of a body, on the body's object.
namespace engine {

struct Collision;
class Collider;

class CollisionListener {
public:
    virtual ~CollisionListener() = default;
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnJointBreak(float breakForce) {}
};

} // namespace engine
