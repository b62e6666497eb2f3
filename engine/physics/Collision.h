#pragma once
// What the physics step reports: contacts of a collision and ray hits.
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class Object;

struct ContactPoint {
    Vec3 point{0.f};
    Vec3 normal{0.f};          // points from the other collider towards this one
    float separation = 0;      // negative while penetrating
    float impulse = 0;         // normal impulse the solver applied at this point (N*s)
    Collider* thisCollider = nullptr;  // which of our colliders touched (the compound's child)
    Collider* otherCollider = nullptr;
};

// Seen from the receiver: everything named "other" is the body it touched.
struct Collision {
    Rigidbody* rigidbody = nullptr;   // the other body, null for static geometry
    Collider* collider = nullptr;     // the other collider of the first contact
    Object* gameObject = nullptr;     // the other collider's object
    Vec3 relativeVelocity{0.f};       // other minus this at the first contact, before the step
    Vec3 impulse{0.f};                // total impulse on the receiver this step
    std::vector<ContactPoint> contacts;
};

struct RaycastHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Object* object = nullptr;
    int triangleIndex = -1;           // for mesh colliders, else -1
};

} // namespace engine
