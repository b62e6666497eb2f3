#pragma once
// A street object held upright by a fixed joint until a car hits it hard enough; once the
// player's car is `distToReset` away it stands back where it was, with a new joint.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/CollisionListener.h"

namespace engine {
class Object;
class Rigidbody;
class FixedJoint;
} // namespace engine

class CityObject : public engine::Component, public engine::CollisionListener {
public:
    engine::Ref<engine::Object> car; // the player's car (set by the scene when it is placed)
    float distToReset = 200;
    float breakForce = 0;
    engine::Vec3 startPosition{0.f};
    engine::Quat startRotation{1, 0, 0, 0};

    bool IsKnockedOver() const { return broken_; }
    void Start() override;
    void Update() override;
    void OnJointBreak(float force) override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void Reset();
    bool broken_ = false;
    double nextCheck_ = 0;
    int jointPending_ = 0;
};
