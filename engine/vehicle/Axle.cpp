#include "engine/vehicle/Axle.h"

#include <algorithm>

namespace engine {

float Axle::Preload(float wheelLoad) const {
    return std::max(0.f, wheelLoad - suspensionRate * rideHeightShare * suspensionTravel);
}

float Axle::StaticSag(float wheelLoad) const {
    return (wheelLoad - Preload(wheelLoad)) / std::max(1.f, suspensionRate);
}

} // namespace engine
