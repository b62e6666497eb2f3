/*
 * Fixes the deadline once in Start, so changing timeout later has no effect.
 */
#include "game/world/AutoDestroy.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

void AutoDestroy::Start() { at_ = engine::Time::Now() + timeout; }

void AutoDestroy::Update() {
    if (engine::Time::Now() >= at_) engine::Object::Destroy(GetObject());
}
