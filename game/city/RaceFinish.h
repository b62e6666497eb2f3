#pragma once
// The finish line: a trigger under the race object that tells its race what crossed it.
#include "engine/core/Component.h"
#include "engine/physics/CollisionListener.h"

class RaceFinish : public engine::Component, public engine::CollisionListener {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
