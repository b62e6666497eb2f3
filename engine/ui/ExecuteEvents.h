#pragma once
// Delivers an event to the components of an object, or of the first object up its parent
// chain that has a handler for it (a press on a button's label reaches the button).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class ExecuteEvents {
public:
    template <class Handler>
    static bool CanHandle(const Object* o) {
        if (!o || !o->ActiveInHierarchy()) return false;
        for (auto& c : o->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
        return false;
    }

    // The object that would receive the event: `o` or its nearest ancestor with a handler.
    template <class Handler>
    static Object* GetEventHandler(Object* o) {
        for (; o; o = o->Parent())
            if (CanHandle<Handler>(o)) return o;
        return nullptr;
    }

    // Calls `fn` on every enabled handler component of `o`; returns whether any ran.
    template <class Handler, class Fn>
    static bool Execute(Object* o, Fn&& fn) {
        if (!o || !o->ActiveInHierarchy()) return false;
        bool ran = false;
        // By index: a handler may add components to the object.
        for (size_t i = 0; i < o->Components().size(); ++i) {
            Component* c = o->Components()[i].get();
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<Handler*>(c)) {
                fn(*h);
                ran = true;
            }
        }
        return ran;
    }

    // Execute on the first object up the chain that handles it; returns that object.
    template <class Handler, class Fn>
    static Object* ExecuteHierarchy(Object* o, Fn&& fn) {
        Object* target = GetEventHandler<Handler>(o);
        if (target) Execute<Handler>(target, fn);
        return target;
    }
};

} // namespace engine
