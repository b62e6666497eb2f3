#include "engine/vehicle/Axle.h"

#include <algorithm>

namespace engine {

float Axle::StaticSag(float wheelLoad) const { return wheelLoad / std::max(1.f, suspensionRate); }

} // namespace engine
