#pragma once
// World (x, z) to map units by two reference pairs: p lies at -mapCoords1 + (p - worldCoords1) * koef.
#include "engine/core/Math.h"

#include <cmath>

struct MapProjection {
    engine::Vec2 worldCoords1{0.f}, mapCoords1{0.f}, worldCoords2{1.f}, mapCoords2{1.f};
    float Koef() const { return std::abs((mapCoords1.x - mapCoords2.x) / (worldCoords1.x - worldCoords2.x)); }
    engine::Vec2 ToMap(engine::Vec2 world) const { return -mapCoords1 + (world - worldCoords1) * Koef(); }
};
