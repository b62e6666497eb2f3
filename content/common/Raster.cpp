/*
 * Draws anti-aliased shapes from signed distance functions. Builders wrap a formula in a Shape
 * together with its bounds, combinators nest such closures and work out new bounds, and
 * Canvas::Each turns distances into pixel coverage for Draw and Erase. Each and the unions skip
 * work on the strength of box, lipschitz and boxBound, so a wrong bound shows up as missing or
 * wrongly filled pixels. Colour stays premultiplied in four float planes until ToImage divides it
 * by alpha.
 */
#include "content/common/Raster.h"

#include "content/common/Rng.h"

#include <algorithm>
#include <cmath>

namespace content {

Box2 Box2::Of(const std::vector<V2>& pts, float pad) {
    // The corners start inside out, so the first point replaces both.
    Box2 b{V2(1e9f), V2(-1e9f)};
    for (V2 p : pts) {
        b.lo = glm::min(b.lo, p);
        b.hi = glm::max(b.hi, p);
    }
    return b.Grow(pad);
}

namespace sdf {
V2 Rotate(V2 p, float angleDeg) {
    float a = glm::radians(angleDeg), c = std::cos(a), s = std::sin(a);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}
float Circle(V2 p, V2 c, float r) { return glm::length(p - c) - r; }
float Segment(V2 p, V2 a, V2 b) {
    V2 pa = p - a, ba = b - a;
    float l2 = glm::dot(ba, ba);
    // A segment of zero length keeps h at 0 and measures to point a instead of dividing by zero.
    float h = l2 > 0 ? std::clamp(glm::dot(pa, ba) / l2, 0.f, 1.f) : 0.f;
    return glm::length(pa - ba * h);
}
float Capsule(V2 p, V2 a, V2 b, float r) { return Segment(p, a, b) - r; }
float RoundBox(V2 p, V2 c, V2 half, float radius, float angleDeg) {
    // Turning the point back by the angle lets the box be measured axis-aligned. The rounding lies
    // within half: with half.x 0.2 and radius 0.05, a point 0.3 along x gives 0.15 - 0.05 = 0.1.
    V2 q = Rotate(p - c, -angleDeg);
    V2 d = glm::abs(q) - half + V2(radius);
    return glm::length(glm::max(d, V2(0.f))) + std::min(std::max(d.x, d.y), 0.f) - radius;
}
float Polygon(V2 p, const std::vector<V2>& v) {
    // Needs at least one point. d holds the squared distance to the nearest edge, so one square
    // root at the end is enough.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        V2 e = v[j] - v[i], w = p - v[i];
        float l2 = glm::dot(e, e);
        V2 b = w - e * (l2 > 0 ? std::clamp(glm::dot(w, e) / l2, 0.f, 1.f) : 0.f);
        d = std::min(d, glm::dot(b, b));
        // Even-odd test: the sign flips for each edge that spans p's height with p on the counted
        // side. One comparison includes equality and the other does not, so a vertex shared by two
        // edges is not counted twice.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
float Ring(V2 p, V2 c, float r, float halfWidth) { return std::abs(glm::length(p - c) - r) - halfWidth; }
float Star(V2 p, V2 c, float rOuter, float rInner, int n, float angleDeg) {
    // Distance to the star polygon, built on the fly (n is small).
    std::vector<V2> pts;
    pts.reserve(size_t(n) * 2);
    for (int i = 0; i < 2 * n; ++i) {
        // Corners alternate between outer and inner radius, 180/n degrees apart. With n = 5 that
        // is ten corners 36 degrees apart, the first pointing straight up at angle 0.
        float a = glm::radians(angleDeg + 90.f + 180.f * float(i) / float(n));
        float r = (i & 1) ? rInner : rOuter;
        pts.push_back(c + V2(std::cos(a), std::sin(a)) * r);
    }
    return Polygon(p, pts);
}
float SmoothMin(float a, float b, float k) {
    // h reaches 1 once b is at least a + k, the same limit at which SmoothUnion skips b. In
    // between the result dips below both, deepest at a = b: with both 0.1 and k 0.04 it is 0.09. k
    // divides, so it must be above zero.
    float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.f, 1.f);
    // Beyond the blend the plain minimum, exactly, so a union may skip the far side.
    if (h >= 1.f) return a;
    if (h <= 0.f) return b;
    return b + (a - b) * h - k * h * (1.f - h);
}
} // namespace sdf

namespace {
// Distance to the box, or a negative number inside it.
float BoxGap(V2 p, const Box2& b) {
    // Each component is how far p lies beyond the nearer side on that axis, negative between the
    // sides.
    V2 e = glm::max(b.lo - p, p - b.hi);
    if (e.x <= 0.f && e.y <= 0.f) return -1.f;
    return glm::length(glm::max(e, V2(0.f)));
}
// For shapes whose box truly encloses them. The flag lets a union skip the shape, so a box that is
// too small would cut pieces off.
Shape Bounded(Sdf f, Box2 box) {
    Shape s{std::move(f), box};
    s.boxBound = true;
    return s;
}
} // namespace

Shape CircleShape(V2 c, float r) {
    return Bounded([=](V2 p) { return sdf::Circle(p, c, r); }, Box2{c - V2(r), c + V2(r)});
}
Shape RoundBoxShape(V2 c, V2 half, float radius, float angleDeg) {
    // Half the diagonal reaches the corners at any angle, so the box need not follow the rotation.
    // A half size of 0.3 by 0.4 gives 0.5 each way.
    float ext = glm::length(half);
    return Bounded([=](V2 p) { return sdf::RoundBox(p, c, half, radius, angleDeg); }, Box2{c - V2(ext), c + V2(ext)});
}
Shape CapsuleShape(V2 a, V2 b, float r) {
    return Bounded([=](V2 p) { return sdf::Capsule(p, a, b, r); }, Box2{glm::min(a, b) - V2(r), glm::max(a, b) + V2(r)});
}
Shape PolygonShape(std::vector<V2> pts) {
    // The box has to be taken before the points are moved into the closure.
    Box2 b = Box2::Of(pts);
    return Bounded([pts = std::move(pts)](V2 p) { return sdf::Polygon(p, pts); }, b);
}
Shape RingShape(V2 c, float r, float hw) {
    return Bounded([=](V2 p) { return sdf::Ring(p, c, r, hw); }, Box2{c - V2(r + hw), c + V2(r + hw)});
}
Shape ArcShape(V2 c, float r, float hw, float fromDeg, float toDeg) {
    float mid = glm::radians(0.5f * (fromDeg + toDeg));
    float half = glm::radians(0.5f * std::abs(toDeg - fromDeg));
    V2 a0 = c + r * V2(std::cos(glm::radians(fromDeg)), std::sin(glm::radians(fromDeg)));
    V2 a1 = c + r * V2(std::cos(glm::radians(toDeg)), std::sin(glm::radians(toDeg)));
    return Bounded([=](V2 p) {
                V2 q = p - c;
                float ang = std::atan2(q.y, q.x) - mid;
                // Brings the angle from the arc's middle into half a turn either way, so arcs may
                // cross 180 degrees. From 170 to 190 the middle is 180, and a point at -175 comes
                // out as 5, within the half sweep of 10.
                ang = std::remainder(ang, 6.2831853f);
                if (std::abs(ang) <= half) return std::abs(glm::length(q) - r) - hw;
                // Beyond the sweep the nearer end point counts, which gives the arc round caps.
                return std::min(glm::length(p - a0), glm::length(p - a1)) - hw;
            },
            Box2{c - V2(r + hw), c + V2(r + hw)});
}
Shape StarShape(V2 c, float ro, float ri, int n, float angleDeg) {
    return Bounded([=](V2 p) { return sdf::Star(p, c, ro, ri, n, angleDeg); }, Box2{c - V2(ro), c + V2(ro)});
}
Shape StrokeShape(std::vector<V2> pts, float r0, float r1) {
    Box2 b = Box2::Of(pts, std::max(r0, r1));
    bool tapered = std::abs(r0 - r1) > 1e-6f;
    Shape s;
    s.box = b;
    s.inexact = tapered;
    s.boxBound = true; // the stroke lies within its points' box grown by the larger radius
    // The radius changes by |r1 - r0| / (n - 1) along each segment, so the distance changes at
    // most that much faster than the distance to the segment itself.
    if (tapered && pts.size() > 1) {
        // For example, three points 0.1 apart with radii 0.02 to 0.01 give a step of 0.005 and a
        // bound of 1.05.
        float step = std::abs(r1 - r0) / float(pts.size() - 1);
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            float len = glm::length(pts[i + 1] - pts[i]);
            if (len > 0.f) s.lipschitz = std::max(s.lipschitz, 1.f + step / len);
        }
    }
    s.sdf = [pts = std::move(pts), r0, r1](V2 p) {
        float best = 1e9f;
        size_t n = pts.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            V2 a = pts[i], e = pts[i + 1] - a, w = p - a;
            float l2 = glm::dot(e, e);
            float h = l2 > 0 ? std::clamp(glm::dot(w, e) / l2, 0.f, 1.f) : 0.f;
            // Every segment gets an equal share of the taper, whatever its length: halfway along
            // the second of four, t is 1.5 / 4 = 0.375. A single point has no segment, so best
            // stays at 1e9 and nothing is drawn.
            float t = (float(i) + h) / float(n - 1);
            float r = r0 + (r1 - r0) * t;
            best = std::min(best, glm::length(w - e * h) - r);
        }
        return best;
    };
    return s;
}
std::vector<V2> Bezier(V2 a, V2 b, V2 c, V2 d, int segments) {
    std::vector<V2> out;
    out.reserve(size_t(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        // Gives segments + 1 points, both end points included. segments must be at least 1, as it
        // divides.
        float t = float(i) / float(segments), u = 1 - t;
        out.push_back(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d);
    }
    return out;
}
Shape Union(Shape a, Shape b) {
    Box2 box = a.box.Union(b.box);
    bool inexact = a.inexact || b.inexact;
    float lip = std::max(a.lipschitz, b.lipschitz);
    bool bound = a.boxBound && b.boxBound;
    Box2 bBox = b.box;
    bool skip = b.boxBound;
    return {[a = std::move(a.sdf), b = std::move(b.sdf), bBox, skip](V2 p) {
                float da = a(p);
                if (skip) {
                    // Outside its box b is at least gap away, so once gap reaches da the minimum
                    // is da. Only b can be skipped; a is evaluated at every point.
                    float gap = BoxGap(p, bBox);
                    if (gap >= 0.f && gap >= da) return da;
                }
                return std::min(da, b(p));
            },
            box, inexact, lip, bound};
}
Shape SmoothUnion(Shape a, Shape b, float k) {
    // The blend lowers the distance by at most k / 4, so growing the box by k is ample.
    Box2 box = a.box.Union(b.box).Grow(k);
    // The blend's gradient is a convex mix of the two gradients.
    float lip = std::max(a.lipschitz, b.lipschitz);
    bool bound = a.boxBound && b.boxBound;
    Box2 bBox = b.box;
    bool skip = b.boxBound;
    return {[a = std::move(a.sdf), b = std::move(b.sdf), k, bBox, skip](V2 p) {
                float da = a(p);
                // b at least da + k: outside the blend, the result is da.
                if (skip) {
                    float gap = BoxGap(p, bBox);
                    if (gap >= 0.f && gap >= da + k) return da;
                }
                return sdf::SmoothMin(da, b(p), k);
            },
            box, true, lip, bound};
}
Shape Subtract(Shape a, Shape b) {
    // Cutting adds nothing outside a, so a's box and its bound still hold.
    Box2 box = a.box;
    bool inexact = a.inexact || b.inexact;
    float lip = std::max(a.lipschitz, b.lipschitz);
    return {[a = std::move(a.sdf), b = std::move(b.sdf)](V2 p) { return std::max(a(p), -b(p)); }, box, inexact, lip,
            a.boxBound};
}
Shape Intersect(Shape a, Shape b) {
    Box2 box{glm::max(a.box.lo, b.box.lo), glm::min(a.box.hi, b.box.hi)};
    bool inexact = a.inexact || b.inexact;
    float lip = std::max(a.lipschitz, b.lipschitz);
    // boxBound stays false because the overlap's corner can be farther than either distance. If a
    // ends at x = 0 and b at y = 0, the point (3, 4) is 5 from the corner, but the result may be
    // only 4.
    return {[a = std::move(a.sdf), b = std::move(b.sdf)](V2 p) { return std::max(a(p), b(p)); }, box, inexact, lip};
}
Shape Outline(Shape s, float hw) {
    // The band lies on both sides of the old edge and so reaches hw beyond it.
    Box2 box = s.box.Grow(hw);
    return {[f = std::move(s.sdf), hw](V2 p) { return std::abs(f(p)) - hw; }, box, s.inexact, s.lipschitz,
            s.boxBound};
}
Shape MirrorX(Shape s, float ax) {
    Box2 box = s.box;
    // Points left of the axis are folded to the right, so only the shape's right part shows, on
    // both sides. With the axis at 0.5, a box from 0.6 to 0.9 widens to 0.1 to 0.9.
    box.lo.x = std::min(box.lo.x, 2 * ax - box.hi.x);
    box.hi.x = std::max(box.hi.x, 2 * ax - s.box.lo.x);
    return {[f = std::move(s.sdf), ax](V2 p) { return f(V2(ax + std::abs(p.x - ax), p.y)); }, box, s.inexact,
            s.lipschitz, s.boxBound};
}
Shape Warp(Shape s, uint64_t seed, float freq, float amount) {
    Box2 box = s.box.Grow(amount);
    // Value noise changes by at most 1.5 per unit along each axis (the smoothstep's steepest
    // slope), so the warp's Jacobian stays within 1 + 2 · amount · freq · 3.
    float lip = s.lipschitz * (1.f + 2.f * amount * freq * 3.f);
    return {[f = std::move(s.sdf), seed, freq, amount](V2 p) {
                // The offset and changed seed give y a noise of its own. Centred noise lies within
                // half a unit of zero, so doubling it caps the shift at amount.
                V2 w(ValueNoise(p * freq, seed) - 0.5f, ValueNoise(p * freq + V2(17.3f, 9.1f), seed ^ 0x9E37u) - 0.5f);
                return f(p + 2.f * amount * w);
            },
            box, true, lip, s.boxBound}; // the warp moves points at most `amount` along each axis
}

namespace {
float Hash2(int x, int y, uint64_t seed) {
    // The casts through uint32_t make negative cells wrap in a defined way. The top 24 bits fit a
    // float exactly, which keeps the result below 1.
    uint64_t h = SplitMix64(seed ^ (uint64_t(uint32_t(x)) * 0x9E3779B1ull) ^ (uint64_t(uint32_t(y)) << 32));
    return float(h >> 40) * (1.0f / 16777216.0f);
}
} // namespace

float ValueNoise(V2 p, uint64_t seed) {
    // floor, not truncation, keeps cells even across zero: -0.3 falls in cell -1 with fraction
    // 0.7.
    float fx = std::floor(p.x), fy = std::floor(p.y);
    int ix = int(fx), iy = int(fy);
    float tx = p.x - fx, ty = p.y - fy;
    // The smoothstep is flat at both ends, so neighbouring cells meet without a crease.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = Hash2(ix, iy, seed), b = Hash2(ix + 1, iy, seed);
    float c = Hash2(ix, iy + 1, seed), d = Hash2(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fbm(V2 p, uint64_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * ValueNoise(p, seed + uint64_t(i) * 101);
        norm += amp;
        p = p * 2.03f + V2(5.2f, 1.3f);
        amp *= 0.5f;
    }
    // Dividing by the summed weights, 0.875 for three octaves, keeps the result in [0, 1]. At
    // least one octave is needed.
    return sum / norm;
}

// The other planes are copied from r_, so r_ must stay declared before them. All zero means fully
// transparent.
Canvas::Canvas(int size)
    : size_(size), r_(size_t(size) * size_t(size), 0.f), g_(r_), b_(r_), a_(r_) {}

// Calls f(index, coverage) at most once for each pixel, and only where coverage is above zero.
// Blocks change the visiting order, so f must not depend on it.
template <class F>
void Canvas::Each(const Shape& s, F&& f) {
    float n = float(size_);
    // The extra pixel on each side leaves room for the soft edge, which reaches past the outline.
    int x0 = std::max(0, int(std::floor(s.box.lo.x * n)) - 1), x1 = std::min(size_ - 1, int(std::ceil(s.box.hi.x * n)) + 1);
    int y0 = std::max(0, int(std::floor(s.box.lo.y * n)) - 1), y1 = std::min(size_ - 1, int(std::ceil(s.box.hi.y * n)) + 1);
    float px = 1.f / n;
    float lip = std::max(s.lipschitz, 1.f);
    // The finite-difference gradient of an inexact distance is at most sqrt(2) · lip, so past
    // these raw distances the gradient cannot change the outcome and is not worked out.
    float sureOut = std::min(3.f, 0.5f * 1.4142136f * lip), sureIn = -0.5f * 1.4142136f * lip;
    auto pixel = [&](int x, int y) {
        V2 p((float(x) + 0.5f) * px, (float(y) + 0.5f) * px);
        float d = s.sdf(p);
        float dpx = d * n;
        if (s.inexact) {
            if (dpx > 3.f) return;
            if (dpx >= sureOut + 1e-3f) return;
            if (dpx <= sureIn - 1e-3f) {
                f(size_t(y) * size_t(size_) + size_t(x), 1.f);
                return;
            }
            // Slope across one pixel. Where the distance grows twice as fast as it should, a raw
            // 0.4 becomes 0.2 pixels and coverage 0.3 instead of 0.1.
            float gx = (s.sdf(p + V2(px * 0.5f, 0)) - s.sdf(p - V2(px * 0.5f, 0))) * n;
            float gy = (s.sdf(p + V2(0, px * 0.5f)) - s.sdf(p - V2(0, px * 0.5f))) * n;
            float g = std::sqrt(gx * gx + gy * gy);
            if (g > 1e-4f) dpx /= g;
        }
        // The edge itself gives one half, and coverage runs from 1 to 0 over one pixel.
        float cov = std::clamp(0.5f - dpx, 0.f, 1.f);
        if (cov > 0.f) f(size_t(y) * size_t(size_) + size_t(x), cov);
    };
    if (!blocks_) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) pixel(x, y);
        return;
    }
    // Blocks of pixels settled from the distance at their centre: with the distance changing
    // at most `lip` per pixel, a centre far enough outside means no pixel of the block is
    // touched, far enough inside means every pixel is fully covered. The thresholds are those
    // of the per-pixel rule above plus half a pixel to spare, so the picture is the same.
    float none = (s.inexact ? 3.f : 0.5f) + 0.5f;
    // Inexact shapes divide by a finite-difference gradient, which can reach sqrt(2) · lip.
    float full = (s.inexact ? 0.5f * 1.4142136f * lip : 0.5f) + 0.5f;
    auto block = [&](auto&& self, int bx0, int by0, int bx1, int by1) -> void {
        int w = bx1 - bx0 + 1, h = by1 - by0 + 1;
        if (w * h <= 16) {
            for (int y = by0; y <= by1; ++y)
                for (int x = bx0; x <= bx1; ++x) pixel(x, y);
            return;
        }
        V2 c((0.5f * float(bx0 + bx1) + 0.5f) * px, (0.5f * float(by0 + by1) + 0.5f) * px);
        // The most the distance can differ between the centre and any pixel centre of the block.
        // For 16 by 16 pixels and lip 1 it is about 10.6, so an exact shape is skipped from about
        // 11.6 pixels away.
        float reach = lip * 0.5f * std::sqrt(float((w - 1) * (w - 1) + (h - 1) * (h - 1)));
        float d = s.sdf(c) * n;
        if (d - reach >= none) return;
        if (d + reach <= -full) {
            for (int y = by0; y <= by1; ++y)
                for (int x = bx0; x <= bx1; ++x) f(size_t(y) * size_t(size_) + size_t(x), 1.f);
            return;
        }
        // The halves share no pixel; an overlap would blend the paint there twice. A width of 5
        // splits into 3 and 2.
        int mx = bx0 + (w - 1) / 2, my = by0 + (h - 1) / 2;
        if (w > 1 && h > 1) {
            self(self, bx0, by0, mx, my);
            self(self, mx + 1, by0, bx1, my);
            self(self, bx0, my + 1, mx, by1);
            self(self, mx + 1, my + 1, bx1, by1);
        } else if (w > 1) {
            self(self, bx0, by0, mx, by1);
            self(self, mx + 1, by0, bx1, by1);
        } else {
            self(self, bx0, by0, bx1, my);
            self(self, bx0, my + 1, bx1, by1);
        }
    };
    constexpr int kTile = 16;
    for (int ty = y0; ty <= y1; ty += kTile)
        for (int tx = x0; tx <= x1; tx += kTile)
            block(block, tx, ty, std::min(tx + kTile - 1, x1), std::min(ty + kTile - 1, y1));
}

void Canvas::Draw(const Shape& s, Paint pt) {
    Each(s, [&](size_t i, float cov) {
        // Paint colours are straight and get multiplied by alpha here, then laid over what is
        // there. White at half alpha over opaque black leaves 0.5 grey, still opaque.
        float a = cov * pt.a, k = 1.f - a;
        r_[i] = pt.r * a + r_[i] * k;
        g_[i] = pt.g * a + g_[i] * k;
        b_[i] = pt.b * a + b_[i] * k;
        a_[i] = a + a_[i] * k;
    });
}

void Canvas::Erase(const Shape& s, float amount) {
    Each(s, [&](size_t i, float cov) {
        // Scaling all four planes alike lowers the alpha but keeps the colour that ToImage
        // recovers.
        float k = 1.f - cov * amount;
        r_[i] *= k;
        g_[i] *= k;
        b_[i] *= k;
        a_[i] *= k;
    });
}

void Canvas::DrawField(const std::function<float(V2)>& coverage, Paint pt, Box2 box, int samples) {
    Shape s;
    s.box = box;
    float n = float(size_);
    int x0 = std::max(0, int(box.lo.x * n)), x1 = std::min(size_ - 1, int(std::ceil(box.hi.x * n)));
    int y0 = std::max(0, int(box.lo.y * n)), y1 = std::min(size_ - 1, int(std::ceil(box.hi.y * n)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float cov = 0;
            // Averages a grid of points centred in equal cells: two samples sit at 0.25 and 0.75
            // of the pixel. samples must be at least 1.
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx)
                    cov += std::clamp(coverage(V2((float(x) + (float(sx) + 0.5f) / float(samples)) / n,
                                                  (float(y) + (float(sy) + 0.5f) / float(samples)) / n)), 0.f, 1.f);
            cov /= float(samples * samples);
            if (cov <= 0) continue;
            size_t i = size_t(y) * size_t(size_) + size_t(x);
            float a = cov * pt.a, k = 1.f - a;
            r_[i] = pt.r * a + r_[i] * k;
            g_[i] = pt.g * a + g_[i] * k;
            b_[i] = pt.b * a + b_[i] * k;
            a_[i] = a + a_[i] * k;
        }
}

Image Canvas::ToImage() const {
    Image img(size_, size_);
    auto q = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    for (size_t i = 0; i < a_.size(); ++i) {
        float a = a_[i];
        Rgba8& p = img.Pixels()[i];
        // Testing the rounded alpha also keeps zero and tiny values out of the division.
        if (q(a) > 0) {
            p = {q(r_[i] / a), q(g_[i] / a), q(b_[i] / a), q(a)};
        } else {
            p = {255, 255, 255, 0};
        }
    }
    return img;
}

float Canvas::Coverage() const {
    // Summed in double, as a float total would lose small alphas on a large canvas.
    double s = 0;
    for (float a : a_) s += a;
    return float(s / double(a_.size()));
}

} // namespace content
