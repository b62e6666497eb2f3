#pragma once
// The car's axles, on the car root beside its rigid body and drivetrain.
#include "engine/core/Component.h"
#include "engine/vehicle/Axle.h"

#include <vector>

namespace engine {

// The four corner wheels by name; null where an axle lacks one.
struct CornerWheels {
    Wheel* frontLeft = nullptr;
    Wheel* frontRight = nullptr;
    Wheel* rearLeft = nullptr;
    Wheel* rearRight = nullptr;
};

class Axles : public Component {
public:
    Axles() = default;
    Axles(const Axles&) = default;
    void RemapReferences(const CloneMap& map) override;

    Axle frontAxle;
    Axle rearAxle;
    std::vector<Axle> otherAxles;

    // All wheels, front axle first, left before right; empty refs skipped. `out` is reused.
    void Wheels(std::vector<Wheel*>& out) const;
    // The axle a wheel belongs to.
    const Axle* AxleOf(const Wheel* w) const;
    CornerWheels Corners() const;
    // Finds "wfl", "wfr", "wrl", "wrr" below the object when the axles have no wheels yet.
    void FindWheels();
};

} // namespace engine
