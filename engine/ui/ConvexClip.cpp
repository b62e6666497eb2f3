/*
 * Cuts convex polygons with a convex outline by testing the side of each corner against one
 * outline edge after another. One template serves bare points and full vertices; the PositionOf
 * and Lerp overloads supply what differs. Callers pass the scratch buffer so its memory can be
 * reused between calls.
 */
#include "engine/ui/ConvexClip.h"

#include <utility>

namespace engine {
namespace {

// > 0 left of the edge a -> b, which is inside for a counter-clockwise outline.
float Side(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

Vec2 PositionOf(const Vec2& v) { return v; }
Vec2 PositionOf(const UIVertex& v) { return v.position; }

Vec2 Lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
UIVertex Lerp(const UIVertex& a, const UIVertex& b, float t) {
    auto channel = [t](std::uint8_t x, std::uint8_t y) {
        // Adding 0.5 rounds to nearest instead of truncating: 10 to 20 at a quarter of the way is
        // 12.5 and becomes 13.
        return std::uint8_t(float(x) + (float(y) - float(x)) * t + 0.5f);
    };
    UIVertex v;
    v.position = a.position + (b.position - a.position) * t;
    v.uv = a.uv + (b.uv - a.uv) * t;
    v.color = {channel(a.color.r, b.color.r), channel(a.color.g, b.color.g), channel(a.color.b, b.color.b),
               channel(a.color.a, b.color.a)};
    return v;
}

// Sutherland-Hodgman: one outline edge at a time.
template <class V> void Clip(std::vector<V>& poly, std::span<const Vec2> outline, std::vector<V>& scratch) {
    for (size_t e = 0; e < outline.size() && !poly.empty(); ++e) {
        Vec2 a = outline[e], b = outline[(e + 1) % outline.size()];
        scratch.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const V& p = poly[i];
            const V& q = poly[(i + 1) % poly.size()];
            float sp = Side(a, b, PositionOf(p)), sq = Side(a, b, PositionOf(q));
            if (sp >= 0) scratch.push_back(p);
            // The signs differ, so the divisor cannot be zero. With sp = 3 and sq = -1 the cut
            // lies at t = 0.75.
            if ((sp >= 0) != (sq >= 0)) scratch.push_back(Lerp(p, q, sp / (sp - sq)));
        }
        std::swap(poly, scratch);
    }
    if (poly.size() < 3) poly.clear();
}

} // namespace

bool InsideConvex(Vec2 p, std::span<const Vec2> outline) {
    if (outline.size() < 3) return false;
    for (size_t e = 0; e < outline.size(); ++e)
        if (Side(outline[e], outline[(e + 1) % outline.size()], p) < 0) return false;
    return true;
}

void ClipToConvex(std::span<const UIVertex> poly, std::span<const Vec2> outline, std::vector<UIVertex>& out,
                  std::vector<UIVertex>& scratch) {
    // `poly` must not view `out` or `scratch`, since both are overwritten.
    out.assign(poly.begin(), poly.end());
    Clip(out, outline, scratch);
}

void ClipToConvex(std::vector<Vec2>& poly, std::span<const Vec2> outline, std::vector<Vec2>& scratch) {
    Clip(poly, outline, scratch);
}

} // namespace engine
