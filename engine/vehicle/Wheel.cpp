/*
 * Copying a wheel takes its settings only; running state and work start at their defaults, and
 * cloning remaps both object references.
 */
#include "engine/vehicle/Wheel.h"

#include "engine/core/Object.h"

namespace engine {

Wheel::Wheel(const Wheel& o)
    : Component(o), radius(o.radius), width(o.width), inertia(o.inertia), wheelPos(o.wheelPos),
      showForces(o.showForces), model(o.model), caliper(o.caliper) {}

void Wheel::RemapReferences(const CloneMap& map) {
    map.Remap(model);
    map.Remap(caliper);
}

} // namespace engine
