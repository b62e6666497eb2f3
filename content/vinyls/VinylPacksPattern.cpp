// Stars, geometric, waves, halftone and camouflage.
#include "content/vinyls/VinylPacks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {
namespace {
using P = Canvas::Paint;
// Paints one vinyl cell per call: the draw function picks a motif by v.row, and v.col varies its
// count, size or angle, while rows without their own case land in the default branch. Shapes are
// placed in a unit square centred on (0.5, 0.5) and reach the canvas through Draw, Erase or, for
// patterns worked out point by point, DrawField. Random values come from the generator the cell
// points to, so adding, removing or reordering a call to it changes what follows. The woodland and
// digital camouflage rows use v.seed instead.
constexpr float kPi = 3.14159265f;
} // namespace

void DrawStars(Canvas& c, const VinylCell& v) {
    switch (v.row) {
    case 0: { // a single star, points from 4 to 13
        int n = 4 + v.col;
        float inner = 0.16f + 0.08f * v.rng->Float();
        c.Draw(StarShape({0.5f, 0.5f}, 0.46f, inner, n, v.Jit(6.f)));
        // Odd columns hollow the star with a smaller one of the same point count: tips at 0.3
        // against 0.46, valleys at 0.6 of the outer ones.
        if (v.col % 2) c.Erase(StarShape({0.5f, 0.5f}, 0.3f, inner * 0.6f, n, 0.f));
        break;
    }
    case 1: { // a field of stars, more of them along the row
        int n = 6 + 4 * v.col;
        for (int k = 0; k < n; ++k) {
            V2 p(v.rng->Range(0.08f, 0.92f), v.rng->Range(0.08f, 0.92f));
            // The random part of the radius shrinks as the count grows, so crowded fields get
            // smaller stars: its factor is 1 at column 0 with 6 stars and 0.55 at column 9 with
            // 42.
            float r = 0.035f + 0.07f * v.rng->Float() * (1.f - 0.05f * float(v.col));
            c.Draw(StarShape(p, r, r * 0.42f, 5, v.rng->Range(0.f, 72.f)), P::Grey(0.85f + 0.15f * v.rng->Float()));
        }
        break;
    }
    case 2: { // shooting star with tails
        float ang = 10.f + 5.f * float(v.col);
        V2 head(0.75f, 0.65f);
        V2 back = sdf::Rotate({-1, 0}, ang);
        for (int k = 0; k < 3; ++k) {
            // k - 1 runs -1, 0, 1, which puts one tail on the axis and one on either side. The
            // tails start at 0.4 of this offset and end at all of it, so they fan out behind the
            // head.
            V2 off = sdf::Rotate(back, 90.f) * (float(k) - 1.f) * 0.06f;
            // The middle tail is the longest, thickest and brightest: length 0.65, width 0.03,
            // grey 1, against 0.53, 0.024 and 0.85 for the outer two.
            c.Draw(StrokeShape({head + off * 0.4f, head + back * (0.65f - 0.12f * std::abs(float(k) - 1.f)) + off}, 0.03f - 0.006f * std::abs(float(k) - 1.f), 0.002f),
                   P::Grey(1.f - 0.15f * std::abs(float(k) - 1.f)));
        }
        c.Draw(StarShape(head, 0.16f, 0.065f, 5, -ang));
        break;
    }
    default: { // ringed star
        int n = 5 + v.col % 4;
        c.Draw(RingShape({0.5f, 0.5f}, 0.42f, 0.035f));
        // The star's tips reach 0.3. At column 9 this ring's width value is 0.026, so even counted
        // inwards in full from 0.35 it stops at 0.324 and stays clear of them.
        c.Draw(RingShape({0.5f, 0.5f}, 0.35f, 0.008f + 0.002f * float(v.col)), P::Grey(0.7f));
        c.Draw(StarShape({0.5f, 0.5f}, 0.3f, 0.12f + 0.005f * float(v.col), n, 0.f));
        break;
    }
    }
}

void DrawGeometric(Canvas& c, const VinylCell& v) {
    float t = v.T();
    // Returns n corners on a circle, the first at rotDeg. The start point is not repeated at the
    // end: n = 4 at 0 degrees gives corners at 0, 90, 180 and 270.
    auto poly = [](V2 ctr, float r, int n, float rotDeg) {
        std::vector<V2> pts;
        for (int i = 0; i < n; ++i) {
            float a = glm::radians(rotDeg) + 2.f * kPi * float(i) / float(n);
            pts.push_back(ctr + r * V2(std::cos(a), std::sin(a)));
        }
        return pts;
    };
    switch (v.row) {
    case 0: { // a patch of hexes, fading out from the centre
        float r = 0.05f + 0.008f * float(v.col);
        // Hexes with a corner at 90 degrees pack at sqrt(3) * r along a row and 1.5 * r between
        // rows. The 30 degree rotation passed to poly below gives that orientation, so the two
        // must change together.
        float dx = r * 1.7320508f, dy = r * 1.5f;
        // Six steps each way cover the 0.42 circle even at the smallest hex: with r = 0.05 the
        // outermost row is 0.45 from the centre.
        for (int j = -6; j <= 6; ++j)
            for (int i = -6; i <= 6; ++i) {
                // Odd rows shift by half a step to interlock. The test j & 1 also holds for
                // negative odd rows such as -3.
                V2 p(0.5f + dx * (float(i) + (j & 1 ? 0.5f : 0.f)), 0.5f + dy * float(j));
                float d = glm::length(p - V2(0.5f));
                if (d > 0.42f) continue;
                // The fade is in size, not colour. Up to d = 0.042 the first factor is 1, at d =
                // 0.21 it is 0.6, and near the rim it stops at 0.15 so that the last hexes do not
                // vanish.
                float s = std::clamp(1.1f - d / 0.42f, 0.15f, 1.f) * (0.9f + 0.1f * v.rng->Float());
                c.Draw(PolygonShape(poly(p, r * 0.88f * s, 6, 30.f)));
            }
        break;
    }
    case 1: { // triangles tessellated in a band
        int n = 4 + v.col;
        float w = 0.92f / float(n);
        for (int k = 0; k < n * 2; ++k) {
            // Each step is half a base, so the inverted triangles of odd k fall into the notches
            // between the upright ones.
            float x = 0.04f + w * 0.5f * float(k);
            bool up = (k & 1) == 0;
            // The sine keeps the bracket between 0.2 and 1, so the height stays between 0.06 and
            // 0.3 and never collapses or flips a triangle.
            float h = 0.3f * (0.6f + 0.4f * std::sin(float(k) * 0.7f + v.rng->Float()));
            if (up) c.Draw(PolygonShape({{x, 0.5f - h * 0.5f}, {x + w, 0.5f - h * 0.5f}, {x + w * 0.5f, 0.5f + h * 0.5f}}), P::Grey(0.9f + 0.1f * v.rng->Float()));
            else c.Draw(PolygonShape({{x, 0.5f + h * 0.5f}, {x + w, 0.5f + h * 0.5f}, {x + w * 0.5f, 0.5f - h * 0.5f}}), P::Grey(0.75f));
        }
        break;
    }
    case 2: { // concentric rings
        int n = 2 + v.col / 2;
        // Column 0 has two rings and a gap of 0.2, which puts them at radii 0.39 and 0.19 around a
        // centre disc of 0.08.
        float gap = 0.4f / float(n);
        for (int k = 0; k < n; ++k) {
            float r = 0.45f - gap * float(k);
            c.Draw(RingShape({0.5f, 0.5f}, r - gap * 0.3f, gap * (0.18f + 0.12f * t)));
        }
        c.Draw(CircleShape({0.5f, 0.5f}, gap * 0.4f));
        break;
    }
    default: { // a band of polygons with rising side counts
        // All five polygons of a band share one side count; it rises from column to column, 3 to
        // 8, and then starts again. Column 6 is back at triangles, told apart by a thicker outline
        // of 0.014 instead of 0.012.
        int sides = 3 + v.col % 6;
        int n = 5;
        for (int k = 0; k < n; ++k) {
            V2 p(0.12f + 0.19f * float(k), 0.5f + 0.06f * std::sin(float(k) + float(v.col)));
            c.Draw(Outline(PolygonShape(poly(p, 0.085f, sides, 90.f + 10.f * float(k))), 0.012f + 0.002f * float(v.col / 6)));
        }
        break;
    }
    }
}

void DrawWaves(Canvas& c, const VinylCell& v) {
    float t = v.T();
    switch (v.row) {
    case 0: { // sine bands, frequency rising along the row
        float freq = 1.f + 0.5f * float(v.col);
        int bands = 2 + v.col % 3;
        for (int k = 0; k < bands; ++k) {
            // The bands are centred on 0.5 whatever their number: two sit at 0.43 and 0.57, three
            // at 0.36, 0.5 and 0.64. Each has its own phase, so they do not run parallel.
            float y0 = 0.5f + (float(k) - float(bands - 1) * 0.5f) * 0.14f, ph = v.rng->Range(0.f, 6.28f);
            std::vector<V2> pts;
            // Sixty segments stay smooth at the highest frequency: column 9 has 5.5 waves per
            // unit, which leaves about 12 segments for a wave.
            for (int i = 0; i <= 60; ++i) {
                float x = 0.04f + 0.92f * float(i) / 60.f;
                pts.push_back({x, y0 + 0.07f * std::sin(x * freq * 2.f * kPi + ph)});
            }
            c.Draw(StrokeShape(pts, 0.025f, 0.025f));
        }
        break;
    }
    case 1: { // curling crests
        int n = 2 + v.col / 3;
        for (int k = 0; k < n; ++k) {
            float x0 = 0.06f + 0.88f * float(k) / float(n), w = 0.88f / float(n);
            float top = 0.6f + 0.03f * float(v.col);
            std::vector<V2> pts = Bezier({x0, 0.2f}, {x0 + w * 0.2f, 0.55f}, {x0 + w * 0.9f, top}, {x0 + w, 0.55f}, 16);
            auto curl = Bezier({x0 + w, 0.55f}, {x0 + w * 1.05f, 0.42f}, {x0 + w * 0.75f, 0.4f}, {x0 + w * (0.72f + 0.02f * t), 0.5f}, 10);
            // The curl begins at the point where the swell ends, so its first point is dropped to
            // avoid a zero-length segment in the joined stroke.
            pts.insert(pts.end(), curl.begin() + 1, curl.end());
            c.Draw(StrokeShape(pts, 0.045f, 0.006f));
        }
        c.Draw(RoundBoxShape({0.5f, 0.16f}, {0.46f, 0.05f}, 0.02f));
        break;
    }
    case 2: { // ripples spreading from a point
        int n = 3 + v.col / 2;
        // The source cycles through x = 0.2, 0.5 and 0.8 with the column.
        V2 ctr(0.2f + 0.6f * (float(v.col % 3) / 2.f), 0.5f);
        // Ripples thin out as they widen: with n = 3 the radii are 0.08, 0.213 and 0.347 and the
        // widths 0.018, 0.0144 and 0.0108.
        for (int k = 0; k < n; ++k)
            c.Draw(ArcShape(ctr, 0.08f + 0.4f * float(k) / float(n), 0.018f * (1.f - 0.6f * float(k) / float(n)), -70.f, 70.f));
        c.Draw(CircleShape(ctr, 0.04f));
        break;
    }
    default: { // a twisting ribbon: two phase-shifted sines filled between
        float freq = 1.f + 0.25f * float(v.col), amp = 0.12f;
        // The band lies between y = 0.36 and 0.64, inside the 0.25 to 0.75 box passed to
        // DrawField. If amp grows, the box has to grow with it.
        c.DrawField([=](V2 p) {
            float a = 0.5f + amp * std::sin(p.x * freq * 2.f * kPi);
            float b = 0.5f + amp * std::sin(p.x * freq * 2.f * kPi + 2.2f);
            // The sines cross, so min and max sort them at each x. The 0.02 margins keep the
            // ribbon at least 0.04 thick where they meet.
            float lo = std::min(a, b) - 0.02f, hi = std::max(a, b) + 0.02f;
            if (p.x < 0.04f || p.x > 0.96f) return 0.f;
            // Distance to the nearer edge, scaled so that coverage is 0.5 on the edge itself and
            // goes from 0 to 1 over 1/256 of the square.
            float d = std::min(p.y - lo, hi - p.y) * 256.f;
            return std::clamp(d + 0.5f, 0.f, 1.f);
        }, P{}, Box2{{0.f, 0.25f}, {1.f, 0.75f}});
        break;
    }
    }
}

void DrawHalftone(Canvas& c, const VinylCell& v) {
    float t = v.T();
    int grid = 12 + v.col;
    float pitch = 0.92f / float(grid);
    switch (v.row) {
    case 0: { // dots growing along x
        for (int j = 0; j < grid; ++j)
            for (int i = 0; i < grid; ++i) {
                float f = float(i) / float(grid - 1);
                // The largest radius is over half the pitch, so dots on the right merge: at column
                // 0 it is 0.042 against a half pitch of 0.038.
                float r = pitch * 0.55f * f;
                // The first dot in each line has f = 0 and so no radius; it and other specks are
                // skipped.
                if (r < 0.002f) continue;
                c.Draw(CircleShape({0.04f + pitch * (float(i) + 0.5f), 0.04f + pitch * (float(j) + 0.5f)}, r));
            }
        break;
    }
    case 1: { // line screen: bars thickening towards the middle
        float ang = 15.f * float(v.col % 4);
        for (int k = 0; k < grid; ++k) {
            float y = 0.04f + pitch * (float(k) + 0.5f);
            float w = pitch * 0.5f * (1.f - std::abs(y - 0.5f) * 1.2f);
            if (w <= 0.002f) continue;
            c.Draw(RoundBoxShape({0.5f, y}, {0.44f, w}, 0.f, ang));
        }
        // Erases all but a disc of radius 0.47: the box is wider than the canvas square and the
        // circle is taken out of it. It must follow the bars, because it trims what they have
        // drawn.
        c.Erase(Subtract(RoundBoxShape({0.5f, 0.5f}, {0.6f, 0.6f}, 0.f), CircleShape({0.5f, 0.5f}, 0.47f)));
        break;
    }
    default: { // dot shapes: a disc or star filled with dots sized by distance
        bool star = v.row == 3;
        for (int j = 0; j < grid; ++j)
            for (int i = 0; i < grid; ++i) {
                V2 p(0.04f + pitch * (float(i) + 0.5f), 0.04f + pitch * (float(j) + 0.5f));
                // Signed distance to the outline, negative inside, for the star in row 3 and the
                // disc otherwise.
                float d = star ? sdf::Star(p, V2(0.5f), 0.46f, 0.2f, 5, 0.f) : glm::length(p - V2(0.5f)) - 0.44f;
                // Dots keep a quarter of their size on the outline and grow inwards. With t = 0
                // they reach zero 0.025 outside it and full size 0.075 inside.
                float f = std::clamp(-d / (0.1f + 0.06f * t) + 0.25f, 0.f, 1.f);
                float r = pitch * 0.55f * f;
                if (r < 0.002f) continue;
                c.Draw(star ? StarShape(p, r * 1.2f, r * 0.5f, 4, 45.f) : CircleShape(p, r));
            }
        break;
    }
    }
}

void DrawCamouflage(Canvas& c, const VinylCell& v) {
    float t = v.T();
    uint64_t seed = v.seed;
    // Camouflage sits in a rounded patch so the tint reads as paint and the edge stays soft.
    auto patch = [](V2 p) { return sdf::RoundBox(p, V2(0.5f), V2(0.47f), 0.06f); };
    // Only the two noise rows test against the patch; the tiger and splinter rows place their
    // shapes directly.
    switch (v.row) {
    case 0: { // woodland: two thresholded noise layers in greys
        float scale = 3.f + 0.5f * float(v.col);
        for (int layer = 0; layer < 2; ++layer) {
            float thr = layer == 0 ? 0.5f : 0.56f;
            c.DrawField([=](V2 p) {
                if (patch(p) > 0) return 0.f;
                float n = Fbm(p * scale, seed + uint64_t(layer) * 77, 4);
                // The factor 60 makes the blob edge a narrow ramp: 0.5 at the threshold, going
                // from 0 to 1 over a noise change of 1/60.
                return (n - thr) * 60.f + 0.5f;
            }, P::Grey(layer == 0 ? 1.f : 0.55f));
        }
        break;
    }
    case 1: { // digital: noise read on a coarse grid
        float cell = 0.03f + 0.004f * float(v.col);
        // The noise is read once per cell, not once per sample.
        int cells = int(std::ceil(1.f / cell)) + 2;
        // One table serves both layers and the lambda below holds it by reference, so DrawField
        // has to be done with the lambda before the next layer refills the table.
        std::vector<float> grid(size_t(cells * cells));
        for (int layer = 0; layer < 2; ++layer) {
            // Scaling the index by cell * 4 samples the noise at four times the canvas position,
            // so the blobs keep their size when the cells grow.
            for (int iy = 0; iy < cells; ++iy)
                for (int ix = 0; ix < cells; ++ix)
                    grid[size_t(iy * cells + ix)] = Fbm(V2(float(ix), float(iy)) * cell * 4.f, seed + uint64_t(layer) * 13, 3);
            c.DrawField([&, layer](V2 p) {
                if (patch(p) > 0) return 0.f;
                V2 q = glm::floor(p / cell);
                // Clamping keeps samples on or past the border inside the table. With cells of
                // 0.03, x = 0.5 reads column 16 of 36.
                int ix = std::clamp(int(q.x), 0, cells - 1), iy = std::clamp(int(q.y), 0, cells - 1);
                float n = grid[size_t(iy * cells + ix)];
                return n > (layer == 0 ? 0.5f : 0.58f) ? 1.f : 0.f;
            }, P::Grey(layer == 0 ? 1.f : 0.6f), Box2{}, 2);
        }
        break;
    }
    case 2: { // tiger: warped tapering stripes
        int n = 4 + v.col / 2;
        for (int k = 0; k < n; ++k) {
            float x = 0.08f + 0.84f * (float(k) + 0.5f) / float(n);
            float len = 0.3f + 0.25f * v.rng->Float();
            // Odd stripes hang from the top edge and even ones rise from the bottom, so they
            // interleave.
            bool top = k & 1;
            V2 a(x + v.Jit(0.03f), top ? 0.96f : 0.04f), b(x + 0.08f + v.Jit(0.05f), top ? 0.96f - len : 0.04f + len);
            // The inner control points are pushed 0.05 right and then 0.05 left, which bends the
            // stripe into an S. The seed differs per stripe so that the warps differ too.
            c.Draw(Warp(StrokeShape(Bezier(a, glm::mix(a, b, 0.3f) + V2(0.05f, 0), glm::mix(a, b, 0.7f) - V2(0.05f, 0), b, 14),
                                    0.04f + 0.01f * t, 0.003f),
                        seed + uint64_t(k), 8.f, 0.02f));
        }
        break;
    }
    default: { // splinter: sharp polygon shards in two greys
        int n = 6 + v.col;
        for (int k = 0; k < n; ++k) {
            V2 ctr(v.rng->Range(0.12f, 0.88f), v.rng->Range(0.12f, 0.88f));
            float ang = v.rng->Range(0.f, 180.f), len = v.rng->Range(0.12f, 0.28f), wid = v.rng->Range(0.03f, 0.07f);
            V2 d = sdf::Rotate({1, 0}, ang), s = sdf::Rotate({0, 1}, ang);
            // A lopsided kite: with len 0.2 and wid 0.05 its corners lie 0.2 back, 0.05 to one
            // side, 0.16 forward and 0.03 to the other side.
            c.Draw(PolygonShape({ctr - d * len, ctr + s * wid, ctr + d * len * 0.8f, ctr - s * wid * 0.6f}),
                   P::Grey((k & 1) ? 1.f : 0.6f));
        }
        break;
    }
    }
}

} // namespace content
