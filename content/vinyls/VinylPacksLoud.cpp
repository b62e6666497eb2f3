// Splatter, lightning, letters, chevrons and the premium art pack.
#include "content/vinyls/StrokeFont.h"
#include "content/vinyls/VinylPacks.h"

#include <cmath>

namespace content {
namespace {
using P = Canvas::Paint;
constexpr float kPi = 3.14159265f;

// A random zig-zag bolt from a to b with `kinks` corners.
std::vector<V2> BoltPath(V2 a, V2 b, int kinks, float jag, Pcg32& rng) {
    std::vector<V2> pts{a};
    // n is the unit normal of the line. a and b must differ, since normalizing a zero vector
    // divides by zero.
    V2 d = b - a, n = glm::normalize(V2(-d.y, d.x));
    for (int k = 1; k <= kinks; ++k) {
        // Dividing by kinks + 1 keeps the corners off both ends: 3 kinks fall at 0.25, 0.5 and
        // 0.75, and the path has kinks + 2 points.
        float t = float(k) / float(kinks + 1);
        float side = (k & 1) ? 1.f : -1.f;
        // Corners alternate sides and stand at least half of `jag` off the line, so none flattens
        // out.
        pts.push_back(a + d * t + n * side * jag * rng.Range(0.5f, 1.f));
    }
    pts.push_back(b);
    return pts;
}
} // namespace

void DrawSplatter(Canvas& c, const VinylCell& v) {
    float t = v.T();
    switch (v.row) {
    case 0: { // splat: a blob with lobes and flung droplets
        V2 ctr(0.5f + v.Jit(0.05f), 0.5f + v.Jit(0.05f));
        Shape s = CircleShape(ctr, 0.14f + 0.04f * t);
        int lobes = 5 + v.col;
        for (int k = 0; k < lobes; ++k) {
            float a = 360.f * float(k) / float(lobes) + v.Jit(15.f);
            V2 d = sdf::Rotate({1, 0}, a);
            // Measured from the centre, so a lobe ends at 0.18 or further, at or beyond the edge
            // of the disc, whose radius is at most 0.18.
            float reach = 0.18f + 0.14f * v.rng->Float();
            s = SmoothUnion(std::move(s), CapsuleShape(ctr, ctr + d * reach, 0.02f + 0.02f * v.rng->Float()), 0.05f);
            // The droplet sits 0.05 to 0.11 past the lobe's end. A plain union keeps it a round
            // drop, where a smooth one could pull a neck between the two.
            s = Union(std::move(s), CircleShape(ctr + d * (reach + 0.05f + 0.06f * v.rng->Float()), 0.008f + 0.018f * v.rng->Float()));
        }
        c.Draw(Warp(std::move(s), v.seed, 9.f, 0.012f));
        break;
    }
    case 1: { // drips running down from a top band
        int n = 4 + v.col;
        Shape s = RoundBoxShape({0.5f, 0.86f}, {0.46f, 0.06f}, 0.03f);
        for (int k = 0; k < n; ++k) {
            // One drip in the middle of each of n equal slots, nudged by at most 0.02.
            float x = 0.07f + 0.86f * (float(k) + 0.5f) / float(n) + v.Jit(0.02f);
            float len = 0.2f + 0.5f * v.rng->Float(), r = 0.012f + 0.02f * v.rng->Float();
            // The drip starts at y 0.84, inside the band, so the blend rounds the corner where it
            // leaves. The longest ends at 0.14, and its bead stays above the bottom edge.
            s = SmoothUnion(std::move(s), CapsuleShape({x, 0.84f}, {x, 0.84f - len}, r), 0.03f);
            s = Union(std::move(s), CircleShape({x, 0.84f - len - r * 0.3f}, r * 1.5f));
        }
        c.Draw(Warp(std::move(s), v.seed, 6.f, 0.006f));
        break;
    }
    case 2: { // spray: a dense cone of dots thinning outwards
        int dots = 120 + 40 * v.col;
        V2 ctr(0.3f, 0.5f);
        for (int k = 0; k < dots; ++k) {
            // A power of 0.5 would spread the dots evenly over the area; 0.8 pulls them in towards
            // the source. For a draw of 0.5 the radius is about 0.316 instead of 0.389.
            float r = std::pow(v.rng->Float(), 0.8f) * 0.55f;
            // Radians either side of the x axis: the cone opens from 0.6 in column 0 to 1.05 in
            // column 9.
            float a = v.Jit(0.6f + 0.05f * float(v.col));
            V2 p = ctr + r * V2(std::cos(a), std::sin(a)) * V2(1.2f, 1.f);
            // The largest possible dot shrinks from a radius of 0.016 at the source to 0.004 at
            // the rim.
            c.Draw(CircleShape(p, 0.004f + 0.012f * (1.f - r / 0.55f) * v.rng->Float()));
        }
        c.Draw(CircleShape(ctr, 0.06f));
        break;
    }
    default: { // mud: fbm clumps along the bottom, thrown up and back
        float level = 0.6f + 0.012f * float(v.col);
        uint64_t seed = v.seed;
        c.DrawField([=](V2 p) {
            // Rises from 0 at y 0.05 to 1 at y 0.8 on the left side but already at 0.6 on the
            // right, so the mud reaches higher at the left.
            float fall = std::clamp((p.y - 0.05f) / (0.75f - 0.2f * p.x), 0.f, 1.f);
            float n = Fbm(p * V2(6.f, 5.f), seed, 4) + 0.55f * fall;
            // The value is 0.5 exactly where n equals `level` and changes by 1 over 0.025 of n,
            // which gives a narrow soft edge. As `fall` raises n, higher points need lower noise
            // to be covered, and a larger `level` covers more.
            return (level - n) * 40.f + 0.5f;
        }, P::Grey(0.92f), Box2{{0.f, 0.f}, {1.f, 0.9f}});
        break;
    }
    }
}

void DrawLightning(Canvas& c, const VinylCell& v) {
    float t = v.T();
    float w = 0.02f + 0.012f * v.rng->Float();
    switch (v.row) {
    case 0: { // branched bolt from top to bottom
        auto main = BoltPath({0.45f + v.Jit(0.1f), 0.96f}, {0.55f + v.Jit(0.1f), 0.04f}, 5 + v.col / 2, 0.08f, *v.rng);
        c.Draw(StrokeShape(main, w, w * 0.4f));
        int branches = 1 + v.col / 3;
        for (int b = 0; b < branches; ++b) {
            // Branches leave from successive corners, starting after the bolt's first point. There
            // are at most 4 and the path has at least 7 points, so the modulo does not wrap.
            V2 from = main[size_t(1 + b) % main.size()];
            // Even branches lean left and odd ones right, though the jitter can outweigh that. The
            // end lies at least 0.25 below the start, so BoltPath gets two different points.
            V2 to = from + V2(v.Jit(0.3f) + (b & 1 ? 0.2f : -0.2f), -0.25f - 0.1f * v.rng->Float());
            c.Draw(StrokeShape(BoltPath(from, to, 3, 0.04f, *v.rng), w * 0.6f, 0.003f));
        }
        break;
    }
    case 1: { // regular zig-zag band, more teeth along the row
        int teeth = 3 + v.col;
        std::vector<V2> pts;
        // teeth * 2 steps give an odd number of points, so the band starts and ends on the low
        // side: 3 teeth make 7 points.
        for (int k = 0; k <= teeth * 2; ++k)
            pts.push_back({0.04f + 0.92f * float(k) / float(teeth * 2), (k & 1) ? 0.62f : 0.38f});
        c.Draw(StrokeShape(pts, w * 1.4f, w * 1.4f));
        break;
    }
    case 2: { // bolt bent round an arc
        float span = 120.f + 20.f * t;
        std::vector<V2> pts;
        int kinks = 10;
        for (int k = 0; k <= kinks; ++k) {
            // Sweeps evenly about 90 degrees, the top of the circle: a span of 120 runs from 150
            // down to 30.
            float a = glm::radians(90.f + span * 0.5f - span * float(k) / float(kinks));
            // Odd points lie at 0.385 to 0.41 and even ones at 0.31 to 0.335. The two ranges do
            // not meet, so the zig-zag survives any draw.
            float r = 0.36f + ((k & 1) ? 0.05f : -0.05f) * v.rng->Range(0.5f, 1.f);
            pts.push_back(V2(0.5f, 0.3f) + r * V2(std::cos(a), std::sin(a)));
        }
        c.Draw(StrokeShape(pts, w * 1.2f, 0.004f));
        break;
    }
    default: { // a classic bolt inside a ring
        float s = 0.3f + 0.01f * float(v.col);
        std::vector<V2> bolt{{0.56f, 0.5f + s}, {0.36f, 0.47f}, {0.5f, 0.47f}, {0.42f, 0.5f - s}, {0.66f, 0.55f}, {0.52f, 0.55f}};
        for (auto& p : bolt) p = V2(0.5f) + sdf::Rotate(p - V2(0.5f), v.Jit(10.f));
        c.Draw(RingShape({0.5f, 0.5f}, 0.42f, 0.03f + 0.002f * float(v.col)));
        c.Draw(PolygonShape(bolt));
        break;
    }
    }
}

void DrawLetters(Canvas& c, const VinylCell& v) {
    int i = v.row * 10 + v.col;
    // The 26 letters take i 0 to 25, and i 26 to 39 pick symbols 0 to 13. The sum relies on 'A' to
    // 'Z' being consecutive, as in ASCII.
    char ch = i < 26 ? char('A' + i) : SymbolGlyphs()[size_t(i - 26)];
    float stroke = 0.05f + 0.01f * v.rng->Float();
    if (i < 26 && (i % 3) == 1) { // every third letter outlined
        // A fat letter with a thinner one erased from it leaves a rim 0.037 wide, from 0.025
        // outside the normal stroke to 0.012 inside it.
        c.Draw(GlyphShape(ch, {0.5f, 0.5f}, 0.7f, stroke + 0.025f));
        c.Erase(GlyphShape(ch, {0.5f, 0.5f}, 0.7f, stroke - 0.012f));
    } else if (i < 26 && (i % 3) == 2) { // drop shadow
        // Painted first so that the letter covers it, leaving the shadow visible to the lower
        // right.
        c.Draw(GlyphShape(ch, {0.53f, 0.47f}, 0.7f, stroke), P::Grey(0.3f));
        c.Draw(GlyphShape(ch, {0.5f, 0.5f}, 0.7f, stroke));
    } else if (i >= 26) {
        c.Draw(RoundBoxShape({0.5f, 0.5f}, {0.42f, 0.42f}, 0.1f), P::Grey(0.95f));
        c.Erase(GlyphShape(ch, {0.5f, 0.5f}, 0.6f, stroke * 0.9f));
    } else {
        c.Draw(GlyphShape(ch, {0.5f, 0.5f}, 0.7f, stroke));
    }
}

void DrawChevrons(Canvas& c, const VinylCell& v) {
    float t = v.T();
    auto chevron = [](V2 tip, float w, float h, float thick) {
        // Goes round the front edge and back along the rear one, which is the front moved left by
        // `thick`. Thickness is therefore measured along x. With tip 0.94, w 0.2 and thick 0.12
        // the arms end between 0.74 and 0.62 and the notch is at 0.82.
        return PolygonShape({tip, {tip.x - w, tip.y + h}, {tip.x - w - thick, tip.y + h}, {tip.x - thick, tip.y},
                             {tip.x - w - thick, tip.y - h}, {tip.x - w, tip.y - h}});
    };
    switch (v.row) {
    case 0: { // stacks of chevrons pointing forward
        int n = 2 + v.col / 2;
        float pitch = 0.7f / float(n);
        // Thickness is 45 to 65 percent of the pitch, so a gap stays between neighbours. Each one
        // further back is 0.08 darker, down to 0.6 for the sixth.
        for (int k = 0; k < n; ++k)
            c.Draw(chevron({0.85f - pitch * float(k), 0.5f}, 0.22f, 0.3f, pitch * (0.45f + 0.2f * v.rng->Float())),
                   P::Grey(1.f - 0.08f * float(k)));
        break;
    }
    case 1: { // an arrow, its head growing along the row
        // Serves as both the head's length and its half-height, so the slopes stay at 45 degrees.
        // The largest, 0.49, spans y 0.01 to 0.99 and just fits the picture.
        float head = 0.22f + 0.03f * float(v.col);
        c.Draw(PolygonShape({{0.95f, 0.5f}, {0.95f - head, 0.5f + head}, {0.95f - head, 0.58f}, {0.05f, 0.58f},
                             {0.05f, 0.42f}, {0.95f - head, 0.42f}, {0.95f - head, 0.5f - head}}));
        break;
    }
    case 2: { // speed arrow with trailing lines
        int lines = 2 + v.col / 2;
        c.Draw(chevron({0.94f, 0.5f}, 0.2f, 0.26f, 0.12f));
        for (int k = 0; k < lines; ++k) {
            float y = 0.5f + (float(k) - float(lines - 1) * 0.5f) * 0.1f;
            float len = 0.35f + 0.2f * v.rng->Float();
            // The lines end at x 0.62, level with the rear ends of the chevron's arms.
            c.Draw(CapsuleShape({0.62f - len, y}, {0.62f, y}, 0.018f));
        }
        break;
    }
    default: { // rows of triangles, shrinking backwards
        int n = 3 + v.col;
        for (int k = 0; k < n; ++k) {
            // Size falls linearly from the front, towards 40 percent without reaching it: with 3
            // triangles the last has a factor of 0.6 and its tip at x 0.333.
            float s = 0.18f * (1.f - 0.6f * float(k) / float(n)) * (0.9f + 0.2f * t);
            float x = 0.9f - 0.85f * float(k) / float(n);
            c.Draw(PolygonShape({{x, 0.5f}, {x - s, 0.5f + s}, {x - s, 0.5f - s}}));
        }
        break;
    }
    }
}

namespace {
// Fixed palettes for the premium pack: five colours each.
constexpr float kPalettes[10][5][3] = {
    {{0.96f, 0.26f, 0.21f}, {1.f, 0.6f, 0.f}, {1.f, 0.92f, 0.23f}, {0.1f, 0.1f, 0.1f}, {1.f, 1.f, 1.f}},
    {{0.13f, 0.59f, 0.95f}, {0.f, 0.74f, 0.83f}, {1.f, 1.f, 1.f}, {0.1f, 0.14f, 0.49f}, {0.8f, 0.9f, 1.f}},
    {{0.3f, 0.69f, 0.31f}, {0.8f, 0.86f, 0.22f}, {0.f, 0.3f, 0.25f}, {1.f, 1.f, 1.f}, {0.1f, 0.1f, 0.1f}},
    {{0.61f, 0.15f, 0.69f}, {0.91f, 0.12f, 0.39f}, {1.f, 0.76f, 0.03f}, {0.15f, 0.05f, 0.25f}, {1.f, 1.f, 1.f}},
    {{1.f, 0.34f, 0.13f}, {0.2f, 0.2f, 0.2f}, {0.62f, 0.62f, 0.62f}, {1.f, 1.f, 1.f}, {1.f, 0.8f, 0.5f}},
    {{0.f, 0.59f, 0.53f}, {1.f, 0.92f, 0.23f}, {0.13f, 0.13f, 0.13f}, {1.f, 1.f, 1.f}, {0.f, 0.8f, 0.7f}},
    {{0.83f, 0.69f, 0.22f}, {0.1f, 0.1f, 0.1f}, {0.55f, 0.43f, 0.1f}, {1.f, 0.97f, 0.85f}, {0.7f, 0.1f, 0.1f}},
    {{0.9f, 0.1f, 0.1f}, {1.f, 1.f, 1.f}, {0.1f, 0.2f, 0.7f}, {0.1f, 0.1f, 0.1f}, {0.8f, 0.8f, 0.8f}},
    {{1.f, 0.4f, 0.7f}, {0.4f, 0.9f, 1.f}, {1.f, 1.f, 0.6f}, {0.3f, 0.1f, 0.4f}, {1.f, 1.f, 1.f}},
    {{0.2f, 0.9f, 0.3f}, {0.1f, 0.1f, 0.1f}, {0.6f, 1.f, 0.2f}, {1.f, 1.f, 1.f}, {0.f, 0.4f, 0.1f}},
};
// Neither index is checked: palette must be 0 to 9 and k 0 to 4. DrawPremium passes the column as
// palette, so each column has its own colours.
P Pal(int palette, int k, float a = 1.f) {
    const float* c = kPalettes[palette][k];
    return {c[0], c[1], c[2], a};
}
} // namespace

void DrawPremium(Canvas& c, const VinylCell& v) {
    int pal = v.col;
    switch (v.row) {
    case 0: { // racing shield with stripes and a star
        float shoulder = 0.35f + 0.025f * float(v.col), top = 0.9f - 0.01f * float(v.col % 4);
        const std::vector<V2> outline{{0.18f, top}, {0.5f, top + 0.03f * float(v.col % 3)}, {0.82f, top}, {0.82f, shoulder}, {0.5f, 0.06f}, {0.18f, shoulder}};
        // The outline goes down before the fill, which then covers whatever part of it lies inside
        // the shield.
        c.Draw(Outline(PolygonShape(outline), 0.03f), Pal(pal, 3));
        c.Draw(PolygonShape(outline), Pal(pal, 0));
        int stripes = 1 + v.col % 4;
        for (int k = 0; k < stripes; ++k) {
            float x = 0.5f + (float(k) - float(stripes - 1) * 0.5f) * 0.14f;
            // The stripe spans the full height of the picture, and the intersection trims it to
            // the shield. Four stripes stand at x 0.29, 0.43, 0.57 and 0.71 and alternate between
            // colours 1 and 2.
            c.Draw(Intersect(RoundBoxShape({x, 0.5f}, {0.035f, 0.5f}, 0.f), PolygonShape(outline)), Pal(pal, 1 + (k & 1)));
        }
        c.Draw(StarShape({0.5f, 0.72f}, 0.08f + 0.006f * float(v.col), 0.04f, 5, 0.f), Pal(pal, 4));
        break;
    }
    case 1: { // sunburst: alternating coloured rays round a disc
        // The count is even, so the two colours still alternate where the last ray meets the
        // first.
        int rays = 10 + 2 * v.col;
        for (int k = 0; k < rays; ++k) {
            // A ray fills 55 percent of its slot and the rest stays open: with 10 rays that is
            // 19.8 of 36 degrees.
            float a0 = 360.f * float(k) / float(rays), a1 = a0 + 360.f / float(rays) * 0.55f;
            V2 d0 = sdf::Rotate({0.47f, 0}, a0), d1 = sdf::Rotate({0.47f, 0}, a1);
            c.Draw(PolygonShape({V2(0.5f), V2(0.5f) + d0, V2(0.5f) + d1}), Pal(pal, k % 2));
        }
        // Comes after the rays to cover the point where they all meet.
        c.Draw(CircleShape({0.5f, 0.5f}, 0.2f), Pal(pal, 2));
        c.Draw(RingShape({0.5f, 0.5f}, 0.2f, 0.015f), Pal(pal, 3));
        c.Draw(CircleShape({0.5f, 0.5f}, 0.08f), Pal(pal, 4));
        break;
    }
    case 2: { // winged emblem
        // s flips the x offsets alone and this row draws no random values, so the wings are exact
        // mirror images.
        for (int s = -1; s <= 1; s += 2) {
            int feathers = 3 + v.col / 3;
            for (int f = 0; f < feathers; ++f) {
                float y = 0.62f - 0.32f / float(feathers) * float(f);
                // Lower feathers are shorter by 0.05 each; the sixth, the most a wing gets, is
                // still 0.13 long.
                float len = 0.38f - 0.05f * float(f);
                V2 root(0.5f + float(s) * 0.1f, y);
                c.Draw(StrokeShape(Bezier(root, root + V2(float(s) * len * 0.4f, 0.08f), root + V2(float(s) * len * 0.8f, 0.1f),
                                          root + V2(float(s) * len, 0.12f - 0.03f * float(f) + 0.01f * float(v.col % 3)), 14),
                                   0.035f, 0.006f),
                       Pal(pal, f % 3));
            }
        }
        c.Draw(CircleShape({0.5f, 0.52f}, 0.14f), Pal(pal, 3));
        c.Draw(StarShape({0.5f, 0.52f}, 0.1f, 0.045f, 5, 0.f), Pal(pal, 4));
        break;
    }
    default: { // layered colour swooshes
        int bands = 2 + v.col % 4;
        for (int k = 0; k < bands; ++k) {
            // Bands share 0.4 of height from 0.3 upwards. Later ones start higher and are painted
            // over the earlier ones where they overlap.
            float y = 0.3f + 0.4f / float(bands) * float(k) + v.Jit(0.02f);
            float h = 0.09f - 0.012f * float(k);
            std::vector<V2> top = Bezier({0.03f, y + h}, {0.35f, y + h + 0.2f}, {0.65f, y - 0.1f}, {0.97f, y + 0.05f}, 20);
            // Runs back from the right end, so that appending it to `top` without its repeated
            // first point closes the outline.
            std::vector<V2> bot = Bezier({0.97f, y + 0.05f}, {0.65f, y - 0.16f}, {0.35f, y + 0.12f}, {0.03f, y - h}, 20);
            top.insert(top.end(), bot.begin() + 1, bot.end());
            c.Draw(PolygonShape(top), Pal(pal, k % 5));
        }
        // The dot moves right with the column, from x 0.15 to 0.78.
        c.Draw(CircleShape({0.15f + 0.07f * float(v.col), 0.78f}, 0.05f), Pal(pal, 4));
        break;
    }
    }
}

} // namespace content
