/*
 * Builds a mask's outline in screen pixels, from four corners or a polygon approximating the
 * ellipse, and fixes its direction, because the convex clipping code takes the left of each edge
 * as inside.
 */
#include "engine/ui/ClipMask.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ClipMask::Outline(const Rect& rect, const Mat4& toScreen, std::vector<Vec2>& out) const {
    out.clear();
    auto screen = [&toScreen](Vec2 p) {
        Vec4 s = toScreen * Vec4(p, 0, 1);
        return Vec2(s.x, s.y);
    };
    if (shape == Shape::Ellipse) {
        const int n = std::max(8, ellipseSegments);
        Vec2 c = rect.Center(), r = rect.Size() * 0.5f;
        for (int i = 0; i < n; ++i) {
            float a = 6.2831853f * float(i) / float(n);
            out.push_back(screen(c + Vec2(std::cos(a) * r.x, std::sin(a) * r.y)));
        }
    } else {
        for (Vec2 corner : {rect.Min(), Vec2(rect.XMax(), rect.YMin()), rect.Max(), Vec2(rect.XMin(), rect.YMax())})
            out.push_back(screen(corner));
    }
    // a mirrored element turns the outline clockwise
    float area = 0;
    // Shoelace sum, twice the signed area: a unit square mirrored in x gives -2, so its points are
    // reversed.
    for (size_t i = 0; i < out.size(); ++i) {
        const Vec2 &a = out[i], &b = out[(i + 1) % out.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(out.begin(), out.end());
}

} // namespace engine
