/*
 * Sets layers through a subtree, adds event callbacks and moves objects with or without a body.
 * SetLayer and AddListener ignore a null target, while PlaceAt needs a valid object.
 */
#include "game/world/Helper.h"

#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {
void SetLayerBelow(Object* o, int layer, bool includeInactive) {
    // An inactive object ends the walk for its whole branch, active children included.
    if (!includeInactive && !o->ActiveSelf()) return;
    o->SetLayer(layer);
    for (auto& c : o->Children()) SetLayerBelow(c.get(), layer, includeInactive);
}
} // namespace

void Helper::SetLayer(Object* go, int layer, bool includeInactive) {
    // The start is tested through its parents as well; further down ActiveSelf is enough, since
    // each parent has already passed.
    if (!go || (!includeInactive && !go->ActiveInHierarchy())) return;
    SetLayerBelow(go, layer, includeInactive);
}

void Helper::AddListener(EventTrigger* trigger, EventTriggerType eventType,
                         std::function<void(PointerEventData&)> callback) {
    if (!trigger) return;
    EventTrigger::Entry entry;
    entry.eventID = eventType;
    entry.callback.AddListener(std::move(callback));
    trigger->triggers.push_back(std::move(entry));
}

void Helper::PlaceAt(Object* o, const Vec3& position, const Quat& rotation) {
    // An object with a Rigidbody is moved through that body, so physics and object agree on the
    // new place.
    if (auto* body = o->GetComponent<Rigidbody>()) {
        body->MovePosition(position);
        body->MoveRotation(rotation);
        body->Stop();
    } else {
        o->SetPosition(position);
        o->SetRotation(rotation);
    }
}
