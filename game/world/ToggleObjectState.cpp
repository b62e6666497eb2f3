#include "game/world/ToggleObjectState.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

using namespace engine;

void ToggleObjectState::Start() {
    timeStamp = Time::TimeSinceLevelLoad();
    auto* r = GetObject()->GetComponent<MeshRenderer>();
    if (r && !r->IsVisible()) SetEnabled(false);
}

void ToggleObjectState::Update() {
    double now = Time::TimeSinceLevelLoad();
    if (now - timeStamp < interval) return;
    // on the beat, so twice a second stays twice a second; after a pause off screen, from now
    timeStamp = now - timeStamp < 2 * interval ? timeStamp + interval : now;
    if (Object* o = obj.Get()) o->SetActive(!o->ActiveSelf());
}

void ToggleObjectState::RemapReferences(const CloneMap& map) { map.Remap(obj); }
