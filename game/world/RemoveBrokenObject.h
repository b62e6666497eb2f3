#pragma once
// A light street object (cone, box, crate) that is gone 30 s after its joint breaks.
#include "engine/core/Component.h"
#include "engine/physics/CollisionListener.h"

class RemoveBrokenObject : public engine::Component, public engine::CollisionListener {
public:
    float delay = 30;
    void OnJointBreak(float force) override;
    void Update() override;

private:
    double removeAt_ = -1;
};
