/*
 * Models the nose or tail face as a stack of rows, each a straight line between two rim points,
 * and meshes it with recessed openings. A point is found by blending the two rows around its
 * height, then moving across the result. Callers can use Fit to pull an outline inside the rim
 * before giving it to Build, which slices the face into horizontal bands, leaves gaps at the
 * openings and adds their walls and floors. At least one row is required, since lookups read the
 * first and last.
 */
#include "content/cars/EndFace.h"

#include <algorithm>
#include <cmath>

namespace content {
using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kEps = 1e-5f;

// Two opposite normals can cancel to nearly nothing when blended; the fallback avoids normalising
// a zero vector.
Vec3 Unit(Vec3 v, Vec3 fallback) { return glm::length(v) > 1e-9f ? glm::normalize(v) : fallback; }

FaceRow Mix(const FaceRow& a, const FaceRow& c, float t) {
    FaceRow r;
    r.left = glm::mix(a.left, c.left, t);
    r.right = glm::mix(a.right, c.right, t);
    r.shadeLeft = Unit(glm::mix(a.shadeLeft, c.shadeLeft, t), a.shadeLeft);
    r.shadeRight = Unit(glm::mix(a.shadeRight, c.shadeRight, t), a.shadeRight);
    r.lean = Unit(glm::mix(a.lean, c.lean, t), a.lean);
    r.uvLeft = glm::mix(a.uvLeft, c.uvLeft, t);
    r.uvRight = glm::mix(a.uvRight, c.uvRight, t);
    return r;
}

// Share of the way from left to right rim: x = 0.4 on a row from -0.8 to 0.8 gives 0.75. It is not
// clamped, so an x beyond the rim continues along the row's line. A row without width gives its
// middle.
float Across(const FaceRow& r, float x) {
    float w = r.right.x - r.left.x;
    return w > 1e-6f ? (x - r.left.x) / w : 0.5f;
}
} // namespace

Outline ConvexHull(Outline p) {
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Sorting puts near-equal points side by side in most outlines, and unique compares just
    // neighbours. With fewer than three points left there is no hull to build.
    p.erase(std::unique(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return glm::length(a - b) < kEps; }), p.end());
    if (p.size() < 3) return p;
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    Outline h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // `lower` protects the finished lower chain: the upper pass may pop its own points but not
    // those. Popping at zero cross product also drops points along a straight edge.
    for (size_t i = p.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The upper chain ends on the point the lower one began with, so the repeat is cut off. The
    // result runs counter-clockwise.
    h.resize(k - 1);
    return h;
}

// Each kept row is higher than the last by more than kEps, which keeps the division in RowAt away
// from zero. Heights are compared at the left rim point.
EndFace::EndFace(const std::vector<FaceRow>& rows) {
    for (const FaceRow& r : rows)
        if (rows_.empty() || r.left.y > rows_.back().left.y + kEps) rows_.push_back(r);
}

FaceRow EndFace::RowAt(float y) const {
    if (y <= rows_.front().left.y) return rows_.front();
    for (size_t i = 1; i < rows_.size(); ++i)
        if (y <= rows_[i].left.y) {
            const FaceRow &a = rows_[i - 1], &c = rows_[i];
            return Mix(a, c, (y - a.left.y) / (c.left.y - a.left.y));
        }
    return rows_.back();
}

Vec3 EndFace::At(Vec2 xy, float lift, Vec3* normal) const {
    FaceRow r = RowAt(xy.y);
    Vec3 p = glm::mix(r.left, r.right, Across(r, xy.x));
    if (normal) *normal = r.lean;
    return p + r.lean * lift;
}

SurfaceMap EndFace::Map() const {
    // The returned map holds a pointer to this face, so it must not outlive it.
    return [this](Vec2 uv, float lift, Vec3* n) { return At(uv, lift, n); };
}

float EndFace::HalfWidth(float y) const { return RowAt(y).right.x; }

Outline EndFace::Fit(const Outline& o, float margin) const {
    Outline kept;
    for (Vec2 p : o) {
        // Needs a face at least two margins tall, or the clamp's bounds cross. The height is
        // settled first because the allowed width depends on it.
        float y = std::clamp(p.y, Bottom() + margin, Top() - margin);
        // Where the face is narrower than the margin, the width becomes 0 and the point moves to
        // the centre line.
        float hw = std::max(0.f, HalfWidth(y) - margin);
        kept.push_back({std::clamp(p.x, -hw, hw), y});
    }
    return ConvexHull(kept);
}

bool EndFace::Span(const Outline& o, float y, float& left, float& right) {
    left = 1e9f, right = -1e9f;
    for (size_t i = 0; i < o.size(); ++i) {
        Vec2 a = o[i], c = o[(i + 1) % o.size()];
        if (std::abs(c.y - a.y) < 1e-7f) {
            // A level edge has no single crossing and would divide by zero, so it counts with both
            // its ends when y lies on it.
            if (std::abs(a.y - y) < 1e-6f) left = std::min({left, a.x, c.x}), right = std::max({right, a.x, c.x});
            continue;
        }
        if (y < std::min(a.y, c.y) - 1e-6f || y > std::max(a.y, c.y) + 1e-6f) continue;
        float x = a.x + (c.x - a.x) * (y - a.y) / (c.y - a.y);
        left = std::min(left, x), right = std::max(right, x);
    }
    return left <= right;
}

void EndFace::Build(MeshBuilder& b, int sub, const std::vector<Opening>& openings) const {
    // Bands between every row and every outline corner: within a band each opening's edges are
    // straight, so the face's cut edge and the recess's wall meet point for point.
    std::vector<float> levels;
    for (const FaceRow& r : rows_) levels.push_back(r.left.y);
    for (const Opening& o : openings)
        for (Vec2 p : o.outline) levels.push_back(std::clamp(p.y, Bottom(), Top()));
    std::sort(levels.begin(), levels.end());
    // Levels closer than kEps merge, so no band is a sliver.
    levels.erase(std::unique(levels.begin(), levels.end(), [](float a, float c) { return c - a < kEps; }), levels.end());

    Vec3 outward = rows_[rows_.size() / 2].lean;
    auto vertex = [&](float x, float y) {
        FaceRow r = RowAt(y);
        float t = Across(r, x);
        Vec3 n = Unit(glm::mix(r.shadeLeft, r.shadeRight, t), r.lean);
        return b.Vertex(glm::mix(r.left, r.right, t), n, glm::mix(r.uvLeft, r.uvRight, t));
    };
    for (size_t l = 0; l + 1 < levels.size(); ++l) {
        float ya = levels[l], yb = levels[l + 1], ym = 0.5f * (ya + yb);
        struct Cut { float la, ra, lb, rb, lm; };
        std::vector<Cut> cuts;
        for (const Opening& o : openings) {
            Cut c;
            float rm;
            // The middle of the band decides whether an opening passes through it; one that merely
            // touches the band's edge with a corner is left out.
            if (!Span(o.outline, ym, c.lm, rm)) continue;
            if (!Span(o.outline, ya, c.la, c.ra) || !Span(o.outline, yb, c.lb, c.rb)) continue;
            cuts.push_back(c);
        }
        std::sort(cuts.begin(), cuts.end(), [](const Cut& p, const Cut& q) { return p.lm < q.lm; });
        FaceRow ra = RowAt(ya), rb = RowAt(yb);
        float xa = ra.left.x, xb = rb.left.x;
        auto piece = [&](float xa1, float xb1) {
            b.Quad(sub, vertex(xa, ya), vertex(xa1, ya), vertex(xb1, yb), vertex(xb, yb), outward);
        };
        // Fills from the left rim to each opening, then resumes at its right side. A row from -0.8
        // to 0.8 with an opening from -0.2 to 0.2 gives two pieces, -0.8 to -0.2 and 0.2 to 0.8.
        // This relies on the left-to-right sort above.
        for (const Cut& c : cuts) {
            piece(c.la, c.lb);
            xa = c.ra, xb = c.rb;
        }
        piece(ra.right.x, rb.right.x);
    }

    SurfaceMap map = Map();
    for (const Opening& o : openings) {
        // The outline with a point wherever it crosses a band edge, so the wall's top follows the
        // face's cut edge exactly.
        Outline edge;
        for (size_t i = 0; i < o.outline.size(); ++i) {
            Vec2 a = o.outline[i], c = o.outline[(i + 1) % o.outline.size()];
            edge.push_back(a);
            if (std::abs(c.y - a.y) < 1e-7f) continue;
            std::vector<float> between;
            for (float y : levels)
                if (y > std::min(a.y, c.y) + kEps && y < std::max(a.y, c.y) - kEps) between.push_back(y);
            // Levels are stored upward, so a falling edge takes them in reverse to keep the
            // outline's direction.
            if (c.y < a.y) std::reverse(between.begin(), between.end());
            for (float y : between) edge.push_back({a.x + (c.x - a.x) * (y - a.y) / (c.y - a.y), y});
        }
        // The walls lean in a little towards the floor, as a pressed recess does.
        Vec2 lo(1e9f), hi(-1e9f);
        for (Vec2 p : o.outline) lo = glm::min(lo, p), hi = glm::max(hi, p);
        float half = 0.5f * std::min(hi.x - lo.x, hi.y - lo.y);
        // Deeper or narrower recesses taper more, within limits. An opening 0.4 by 0.1 with depth
        // 0.03 has half = 0.05 and a floor scaled by 1 - 0.3 × 0.03 / 0.05 = 0.82.
        float floorScale = std::clamp(1.f - 0.3f * o.depth / std::max(half, 1e-3f), 0.8f, 0.98f);
        Inset(b, map, edge, {{1.f, 0.f, floorScale, -o.depth, o.wall}}, o.floor, -o.depth);
    }
}

} // namespace content
