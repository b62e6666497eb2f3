/*
 * Builds closed 2D outlines and turns them into mesh geometry on a surface. The outline helpers
 * make, round and mirror shapes; Inset scales a finished outline about its centre for every ring
 * and sends the points through the surface map, so the shape follows the panel's curve. Ribbon
 * works apart from these, on 3D points and normals supplied by the caller.
 */
#include "content/cars/BodyInsets.h"

#include <algorithm>
#include <cmath>

namespace content {
using engine::Vec2;
using engine::Vec3;

Outline Ellipse(Vec2 c, Vec2 r, int points) {
    Outline o;
    for (int i = 0; i < points; ++i) {
        float a = 6.2831853f * float(i) / float(points);
        o.push_back(c + Vec2(r.x * std::cos(a), r.y * std::sin(a)));
    }
    return o;
}

Outline Rounded(const Outline& polygon, int passes) {
    Outline o = polygon;
    for (int p = 0; p < passes; ++p) {
        Outline next;
        for (size_t i = 0; i < o.size(); ++i) {
            Vec2 a = o[i], b = o[(i + 1) % o.size()];
            // Each corner gives way to points a quarter in from both ends of its edges, so a pass
            // doubles the count: a box with two passes has 16 points. The result stays within the
            // original polygon if that is convex.
            next.push_back(a * 0.75f + b * 0.25f);
            next.push_back(a * 0.25f + b * 0.75f);
        }
        o = std::move(next);
    }
    return o;
}

Outline Box2(Vec2 c, Vec2 h, int passes) {
    return Rounded({c + Vec2(-h.x, -h.y), c + Vec2(h.x, -h.y), c + Vec2(h.x, h.y), c + Vec2(-h.x, h.y)}, passes);
}

Outline Mirrored(const Outline& o) {
    Outline m;
    // Walking backwards keeps the winding, which negating x alone would reverse.
    for (auto it = o.rbegin(); it != o.rend(); ++it) m.push_back({-it->x, it->y});
    return m;
}

Vec2 CentreOf(const Outline& o) {
    // This is the middle of the bounding box, not the mean of the points, so closely spaced points
    // on one side do not shift it.
    Vec2 lo(1e9f), hi(-1e9f);
    for (Vec2 p : o) lo = glm::min(lo, p), hi = glm::max(hi, p);
    return 0.5f * (lo + hi);
}

void Inset(MeshBuilder& b, const SurfaceMap& map, const Outline& outline, const std::vector<Ring>& rings, int capSub,
           float capLift) {
    Vec2 c = CentreOf(outline);
    size_t n = outline.size();
    for (const Ring& r : rings) {
        std::vector<uint32_t> outer, inner;
        std::vector<Vec3> normals;
        for (size_t i = 0; i < n; ++i) {
            Vec2 d = outline[i] - c;
            Vec3 nOut, nIn;
            Vec3 po = map(c + d * r.outerScale, r.outerLift, &nOut);
            Vec3 pi = map(c + d * r.innerScale, r.innerLift, &nIn);
            // The band's own slope: a wall stepping down towards the centre faces inwards.
            Vec3 across = po - pi;
            // The tangent runs between both neighbours on the outer edge; adding n before
            // subtracting 1 keeps the unsigned index from wrapping below zero.
            Vec3 along = map(c + (outline[(i + 1) % n] - c) * r.outerScale, r.outerLift, nullptr) -
                         map(c + (outline[(i + n - 1) % n] - c) * r.outerScale, r.outerLift, nullptr);
            Vec3 wall = glm::cross(along, across);
            if (glm::dot(wall, nOut) < 0) wall = -wall;
            Vec3 nrm = glm::length(wall) > 1e-10f ? glm::normalize(wall) : nOut;
            // When both edges coincide the slope is only rounding noise, so the surface normal is
            // used.
            if (glm::length(across) < 1e-5f) nrm = nOut;
            normals.push_back(nrm);
            outer.push_back(b.Vertex(po, nrm));
            inner.push_back(b.Vertex(pi, nrm));
        }
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            b.Quad(r.sub, outer[i], outer[j], inner[j], inner[i], glm::normalize(normals[i] + normals[j]));
        }
    }
    // The cap takes its scale and lift from the last ring, so without rings there is nothing to
    // close.
    if (capSub < 0 || rings.empty()) return;
    float s = rings.back().innerScale;
    Vec3 cn;
    Vec3 cp = map(c, capLift, &cn);
    uint32_t cv = b.Vertex(cp, cn);
    std::vector<uint32_t> rim;
    for (size_t i = 0; i < n; ++i) {
        Vec3 nn;
        Vec3 p = map(c + (outline[i] - c) * s, rings.back().innerLift, &nn);
        // The rim gets its own vertices because the ring's carry the wall's normal; averaging with
        // the centre normal shades the cap smoothly. A capLift different from the ring's innerLift
        // makes it a dome or a dish.
        rim.push_back(b.Vertex(p, glm::normalize(nn + cn)));
    }
    for (size_t i = 0; i < n; ++i) b.Triangle(capSub, cv, rim[i], rim[(i + 1) % n], cn);
}

void Ribbon(MeshBuilder& b, int sub, const std::vector<Vec3>& pts, const std::vector<Vec3>& nrm, float hw, float lift) {
    if (pts.size() < 2) return;
    std::vector<uint32_t> l, r;
    for (size_t i = 0; i < pts.size(); ++i) {
        // Clamped neighbours give a central difference inside the strip and a one-sided one at its
        // ends.
        Vec3 t = pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0];
        Vec3 side = glm::cross(t, nrm[i]);
        // Where points coincide or the path runs along the normal there is no sideways direction,
        // and the strip narrows to zero width instead of dividing by zero.
        side = glm::length(side) > 1e-9f ? glm::normalize(side) * hw : Vec3(0.f);
        Vec3 p = pts[i] + nrm[i] * lift;
        l.push_back(b.Vertex(p - side, nrm[i]));
        r.push_back(b.Vertex(p + side, nrm[i]));
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) b.Quad(sub, l[i], l[i + 1], r[i + 1], r[i], nrm[i]);
}

} // namespace content
