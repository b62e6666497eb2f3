// Stripes, checkers and flags, flames, tribal, numbers.
#include "content/vinyls/StrokeFont.h"
#include "content/vinyls/VinylPacks.h"

#include <cmath>

namespace content {
namespace {
using P = Canvas::Paint;
constexpr float kPi = 3.14159265f;
} // namespace

// Rows 0 to 2 have their own case and row 3 falls to default, as in the other packs. Values drawn
// from v.rng depend on how many were taken before, so adding or removing a draw changes the later
// details of the same picture.
void DrawStripes(Canvas& c, const VinylCell& v) {
    float t = v.T();
    switch (v.row) {
    case 0: { // twin bands, widening across the row
        float w = 0.05f + 0.05f * t, gap = 0.04f + 0.03f * v.rng->Float();
        // Odd columns stay level and take no random value here; even ones tilt by up to 4 either
        // way.
        float ang = v.col % 2 ? 0.f : v.Jit(4.f);
        // The centres sit (gap + w) / 2 from the middle, which leaves exactly `gap` between the
        // bands. With both at 0.05 the centres are 0.45 and 0.55 and the facing edges 0.475 and
        // 0.525.
        for (int s = -1; s <= 1; s += 2)
            c.Draw(RoundBoxShape({0.5f, 0.5f + float(s) * (gap + w) * 0.5f}, {0.47f, w * 0.5f}, 0.005f, ang));
        break;
    }
    case 1: { // a band with pinlines, more pinlines further along the row
        float w = 0.10f + 0.08f * v.rng->Float();
        c.Draw(RoundBoxShape({0.5f, 0.5f}, {0.47f, w * 0.5f}, 0.004f));
        // Integer division adds a line every third column: 1 for columns 0 to 2, up to 4 at column
        // 9.
        int lines = 1 + v.col / 3;
        for (int k = 0; k < lines; ++k) {
            // Measured from the band's edge, so the pinlines keep their distance whatever width
            // was drawn. The step of 0.022 is more than a line's full height of 0.01, which keeps
            // neighbours apart.
            float off = w * 0.5f + 0.025f + 0.022f * float(k) + 0.01f * t;
            for (int s = -1; s <= 1; s += 2)
                c.Draw(RoundBoxShape({0.5f, 0.5f + float(s) * off}, {0.47f, 0.005f}, 0.004f), P::Grey(0.75f));
        }
        break;
    }
    case 2: { // tapered swoosh: thick at the front, a point at the back
        float h0 = 0.10f + 0.12f * t, bend = 0.1f * v.rng->Float() + 0.05f;
        std::vector<V2> top = Bezier({0.03f, 0.5f + h0}, {0.4f, 0.5f + h0 - bend}, {0.7f, 0.5f + 0.02f}, {0.97f, 0.5f}, 24);
        // Runs from the tip back to the front, opposite to `top`, so that the two curves joined
        // end to end go once round the outline.
        std::vector<V2> bot = Bezier({0.97f, 0.5f}, {0.7f, 0.5f - 0.04f}, {0.4f, 0.5f - h0 * 0.4f}, {0.03f, 0.5f - h0 * 0.6f}, 24);
        // Skips the first point of `bot`, which would repeat the tip (0.97, 0.5) where `top` ends.
        top.insert(top.end(), bot.begin() + 1, bot.end());
        c.Draw(PolygonShape(top));
        if (v.col % 3 == 2)
            c.Draw(StrokeShape(Bezier({0.06f, 0.5f - h0 * 0.6f - 0.04f}, {0.4f, 0.5f - h0 * 0.5f - 0.05f}, {0.7f, 0.44f}, {0.93f, 0.46f}, 20), 0.012f, 0.002f), P::Grey(0.8f));
        break;
    }
    default: { // dashes, count rising along the row, slanted
        int n = 3 + v.col;
        float slant = 10.f + 25.f * v.rng->Float();
        // A dash takes 55 to 70 percent of its pitch, so gaps remain at any count from 3 to 12.
        // The pitches together fill x from 0.04 to 0.96.
        float pitch = 0.92f / float(n), len = pitch * (0.55f + 0.15f * v.rng->Float());
        for (int k = 0; k < n; ++k)
            c.Draw(RoundBoxShape({0.04f + pitch * (float(k) + 0.5f), 0.5f}, {len * 0.5f, 0.09f}, 0.01f, slant));
        break;
    }
    }
}

void DrawCheckers(Canvas& c, const VinylCell& v) {
    float t = v.T();
    auto check = [](V2 p, float cell) {
        // floor keeps the alternation going through zero: -0.01 falls in cell -1, whereas a plain
        // cast would put it in cell 0 and make that cell twice as wide.
        int i = int(std::floor(p.x / cell)), j = int(std::floor(p.y / cell));
        return ((i + j) & 1) == 0;
    };
    switch (v.row) {
    case 0: { // a waving chequered flag on a pole
        float cell = 0.11f - 0.04f * t, amp = 0.03f + 0.03f * v.rng->Float();
        c.Draw(CapsuleShape({0.12f, 0.08f}, {0.12f, 0.92f}, 0.015f), P::Grey(0.7f));
        // The wave is taken off p.y first, so the limits and the checks are tested in the flat
        // flag's frame and bend together. The box passed below has to hold the bent flag: with the
        // largest amp, 0.06, it spans y 0.36 to 0.96, inside 0.3 to 0.98.
        c.DrawField([=](V2 p) {
            float y = p.y - amp * std::sin((p.x - 0.14f) * 9.f);
            if (p.x < 0.14f || p.x > 0.92f || y < 0.42f || y > 0.9f) return 0.f;
            return check(V2(p.x - 0.14f, y - 0.42f), cell) ? 1.f : 0.f;
        }, P{}, Box2{{0.14f, 0.3f}, {0.92f, 0.98f}}, 2);
        c.Draw(Outline(PolygonShape({{0.14f, 0.42f}, {0.92f, 0.42f}, {0.92f, 0.9f}, {0.14f, 0.9f}}), 0.006f), P::Grey(0.6f));
        break;
    }
    case 1: { // chequered bands across the picture
        int rows = 2 + v.col % 3;
        float cell = 0.05f + 0.006f * float(v.col);
        // Centres the stack on 0.5: column 0 has 2 rows of 0.05, so y0 is 0.45 and the band ends
        // at 0.55.
        float y0 = 0.5f - cell * float(rows) * 0.5f;
        c.DrawField([=](V2 p) {
            if (p.y < y0 || p.y > y0 + cell * float(rows) || p.x < 0.03f || p.x > 0.97f) return 0.f;
            return check(p - V2(0.03f, y0), cell) ? 1.f : 0.f;
        }, P{}, Box2{{0.f, y0}, {1.f, y0 + cell * float(rows)}}, 2);
        if (v.col >= 5) {
            c.Draw(RoundBoxShape({0.5f, y0 - 0.03f}, {0.47f, 0.008f}, 0.004f));
            c.Draw(RoundBoxShape({0.5f, y0 + cell * float(rows) + 0.03f}, {0.47f, 0.008f}, 0.004f));
        }
        break;
    }
    case 2: { // squares fading out towards the back
        int cols = 6 + v.col;
        float cell = 0.94f / float(cols);
        for (int i = 0; i < cols; ++i)
            for (int j = 0; j < 5; ++j) {
                if ((i + j) & 1) continue;
                float f = 1.f - float(i) / float(cols);
                // Half the side of a square, shrinking from a full cell at i = 0 towards a quarter
                // without reaching it. With 6 columns the last one has f = 1/6 and a factor of
                // 0.375. The squares stay centred in their cells, so the gaps grow as they shrink.
                float s = cell * 0.5f * (0.25f + 0.75f * f);
                c.Draw(RoundBoxShape({0.03f + cell * (float(i) + 0.5f), 0.5f + cell * (float(j) - 2.f)}, {s, s}, 0.002f));
            }
        break;
    }
    default: { // two crossed flags
        float spread = 12.f + 16.f * t;
        float cell = 0.07f;
        for (int s = -1; s <= 1; s += 2) {
            float ang = float(s) * spread;
            V2 base(0.5f - float(s) * 0.28f, 0.08f);
            V2 dir = sdf::Rotate({0, 1}, ang);
            V2 top = base + dir * 0.85f;
            c.Draw(CapsuleShape(base, top, 0.014f), P::Grey(0.7f));
            // The two minus signs cancel: this is (s, 0) turned by the pole's angle, a unit vector
            // square to the pole. Its sign flips with s, so the two cloths hang on opposite sides
            // of their poles.
            V2 side = sdf::Rotate({float(-s), 0}, ang) * -1.f;
            c.DrawField([=](V2 p) {
                V2 q = p - top;
                // Coordinates in the cloth's own frame, measured from the pole top: `along` runs
                // down the pole and `across` away from it. Both vectors have unit length, so the
                // limits of 0.3 and 0.36 are true distances.
                float along = -glm::dot(q, dir), across = glm::dot(q, side);
                float wave = 0.015f * std::sin(across * 18.f);
                // Added before the range test, so the cloth's upper and lower edges ripple with
                // its squares.
                along += wave;
                if (along < 0 || along > 0.3f || across < 0 || across > 0.36f) return 0.f;
                return check(V2(across, along), cell) ? 1.f : 0.f;
            }, P{}, Box2{{0.f, 0.3f}, {1.f, 1.f}}, 2);
        }
        break;
    }
    }
}

namespace {
// One flame tongue: a tapered curve from the root rising to a point.
Shape Tongue(V2 root, float len, float width, float curl, float lift) {
    // The curl counts half at the third control point and fully at the tip, so it bends mainly the
    // outer end and leaves the root's direction to `lift`.
    return StrokeShape(Bezier(root, root + V2(len * 0.35f, lift * 0.2f), root + V2(len * 0.7f, lift + curl * 0.5f),
                              root + V2(len, lift + curl), 20),
                       width, 0.002f);
}
Shape FlameSet(const VinylCell& v, int tongues, float lenScale) {
    Shape all;
    for (int k = 0; k < tongues; ++k) {
        // Spreads the roots evenly about 0.5: three tongues sit at 0.36, 0.5 and 0.64. More
        // tongues pack closer within the same 0.42 of height.
        float y = 0.5f + (float(k) - float(tongues - 1) * 0.5f) * (0.42f / float(tongues));
        float len = lenScale * (0.55f + 0.35f * v.rng->Float()) * (1.f - 0.5f * std::abs(y - 0.5f));
        Shape s = Tongue({0.04f, y}, len, 0.07f + 0.03f * v.rng->Float(), v.Jit(0.12f), (y - 0.5f) * 0.5f + v.Jit(0.05f));
        // The first tongue replaces the default Shape; the later ones blend in with rounded joins.
        all = k == 0 ? std::move(s) : SmoothUnion(std::move(all), std::move(s), 0.03f);
    }
    // The rounded block at the left edge covers the roots, so the tongues grow out of one body.
    all = Union(std::move(all), RoundBoxShape({0.02f, 0.5f}, {0.03f, 0.22f}, 0.03f));
    return Warp(std::move(all), v.seed, 7.f, 0.012f);
}
} // namespace

void DrawFlames(Canvas& c, const VinylCell& v) {
    // Two columns share a count, from 3 tongues up to 7 in the last pair.
    int tongues = 3 + v.col / 2;
    float lenScale = 0.8f + 0.2f * v.T();
    switch (v.row) {
    case 0: c.Draw(FlameSet(v, tongues, lenScale)); break;
    case 1: { // solid flames with a dark outline
        c.Draw(Outline(FlameSet(v, tongues, lenScale), 0.014f), P::Grey(0.25f));
        c.Draw(FlameSet(v, tongues, lenScale));
        break;
    }
    case 2: { // ghost flames: faint body and a pale rim
        Shape f = FlameSet(v, tongues, lenScale);
        c.Draw(FlameSet(v, tongues, lenScale), P::Grey(0.9f, 0.45f));
        c.Draw(Outline(std::move(f), 0.005f), P::Grey(1.f, 0.9f));
        break;
    }
    default: { // burst: tongues radiating from a centre
        int n = 6 + v.col;
        Shape all = CircleShape({0.5f, 0.5f}, 0.12f);
        for (int k = 0; k < n; ++k) {
            // At the largest count, 15, tongues are 24 degrees apart and the jitter can bring
            // neighbours no closer than 8, so they keep their order round the circle.
            float a = 360.f * float(k) / float(n) + v.Jit(8.f);
            V2 d = sdf::Rotate({1, 0}, a), side = sdf::Rotate(d, 90.f);
            float len = 0.26f + 0.12f * v.rng->Float(), curl = v.Jit(0.08f);
            // The root lies 0.08 out, inside the 0.12 disc, so the tongue fuses with it and shows
            // no loose end.
            V2 r = V2(0.5f) + d * 0.08f;
            all = SmoothUnion(std::move(all),
                              StrokeShape(Bezier(r, r + d * len * 0.4f, r + d * len * 0.8f + side * curl * 0.5f, r + d * len + side * curl, 14),
                                          0.05f, 0.002f),
                              0.02f);
        }
        c.Draw(Warp(std::move(all), v.seed, 8.f, 0.01f));
        // Has to follow the Draw, as it cuts into what is already painted. The hole's radius grows
        // from 0.05 to 0.095, less than the disc's 0.12, so a band of colour stays round it.
        c.Erase(CircleShape({0.5f, 0.5f}, 0.05f + 0.005f * float(v.col)));
        break;
    }
    }
}

void DrawTribal(Canvas& c, const VinylCell& v) {
    float t = v.T();
    switch (v.row) {
    case 0: { // mirrored blades sweeping out from the centre
        int blades = 2 + v.col / 3;
        Shape all;
        for (int k = 0; k < blades; ++k) {
            float y = 0.5f + (float(k) - float(blades - 1) * 0.5f) * 0.16f;
            // At most 0.47, which puts the tip at x 0.97, still within the picture.
            float reach = 0.3f + 0.14f * t + v.Jit(0.03f);
            Shape b = StrokeShape(Bezier({0.5f, y}, {0.5f + reach * 0.4f, y + 0.15f}, {0.5f + reach * 0.8f, y + 0.05f},
                                         {0.5f + reach, y - 0.12f + v.Jit(0.04f)}, 22),
                                  0.045f, 0.002f);
            all = k == 0 ? std::move(b) : Union(std::move(all), std::move(b));
        }
        all = Union(std::move(all), StarShape({0.5f, 0.5f}, 0.09f, 0.03f, 4, 45.f));
        // The blades are built to the right of the centre and mirrored as a finished shape, so
        // both sides share the same random values.
        c.Draw(MirrorX(std::move(all)));
        break;
    }
    case 1: { // a row of hooked spikes
        int n = 3 + v.col / 2;
        float pitch = 0.9f / float(n);
        Shape all = RoundBoxShape({0.5f, 0.32f}, {0.45f, 0.035f}, 0.03f);
        for (int k = 0; k < n; ++k) {
            // The spikes rise towards the middle and sink again: with 4 of them, k = 0 gives h
            // 0.35 and k = 2 gives 0.55. They start at y 0.33, inside the bar, so the smooth union
            // can merge them with it.
            float x = 0.05f + pitch * (float(k) + 0.5f), h = 0.35f + 0.2f * std::sin(float(k) / float(n) * kPi);
            all = SmoothUnion(std::move(all),
                              StrokeShape(Bezier({x - pitch * 0.3f, 0.33f}, {x, 0.33f + h * 0.4f}, {x + pitch * 0.2f, 0.33f + h * 0.8f},
                                                 {x + pitch * (0.4f + 0.4f * t), 0.33f + h}, 16),
                                          pitch * 0.35f, 0.002f),
                              0.02f);
        }
        c.Draw(std::move(all));
        break;
    }
    case 2: { // hooks: spirals tapering inwards
        float turns = 0.9f + 0.12f * float(v.col);
        std::vector<V2> pts;
        for (int i = 0; i <= 48; ++i) {
            // `a` is in radians and r falls from 0.38 to 0.076 as s goes from 0 to 1. The 48 steps
            // serve up to 1.98 turns, so even the tightest spiral has about 24 segments a turn.
            float s = float(i) / 48.f, a = s * turns * 2.f * kPi, r = 0.38f * (1.f - 0.8f * s);
            pts.push_back(V2(0.5f, 0.5f) + r * V2(std::cos(a), std::sin(a)));
        }
        Shape hook = StrokeShape(pts, 0.06f, 0.008f);
        // The second stroke starts at (0.88, 0.5), exactly where the spiral begins at angle 0 and
        // radius 0.38, so the two join there.
        hook = Union(std::move(hook), StrokeShape(Bezier({0.88f, 0.5f}, {0.9f, 0.3f}, {0.7f, 0.12f}, {0.45f, 0.1f}, 14), 0.04f, 0.003f));
        c.Draw(std::move(hook));
        break;
    }
    default: { // two hooks interlocking, turned half a turn from each other
        float gap = 0.03f + 0.01f * float(v.col), curl = 0.1f + 0.02f * float(v.col);
        float width = 0.065f + 0.002f * float(v.col);
        for (int s = 0; s < 2; ++s) {
            float rot = 180.f * float(s);
            // Turns a point about the picture's centre. At s = 0 it leaves it in place; at s = 1
            // the start (0.05, 0.47) of column 0 becomes (0.95, 0.53), so both hooks come from one
            // set of control points.
            auto R = [&](V2 p) { return V2(0.5f) + sdf::Rotate(p - V2(0.5f), rot); };
            Shape h = StrokeShape(Bezier(R({0.05f, 0.5f - gap}), R({0.35f, 0.5f - 0.3f - curl}), R({0.8f + curl * 0.5f, 0.3f}), R({0.55f, 0.5f + gap}), 24),
                                  width, 0.004f);
            // The second hook is slightly darker, which keeps the two apart where they overlap.
            c.Draw(std::move(h), P::Grey(s == 0 ? 1.f : 0.85f));
        }
        break;
    }
    }
}

void DrawNumbers(Canvas& c, const VinylCell& v) {
    // The column is the digit itself; C++ guarantees that '0' to '9' are consecutive.
    char digit = char('0' + v.col);
    float stroke = 0.045f + 0.01f * v.rng->Float();
    switch (v.row) {
    case 0: c.Draw(GlyphShape(digit, {0.5f, 0.5f}, 0.7f, stroke)); break;
    case 1:
        // The wider dark digit goes down first and the normal one covers its middle, leaving a rim
        // 0.03 wide.
        c.Draw(GlyphShape(digit, {0.5f, 0.5f}, 0.68f, stroke + 0.03f), P::Grey(0.3f));
        c.Draw(GlyphShape(digit, {0.5f, 0.5f}, 0.68f, stroke));
        break;
    case 2:
        c.Draw(CircleShape({0.5f, 0.5f}, 0.46f));
        c.Draw(RingShape({0.5f, 0.5f}, 0.41f, 0.01f), P::Grey(0.35f));
        // The digit is cut out of the plate, not painted on it, so it has to come after the disc
        // and ring.
        c.Erase(GlyphShape(digit, {0.5f, 0.5f}, 0.5f, stroke * 0.8f));
        break;
    default:
        c.Draw(RoundBoxShape({0.5f, 0.5f}, {0.34f, 0.44f}, 0.06f));
        c.Draw(Outline(RoundBoxShape({0.5f, 0.5f}, {0.30f, 0.40f}, 0.04f), 0.006f), P::Grey(0.4f));
        c.Erase(GlyphShape(digit, {0.5f, 0.5f}, 0.56f, stroke * 0.85f));
        break;
    }
}

} // namespace content
