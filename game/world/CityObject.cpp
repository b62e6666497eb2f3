#include "game/world/CityObject.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/FixedJoint.h"
#include "game/world/Helper.h"

using namespace engine;

void CityObject::Start() {
    Object* o = GetObject();
    startPosition = o->Position();
    startRotation = o->Rotation();
    if (auto* j = o->GetComponent<FixedJoint>()) breakForce = j->breakForce;
}

void CityObject::OnJointBreak(float) {
    broken_ = true;
    nextCheck_ = Time::Now() + 1.0;
}

// Looked at once a second: the player's distance changes slowly against that.
void CityObject::Update() {
    // the new joint waits until a physics step has taken the teleport, or it would hold the
    // object where it fell
    if (jointPending_ > 0 && --jointPending_ == 0) {
        GetObject()->AddComponent<FixedJoint>()->breakForce = breakForce;
        broken_ = false;
    }
    if (!broken_ || jointPending_ > 0 || Time::Now() < nextCheck_) return;
    nextCheck_ = Time::Now() + 1.0;
    Object* player = car.Get();
    if (player && glm::length(player->Position() - GetObject()->Position()) < distToReset) return;
    Reset();
}

void CityObject::Reset() {
    Object* o = GetObject();
    Helper::PlaceAt(o, startPosition, startRotation);
    jointPending_ = 2;
}

void CityObject::RemapReferences(const CloneMap& map) { map.Remap(car); }
