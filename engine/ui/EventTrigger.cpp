/*
 * Groups callbacks by event type: adding a listener joins the first entry of its type or starts a
 * new one, and firing invokes every entry that matches, as the public list may hold duplicates.
 */
#include "engine/ui/EventTrigger.h"

namespace engine {

int EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn) {
    for (auto& t : triggers)
        if (t.eventID == type) return t.callback.AddListener(std::move(fn));
    triggers.push_back({type, {}});
    return triggers.back().callback.AddListener(std::move(fn));
}

void EventTrigger::RemoveAllListeners() {
    for (auto& t : triggers) t.callback.RemoveAllListeners();
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == type) triggers[i].callback.Invoke(e);
}

} // namespace engine
