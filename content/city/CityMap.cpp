/*
 * Paints the city plan into a square image and converts world positions to map coordinates. The
 * painter works back to front, each layer overwriting the pixels below it: ground and water, then
 * blocks, building plots and finally roads. The resource callback paints the picture and copies it
 * into a texture pixel by pixel, with row 0 at the lowest world z in both.
 */
#include "content/city/CityMap.h"

#include "content/city/CityLayout.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace content::city {

using engine::Vec2;

// Measured along x alone but applied to both axes, so a frame needs equal scale in x and z and two
// different world x values.
float MapFrame::Koef() const { return std::abs((mapCoords1.x - mapCoords2.x) / (worldCoords1.x - worldCoords2.x)); }

// mapCoords1 holds the negated map position of worldCoords1. On the full map world x = 400 gives
// -600 + 1200 * 0.75 = 300, and the world origin lands on 0.
Vec2 MapFrame::ToMap(Vec2 world) const { return -mapCoords1 + (world - worldCoords1) * Koef(); }

MapFrame MainMapFrame() { return {{-800, -800}, {600, 600}, {800, 800}, {-600, -600}}; }
MapFrame MiniMapFrame() { return {{-800, -800}, {320, 320}, {800, 800}, {-320, -320}}; }

namespace {

struct Painter {
    Image img{kMapSize, kMapSize, {40, 86, 120, 255}};
    // Every pixel whose centre (in world metres) passes `inside`, within the world box lo..hi.
    template <class F>
    void Fill(Vec2 lo, Vec2 hi, Rgba8 c, F&& inside) {
        // The box only limits the scan; `inside` decides each pixel. An edge at x = 800 gives
        // column 1024, which the clamp brings back to 1023.
        int x0 = std::max(0, int((lo.x + 800) / kMapMetresPerPixel)), x1 = std::min(kMapSize - 1, int((hi.x + 800) / kMapMetresPerPixel));
        int y0 = std::max(0, int((lo.y + 800) / kMapMetresPerPixel)), y1 = std::min(kMapSize - 1, int((hi.y + 800) / kMapMetresPerPixel));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                Vec2 w(-800 + (float(x) + 0.5f) * kMapMetresPerPixel, -800 + (float(y) + 0.5f) * kMapMetresPerPixel);
                if (inside(w)) img.At(x, y) = c;
            }
    }
    void Rect(Vec2 lo, Vec2 hi, Rgba8 c) {
        Fill(lo, hi, c, [&](Vec2 w) { return w.x >= lo.x && w.x <= hi.x && w.y >= lo.y && w.y <= hi.y; });
    }
};

} // namespace

Image PaintCityMap() {
    const CityLayout& city = CityLayout::Get();
    Painter p;
    // Land starts at z = -745, so the strip below it keeps the image's initial colour as open
    // water.
    p.Rect({-800, -745}, {800, 800}, {92, 128, 72, 255});      // land
    p.Rect({-800, -745}, {800, -726}, {214, 196, 150, 255});   // beach
    p.Rect({-440, -694}, {440, -668}, {52, 104, 140, 255});    // the basin
    p.Rect({-560, -668}, {560, -603}, {176, 170, 160, 255});   // quay and promenade
    for (const Block& b : city.blocks) {
        Rgba8 tint = {150, 150, 146, 255};
        switch (b.district) {
        case District::Downtown: tint = {168, 164, 156, 255}; break;
        case District::Apartments: tint = {150, 160, 130, 255}; break;
        case District::SmallHouses: tint = {120, 150, 96, 255}; break;
        case District::Park: tint = {84, 140, 70, 255}; break;
        case District::Docks: case District::DockYard: tint = {160, 156, 150, 255}; break;
        case District::Lot: tint = {150, 124, 90, 255}; break;
        }
        p.Rect(b.lo, b.hi, {200, 200, 196, 255}); // pavements
        p.Rect(b.innerLo, b.innerHi, tint);
    }
    for (const Plot& q : city.plots) p.Rect(q.center - q.half, q.center + q.half, {96, 92, 104, 255});
    for (const RoadPiece& r : city.roads) {
        if (!r.drawn) continue;
        // Shoulders widen the painted road, pavements do not.
        float w = r.halfWidth + r.shoulder;
        Rgba8 c = r.cls == RoadClass::Ring ? Rgba8{232, 200, 120, 255} : r.cls == RoadClass::Quay ? Rgba8{186, 180, 170, 255}
                                                                                                   : Rgba8{70, 72, 78, 255};
        Vec2 lo = glm::min(r.a, r.b) - Vec2(w), hi = glm::max(r.a, r.b) + Vec2(w);
        Vec2 ab = r.b - r.a;
        // The floor keeps a zero-length piece from dividing by zero; it paints as a disc of radius
        // w.
        float len2 = std::max(glm::dot(ab, ab), 1e-6f);
        p.Fill(lo, hi, c, [&](Vec2 q) {
            // Clamping t to the segment measures distance from the nearest end beyond a or b,
            // giving rounded ends that fill the joints between pieces.
            float t = std::clamp(glm::dot(q - r.a, ab) / len2, 0.f, 1.f);
            return glm::length(q - (r.a + ab * t)) <= w;
        });
    }
    return p.img;
}

void RegisterMapResources() {
    engine::Resources::Register("Maps/city", [](const std::string&) -> std::shared_ptr<engine::Resource> {
        Image img = PaintCityMap();
        auto t = engine::Texture::Create(img.Width(), img.Height(), true);
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) {
                const Rgba8& c = img.At(x, y);
                t->SetPixel32(x, y, {c.r, c.g, c.b, c.a});
            }
        t->Apply(true);
        return t;
    });
}

} // namespace content::city
