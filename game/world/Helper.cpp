#include "game/world/Helper.h"

using namespace engine;

namespace {
void SetLayerBelow(Object* o, int layer, bool includeInactive) {
    if (!includeInactive && !o->ActiveSelf()) return;
    o->SetLayer(layer);
    for (auto& c : o->Children()) SetLayerBelow(c.get(), layer, includeInactive);
}
} // namespace

void Helper::SetLayer(Object* go, int layer, bool includeInactive) {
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
