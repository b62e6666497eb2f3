/*
 * Gives the car access to its wheels through the axles that hold them. Wheels and AxleOf cover the
 * front, rear and other axles in that order, while Corners and FindWheels deal with the first two
 * alone.
 */
#include "engine/vehicle/Axles.h"

#include "engine/core/Object.h"
#include "engine/vehicle/Wheel.h"

namespace engine {

// The copy constructor copies the wheel refs as they are, so a clone's axles need them mapped to
// its own wheels.
void Axles::RemapReferences(const CloneMap& map) {
    for (Axle* a : {&frontAxle, &rearAxle}) {
        map.Remap(a->leftWheel);
        map.Remap(a->rightWheel);
    }
    for (Axle& a : otherAxles) {
        map.Remap(a.leftWheel);
        map.Remap(a.rightWheel);
    }
}

void Axles::Wheels(std::vector<Wheel*>& out) const {
    out.clear();
    auto add = [&](const Axle& a) {
        if (Wheel* w = a.leftWheel.Get()) out.push_back(w);
        if (Wheel* w = a.rightWheel.Get()) out.push_back(w);
    };
    add(frontAxle);
    add(rearAxle);
    for (const Axle& a : otherAxles) add(a);
}

// Points into this component: changing otherAxles can invalidate the result. Null if no axle holds
// the wheel.
const Axle* Axles::AxleOf(const Wheel* w) const {
    if (frontAxle.leftWheel == w || frontAxle.rightWheel == w) return &frontAxle;
    if (rearAxle.leftWheel == w || rearAxle.rightWheel == w) return &rearAxle;
    for (const Axle& a : otherAxles)
        if (a.leftWheel == w || a.rightWheel == w) return &a;
    return nullptr;
}

CornerWheels Axles::Corners() const {
    return {frontAxle.leftWheel.Get(), frontAxle.rightWheel.Get(), rearAxle.leftWheel.Get(), rearAxle.rightWheel.Get()};
}

void Axles::FindWheels() {
    auto find = [&](const char* name) -> Wheel* {
        Object* o = GetObject()->Find(name);
        return o ? o->GetComponent<Wheel>() : nullptr;
    };
    // Only empty refs are filled, so wheels assigned earlier stay; a name not found leaves null.
    if (!frontAxle.leftWheel) frontAxle.leftWheel = find("wfl");
    if (!frontAxle.rightWheel) frontAxle.rightWheel = find("wfr");
    if (!rearAxle.leftWheel) rearAxle.leftWheel = find("wrl");
    if (!rearAxle.rightWheel) rearAxle.rightWheel = find("wrr");
}

} // namespace engine
