#pragma once
// Small shared utilities: put a whole object tree on one layer; add an event-trigger entry; set an
// object down at a pose.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventTrigger.h"

#include <functional>

class Helper {
public:
    // `go` and everything below it; inactive objects (and what is below them) only when asked.
    static void SetLayer(engine::Object* go, int layer, bool includeInactive);
    // Appends a new entry for `eventType` with `callback` to the trigger's list.
    static void AddListener(engine::EventTrigger* trigger, engine::EventTriggerType eventType,
                            std::function<void(engine::PointerEventData&)> callback);
    // Moves `o` there through its rigid body when it has one (and stops the body), else its transform.
    static void PlaceAt(engine::Object* o, const engine::Vec3& position, const engine::Quat& rotation);
};
