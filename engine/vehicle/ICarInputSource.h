#pragma once
// Asked for the driver's inputs once per physics step: the player's controls, the computer
// drivers, traffic and network copies all implement it.
#include "engine/vehicle/CarInput.h"

namespace engine {

class ICarInputSource {
public:
    virtual ~ICarInputSource() = default;
    // `input` arrives holding the previous step's values (targetGear: the current gear).
    virtual void Sample(const CarTelemetry& car, float h, CarInput& input) = 0;
};

} // namespace engine
