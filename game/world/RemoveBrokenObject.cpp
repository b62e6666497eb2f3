/*
 * Starts a countdown at the first joint break and destroys the object when it ends; later breaks
 * do not restart it.
 */
#include "game/world/RemoveBrokenObject.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

void RemoveBrokenObject::OnJointBreak(float) {
    if (removeAt_ < 0) removeAt_ = engine::Time::Now() + delay;
}

void RemoveBrokenObject::Update() {
    if (removeAt_ >= 0 && engine::Time::Now() >= removeAt_) engine::Object::Destroy(GetObject());
}
