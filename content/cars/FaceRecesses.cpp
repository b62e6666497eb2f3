#include "content/cars/FaceRecesses.h"

#include <algorithm>

namespace content {
using engine::Vec2;
using engine::Vec3;

namespace {
struct Box {
    Vec2 lo{1e9f}, hi{-1e9f};
};
Box BoxOf(const Outline& o) {
    Box b;
    for (Vec2 p : o) b.lo = glm::min(b.lo, p), b.hi = glm::max(b.hi, p);
    return b;
}
bool Near(const Outline& a, const Outline& c, float gap) {
    Box p = BoxOf(a), q = BoxOf(c);
    return p.lo.x < q.hi.x + gap && q.lo.x < p.hi.x + gap && p.lo.y < q.hi.y + gap && q.lo.y < p.hi.y + gap;
}
Outline Grown(const Outline& o, float by) {
    Box b = BoxOf(o);
    Vec2 c = 0.5f * (b.lo + b.hi), half = 0.5f * (b.hi - b.lo);
    Outline g;
    for (Vec2 p : o) g.push_back(c + (p - c) * ((half + by) / glm::max(half, Vec2(1e-3f))));
    return g;
}
Outline Joined(const Outline& a, const Outline& c) {
    Outline all = a;
    all.insert(all.end(), c.begin(), c.end());
    return ConvexHull(all);
}
// The part of a convex outline under the line y = top.
Outline Below(const Outline& o, float top) {
    Outline out;
    for (size_t i = 0; i < o.size(); ++i) {
        Vec2 a = o[i], c = o[(i + 1) % o.size()];
        if (a.y <= top) out.push_back(a);
        if ((a.y < top) != (c.y < top) && a.y != c.y) out.push_back(a + (c - a) * ((top - a.y) / (c.y - a.y)));
    }
    return out;
}
} // namespace

void CutFace(MeshBuilder& b, const EndFace& face, int faceSub, std::vector<FaceHole> holes, const Outline& plate) {
    int trim = b.Sub("trim_black"), plateSub = b.Sub("number_plate");
    for (FaceHole& h : holes) h.outline = face.Fit(h.outline, 0.03f);
    // The plate goes under an opening above it rather than into it, so an upper grille keeps its shape.
    Outline placed = plate;
    Box first = BoxOf(plate);
    for (const FaceHole& h : holes) {
        Box p = BoxOf(placed), o = BoxOf(h.outline);
        if (!Near(h.outline, placed, 0.025f) || o.lo.y < 0.5f * (first.lo.y + first.hi.y)) continue;
        // Never off the bottom of the face.
        float top = std::max(o.lo.y - 0.03f, face.Bottom() + 0.03f + (p.hi.y - p.lo.y));
        for (Vec2& q : placed) q.y -= std::max(0.f, p.hi.y - top);
    }
    Outline plated = face.Fit(placed, 0.02f);
    // A plate that meets an opening is held in it, with room round its frame.
    int host = -1;
    for (size_t i = 0; i < holes.size() && host < 0; ++i)
        if (Near(holes[i].outline, plated, 0.025f)) {
            holes[i].outline = face.Fit(Joined(holes[i].outline, Grown(plated, 0.025f)), 0.02f);
            host = int(i);
        }
    // An opening grown into another one stops short of it.
    for (size_t i = 0; i < holes.size(); ++i)
        for (size_t j = 0; j < holes.size(); ++j) {
            if (i == j || !Near(holes[i].outline, holes[j].outline, 0.015f)) continue;
            Box lower = BoxOf(holes[i].outline), upper = BoxOf(holes[j].outline);
            if (lower.hi.y > upper.hi.y) continue;
            holes[i].outline = Below(holes[i].outline, upper.lo.y - 0.02f);
        }
    std::vector<Opening> openings;
    for (const FaceHole& h : holes) openings.push_back({h.outline, h.depth, trim, trim});
    if (host < 0) openings.push_back({plated, 0.01f, trim, plateSub}); // a recess of its own
    face.Build(b, faceSub, openings);

    SurfaceMap map = face.Map();
    for (const FaceHole& h : holes) {
        if (h.frame >= 0) Inset(b, map, h.outline, {{1.04f, 0.0015f, 1.f, 0.0015f, h.frame}});
        // Slats across the opening, set back behind the face.
        Box box = BoxOf(h.outline);
        for (int n = 0; n < h.bars; ++n) {
            float y = box.lo.y + (box.hi.y - box.lo.y) * float(n + 1) / float(h.bars + 1), l, r;
            if (!EndFace::Span(h.outline, y, l, r) || r - l < 0.05f) continue;
            Outline slat = {{l + 0.012f, y - 0.005f}, {r - 0.012f, y - 0.005f}, {r - 0.012f, y + 0.005f}, {l + 0.012f, y + 0.005f}};
            Inset(b, map, slat, {{1.f, -0.6f * h.depth, 1.f, -0.6f * h.depth, trim}}, h.frame >= 0 ? h.frame : trim,
                  -0.6f * h.depth);
        }
    }
    if (host >= 0) { // on a mount half way into the opening, in front of its slats
        float lift = -std::min(0.012f, 0.4f * holes[size_t(host)].depth);
        Inset(b, map, plated, {{1.06f, lift, 1.f, lift, trim}}, plateSub, lift);
    }
}

} // namespace content
