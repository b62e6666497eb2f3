#pragma once
// The city seen from above for the minimap and the full map, painted from the plan's own
// roads, water, districts and building plots, with the reference pairs that place world
// positions on the two maps.
#include "content/common/Image.h"
#include "engine/core/Math.h"

namespace content::city {

constexpr int kMapSize = 1024;
constexpr float kMapMetresPerPixel = 1.5625f; // texel (0, 0) at world (-800, -800)

// A map's two reference pairs; a world point p (x, z) lies at -mapCoords1 + (p - worldCoords1) * koef.
struct MapFrame {
    engine::Vec2 worldCoords1, mapCoords1, worldCoords2, mapCoords2;
    float Koef() const;
    engine::Vec2 ToMap(engine::Vec2 world) const;
};
// The full map: a 1,200-unit picture with a centre pivot, koef 0.75.
MapFrame MainMapFrame();
// The minimap: 640 units, koef 0.4.
MapFrame MiniMapFrame();

Image PaintCityMap();
// "Maps/city": the picture as a texture resource.
void RegisterMapResources();

} // namespace content::city
