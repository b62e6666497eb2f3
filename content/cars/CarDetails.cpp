/*
 * Lays lamps, grille holes, shut lines and small trim onto a car's body surface, and builds the
 * cabin of an open car. Most shapes start as flat outlines in a 2D chart; a SurfaceMap turns each
 * chart point and a lift into a 3D point and normal, so an outline follows whichever body it lands
 * on. The look entry picks the shapes, the body's sections place them, and the model's seed varies
 * the head lamps and the mouth grille. The methods keep no state between calls.
 */
#include "content/cars/CarDetails.h"

#include <algorithm>
#include <cmath>

namespace content {
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

namespace {
Mat4 At(Vec3 p) { return glm::translate(Mat4(1.f), p); }

// Lamp build-ups from the outside in: a dark bevel rising out of the panel, the lens rim, a
// chrome reflector bowl stepping down, and the bulb or lens centre. Everything stands a few
// millimetres proud: the panel behind has no hole, so a recess is drawn by its rim.
std::vector<Ring> HeadLampRings(int trim, int lens, int chrome) {
    // A ring runs from one scale and lift to the next, then names its material. Each starts where
    // the one before it ended (lens and chrome meet at scale 0.9, lift 0.009), so keep those pairs
    // equal or a gap opens. The bevel starts 10 mm under the panel, which buries its outer edge.
    return {{1.12f, -0.01f, 1.f, 0.009f, trim},
            {1.f, 0.009f, 0.9f, 0.009f, lens},
            {0.9f, 0.009f, 0.42f, 0.002f, chrome},
            {0.42f, 0.002f, 0.32f, 0.003f, trim}}; // a dark collar round the bulb
}
std::vector<Ring> TailLampRings(int trim, int lens, int chrome) {
    return {{1.1f, -0.01f, 1.f, 0.006f, trim}, {1.f, 0.006f, 0.62f, 0.011f, lens}, {0.62f, 0.011f, 0.5f, 0.006f, chrome}};
}
// The clear cover over a lamp unit: a shallow dome from just above the lens rim, of its own
// material so a window tint never clouds the lamps.
void Cover(MeshBuilder& b, const SurfaceMap& map, const Outline& o, int cover, float rim) {
    // Two rings, so on a lamp that wraps round a corner the dome still follows the body.
    Inset(b, map, o, {{1.f, rim, 0.85f, rim + 0.005f, cover}, {0.85f, rim + 0.005f, 0.6f, rim + 0.008f, cover}}, cover,
          rim + 0.01f);
}
// A dark housing that holds several lamps.
std::vector<Ring> HousingRings(int trim) { return {{1.08f, -0.01f, 1.f, 0.004f, trim}}; }
// The outline moved down, if need be, so it stays on the end face below its top edge `top`:
// above it the map runs onto the bonnet or boot lid.
Outline BelowTop(Outline o, float top) {
    float high = -1e9f;
    for (Vec2 p : o) high = std::max(high, p.y);
    // Moves the outline as a whole and only downwards, so its form is kept. The round head lamp,
    // before its tilt, reaches top - 0.085 + 0.09 = top + 0.005; the limit is top - 0.015, so it
    // drops by 0.02.
    float drop = std::max(0.f, high - (top - 0.015f));
    for (Vec2& p : o) p.y -= drop;
    return o;
}
} // namespace

// A share 0..1 picked by the model's seed, so cars with the same lamp or grille kind still
// differ in its proportions.
float CarDetails::Pick(int which) const { return float((s_.Model().seed >> (which * 5)) & 31u) / 31.f; }

// The surface is held by reference and must outlive this object; look_ refers into the fixed look
// table. The maps made below capture `this`, so they in turn must not outlive the CarDetails.
CarDetails::CarDetails(const BodySurface& s) : s_(s), look_(LookOf(s.Model())), front_(s, true), rear_(s, false) {}

SurfaceMap CarDetails::FrontMap() const {
    return [this](Vec2 uv, float lift, Vec3* n) { return front_.At(uv.x, uv.y, lift, n); };
}
SurfaceMap CarDetails::RearMap() const {
    return [this](Vec2 uv, float lift, Vec3* n) { return rear_.At(uv.x, uv.y, lift, n); };
}

// Works from the body's sections rather than its grid, so a point may lie between stations and
// rows. `side` is -1 or 1 and mirrors x.
SurfaceMap CarDetails::FlankMap(float side) const {
    // uv = (z, y) on the flank below the glass.
    auto plain = [this, side](float z, float y) {
        float f = std::clamp((s_.NoseZ() - z) / s_.Model().length, 0.f, 1.f);
        Vec2 prev = s_.SectionAt(f, 0);
        float x = prev.x;
        for (int j = 1; j <= kRoofEdgeRow; ++j) {
            Vec2 p = s_.SectionAt(f, j);
            // The first segment that spans y wins: between (0.80, 0.50) and (0.84, 0.60), y = 0.55
            // gives x = 0.82. The 1e-6 keeps a level segment from dividing by zero. A height that
            // no segment spans ends with the x of kRoofEdgeRow.
            if (y >= prev.y && y <= p.y) {
                x = prev.x + (p.x - prev.x) * (y - prev.y) / std::max(1e-6f, p.y - prev.y);
                break;
            }
            prev = p;
            x = p.x;
        }
        return Vec3(side * x, y, z);
    };
    return [plain, side](Vec2 uv, float lift, Vec3* n) {
        const float h = 0.01f;
        Vec3 p = plain(uv.x, uv.y);
        // Normal from differences 1 cm to either side along z and y. The raw cross product points
        // to -x on both flanks, so the next line turns it round for side 1 and leaves it for side
        // -1.
        Vec3 nn = glm::cross(plain(uv.x + h, uv.y) - plain(uv.x - h, uv.y), plain(uv.x, uv.y + h) - plain(uv.x, uv.y - h));
        if (nn.x * side < 0) nn = -nn;
        nn = glm::length(nn) > 1e-9f ? glm::normalize(nn) : Vec3(side, 0, 0);
        if (n) *n = nn;
        return p + nn * lift;
    };
}

// Sets out each lamp for the +x side and mirrors it for the other, so the pair is symmetrical.
// Flare points are appended to `centres`, -x side first, without clearing what is there.
MeshBuilder CarDetails::HeadLamps(std::vector<Vec3>& centres) const {
    MeshBuilder b;
    int lens = b.Sub("lightsnew"), chrome = b.Sub("chrome"), trim = b.Sub("trim_black"), cover = b.Sub("lamp_lens");
    SurfaceMap map = FrontMap();
    float cw = s_.HalfWidthAt(0.f), yT = s_.TopAt(0.f);
    float bc = cw + 0.05f, yc = yT - 0.065f;
    for (int side = -1; side <= 1; side += 2) {
        auto mirror = [&](const Outline& o) { return side > 0 ? o : Mirrored(o); };
        // Each Pick is five bits of the seed over 31, so stretch runs from 0.85 to 1.15 and tilt
        // from -0.03 to 0.03: at full tilt a point 0.1 further out rises 3 mm. Both sides read the
        // same bits and therefore match.
        float stretch = 0.85f + 0.3f * Pick(0), tilt = 0.06f * (Pick(1) - 0.5f);
        auto shaped = [&](Outline o) { // wider or narrower, the outer end higher or lower
            Vec2 c = CentreOf(o);
            for (Vec2& p : o) p = {c.x + (p.x - c.x) * stretch, p.y + (p.x - c.x) * tilt};
            return BelowTop(o, yT);
        };
        auto lamp = [&](const Outline& o) {
            Outline placed = mirror(shaped(o));
            Inset(b, map, placed, HeadLampRings(trim, lens, chrome), lens, 0.004f);
            Cover(b, map, placed, cover, 0.011f);
        };
        Vec2 centre(bc, yc);
        switch (look_.head) {
        case HeadLampShape::Round:
            centre = {bc - 0.03f, yc - 0.02f};
            lamp(Ellipse(centre, {0.095f, 0.09f}, 20));
            break;
        case HeadLampShape::TwinRound:
            Inset(b, map, mirror(Box2({bc, yc}, {0.15f, 0.055f})), HousingRings(trim), trim, 0.003f);
            Cover(b, map, mirror(Box2({bc, yc}, {0.15f, 0.055f})), cover, 0.015f);
            for (float dx : {-0.07f, 0.075f}) {
                Outline o = Ellipse({bc + dx, yc}, {0.046f, 0.046f}, 12);
                // Lifting the map by 4 mm sets the lamps on the housing's face instead of the
                // panel. Their lens rims end at 13 mm, below the cover that starts at 15 mm.
                Inset(b, [&](Vec2 uv, float lift, Vec3* n) { return map(uv, lift + 0.004f, n); }, mirror(o),
                      HeadLampRings(trim, lens, chrome), lens, 0.004f);
            }
            centre = {bc - 0.07f, yc};
            break;
        case HeadLampShape::Slim:
            lamp(Rounded({{bc - 0.17f, yc - 0.03f}, {bc + 0.19f, yc - 0.005f}, {bc + 0.18f, yc + 0.035f}, {bc - 0.17f, yc + 0.012f}}));
            break;
        case HeadLampShape::Swept:
            lamp(Rounded({{bc - 0.15f, yc - 0.035f}, {bc + 0.17f, yc - 0.03f}, {bc + 0.31f, yc + 0.055f}, {bc - 0.13f, yc + 0.03f}}));
            break;
        case HeadLampShape::Rect: lamp(Box2({bc, yc}, {0.15f, 0.048f}, 1)); break;
        case HeadLampShape::Oval: {
            Outline o = Ellipse({bc, yc}, {0.15f, 0.055f}, 20);
            Inset(b, map, mirror(o), {{1.1f, -0.01f, 1.f, 0.007f, trim}, {1.f, 0.007f, 0.94f, 0.007f, lens}}, chrome, 0.004f);
            Cover(b, map, mirror(o), cover, 0.011f);
            for (float dx : {-0.085f, 0.f, 0.085f})
                Inset(b, [&](Vec2 uv, float lift, Vec3* n) { return map(uv, lift + 0.002f, n); },
                      mirror(Ellipse({bc + dx, yc}, {0.032f, 0.032f}, 12)), {{1.f, 0.004f, 0.7f, 0.007f, trim}}, lens, 0.008f);
            break;
        }
        // The closed lid spans yT + 0.02 to yT + 0.09, up where the chart runs onto the bonnet, so
        // it goes straight to Inset: `lamp` would pull it back below yT.
        case HeadLampShape::PopUp: {
            // Covers closed on the bonnet; small lamps in the nose below them.
            Inset(b, map, mirror(Box2({bc, yT + 0.055f}, {0.17f, 0.035f}, 1)), {{1.f, 0.0015f, 0.96f, 0.0015f, trim}});
            centre = {bc, yc + 0.01f};
            lamp(Box2(centre, {0.11f, 0.022f}));
            break;
        }
        }
        // The chart point was set for the +x side, so only x takes the sign; 1 cm of lift puts the
        // flare off the panel.
        centres.push_back(map({float(side) * centre.x, centre.y}, 0.01f, nullptr));
    }
    return b;
}

MeshBuilder CarDetails::BrakeLamps(std::vector<Vec3>& centres) const {
    MeshBuilder b;
    int lens = b.Sub("lights_red"), chrome = b.Sub("chrome"), trim = b.Sub("trim_black"), white = b.Sub("lightsnew");
    int cover = b.Sub("lamp_lens");
    SurfaceMap map = RearMap();
    float cw = s_.HalfWidthAt(1.f), yT = s_.TopAt(1.f);
    float bc = cw + 0.04f, yc = yT - 0.1f;
    auto lampAt = [&](const Outline& o) {
        Outline placed = BelowTop(o, yT);
        Inset(b, map, placed, TailLampRings(trim, lens, chrome), lens, 0.009f);
        Cover(b, map, placed, cover, 0.013f);
    };
    // Drawn once before the side loop because it spans both sides; inside the loop it would lie
    // twice in the same place. The loop adds just its reversing lamps and flare points.
    if (look_.tail == TailLampShape::Bar) { // one bar across the tail, wrapping the corners
        lampAt(Rounded({{-bc - 0.22f, yc - 0.04f}, {bc + 0.22f, yc - 0.04f}, {bc + 0.2f, yc + 0.045f}, {-bc - 0.2f, yc + 0.045f}}));
    }
    for (int side = -1; side <= 1; side += 2) {
        auto mirror = [&](const Outline& o) { return side > 0 ? o : Mirrored(o); };
        auto lamp = [&](const Outline& o) { lampAt(mirror(o)); };
        Vec2 centre(bc, yc);
        switch (look_.tail) {
        case TailLampShape::RoundPair:
            for (float dx : {-0.09f, 0.08f}) lamp(Ellipse({bc + dx, yc}, {0.062f, 0.062f}, 14));
            centre = {bc + 0.08f, yc};
            break;
        case TailLampShape::Bar:
            // reversing lamps set into the bar
            Inset(b, [&](Vec2 uv, float lift, Vec3* n) { return map(uv, lift + 0.009f, n); },
                  mirror(Box2({bc - 0.22f, yc}, {0.05f, 0.022f})), {{1.f, 0.f, 0.8f, 0.003f, chrome}}, white, 0.003f);
            break;
        case TailLampShape::Wrap:
            lamp(Rounded({{bc - 0.2f, yc - 0.045f}, {bc + 0.24f, yc - 0.035f}, {bc + 0.36f, yc + 0.03f}, {bc - 0.18f, yc + 0.05f}}));
            break;
        // The box reaches yT + 0.1, so lampAt drops it by 0.115 to span yT - 0.295 to yT - 0.015.
        // The flare point at yT - 0.04 still falls on it.
        case TailLampShape::Vertical:
            centre = {bc + 0.08f, yc + 0.06f};
            lamp(Box2(centre, {0.06f, 0.14f}));
            break;
        // The housing's top is yT - 0.1 + 0.085 = yT - 0.015, already the limit BelowTop sets, so
        // Inset is called directly. Panes raised by 4 mm peak at 15 mm, under the cover at 17 mm.
        case TailLampShape::TripleBar:
            Inset(b, map, mirror(Box2({bc, yc}, {0.17f, 0.085f}, 1)), HousingRings(trim), trim, 0.003f);
            for (float dx : {-0.105f, 0.f, 0.105f})
                Inset(b, [&](Vec2 uv, float lift, Vec3* n) { return map(uv, lift + 0.004f, n); },
                      mirror(Box2({bc + dx, yc}, {0.038f, 0.07f}, 1)), TailLampRings(trim, lens, chrome), lens, 0.009f);
            Cover(b, map, mirror(Box2({bc, yc}, {0.17f, 0.085f}, 1)), cover, 0.017f);
            break;
        case TailLampShape::Rect:
            lamp(Box2({bc, yc}, {0.19f, 0.055f}, 1));
            Inset(b, [&](Vec2 uv, float lift, Vec3* n) { return map(uv, lift + 0.009f, n); },
                  mirror(Box2({bc - 0.1f, yc}, {0.05f, 0.03f}, 1)), {{1.f, 0.f, 0.8f, 0.003f, chrome}}, white, 0.003f);
            centre = {bc + 0.06f, yc};
            break;
        case TailLampShape::Oval: lamp(Ellipse({bc, yc}, {0.1f, 0.045f})); break;
        }
        centres.push_back(map({float(side) * centre.x, centre.y}, 0.012f, nullptr));
    }
    return b;
}

// Gathers every opening first and cuts them in one CutFace call along with the plate. `intake`
// asks for the lower opening; a grille that already serves as one turns it off.
void CarDetails::FrontFace(MeshBuilder& b, const EndFace& face, int faceSub, bool intake) const {
    int chrome = b.Sub("chrome");
    float cw = s_.HalfWidthAt(0.f), yT = s_.TopAt(0.f), yB = s_.SillAt(0.f), fh = yT - yB;
    float bc = cw + 0.05f, yc = yT - 0.065f;
    std::vector<FaceHole> holes;
    Outline lower = Box2({0, yB + 0.05f + 0.12f * fh}, {0.5f * cw + 0.12f, 0.035f + 0.1f * fh});
    switch (look_.grille) {
    // Replaces the default lower opening instead of adding a hole, so it is cut only when `intake`
    // is true. The seed sets the half width from 0.7 to 1.1 of cw and the taper up to 0.08 of cw
    // either way.
    case GrilleShape::Mouth: {
        // Wide or narrow, tall or slim, opening up or closing in towards its top.
        float w = cw * (0.7f + 0.4f * Pick(2)), top = yB + 0.06f + (0.2f + 0.16f * Pick(3)) * fh;
        float taper = 0.16f * (Pick(4) - 0.5f) * cw;
        lower = Rounded({{-w, yB + 0.04f}, {w, yB + 0.04f}, {w + taper, top}, {-w - taper, top}}, Pick(5) > 0.5f ? 2 : 3);
        break;
    }
    // Keeps the grille between the lamps: a half nose of 0.6 gives bc = 0.65 and a half width of
    // 0.41. On a very narrow nose the half width stays at 0.1.
    case GrilleShape::Upper: holes.push_back({Box2({0, yc}, {std::max(0.1f, bc - 0.24f), 0.032f}, 1), 0.025f, chrome, 1}); break;
    case GrilleShape::Kidney:
        for (float x : {-0.09f, 0.09f}) holes.push_back({Box2({x, yT - 0.07f}, {0.07f, 0.05f}), 0.03f, chrome, 3});
        break;
    case GrilleShape::Frame: { // a trapezoid mouth, widest at its top
        float top = yB + 0.05f + std::min(0.62f * fh, 0.28f);
        holes.push_back({Rounded({{-0.18f, yB + 0.05f}, {0.18f, yB + 0.05f}, {0.3f, top}, {-0.3f, top}}, 1), 0.04f, chrome, 3});
        intake = false; // the frame is the intake
        break;
    }
    case GrilleShape::Hex: {
        float yh = yB + 0.5f * fh, hh = 0.3f * fh;
        holes.push_back({Rounded({{-0.2f, yh - hh}, {0.2f, yh - hh}, {0.32f, yh}, {0.2f, yh + hh}, {-0.2f, yh + hh}, {-0.32f, yh}}, 1),
                         0.035f, chrome, 3});
        intake = false;
        break;
    }
    }
    if (intake) holes.push_back({lower, 0.04f, -1, 1});
    CutFace(b, face, faceSub, holes, Box2({0, yB + 0.52f * fh}, {0.26f, 0.058f}, 1));
}

void CarDetails::RearFace(MeshBuilder& b, const EndFace& face, int faceSub) const {
    float yT = s_.TopAt(1.f), yB = s_.SillAt(1.f);
    CutFace(b, face, faceSub, {}, Box2({0, yB + 0.46f * (yT - yB)}, {0.27f, 0.068f}, 1));
}

// Panel edges are ribbons through the body's own grid points, so they bend with the surface. Arch
// lips, sill trim, handles and flap do not follow the grid and go through FlankMap.
void CarDetails::ShutLines(MeshBuilder& b) const {
    int trim = b.Sub("trim_black"), chrome = b.Sub("chrome");
    const auto& st = s_.St();
    const float hw = 0.0035f, lift = 0.0015f;
    // A line through grid points (i, half-row j) on one side or across the top.
    auto line = [&](const std::vector<std::pair<int, int>>& ij, int side) {
        std::vector<Vec3> p, n;
        // Half-rows count upwards on either side, while the ring runs over the whole section: j =
        // 0 is k = 0 on side -1 and k = kRing - 1 on side 1.
        for (auto [i, j] : ij) {
            int k = side < 0 ? j : kRing - 1 - j;
            p.push_back(s_.P(i, k));
            n.push_back(s_.N(i, k));
        }
        Ribbon(b, trim, p, n, hw, lift);
    };
    auto across = [&](int i, int j0) { // from half-row j0 over the top to the other side
        std::vector<Vec3> p, n;
        for (int k = j0; k <= kRing - 1 - j0; ++k) p.push_back(s_.P(i, k)), n.push_back(s_.N(i, k));
        Ribbon(b, trim, p, n, hw, lift);
    };
    bool saloon = s_.Model().kind == BodyKind::Saloon;
    // Half the sum plus one puts the split a station towards the tail: 10 and 17 give 14.
    int doorMid = (st.doorStart + st.doorEnd) / 2 + 1;
    for (int side = -1; side <= 1; side += 2) {
        std::vector<std::pair<int, int>> front, rear, bottom, mid;
        for (int j = kBottomRows; j <= kShoulderRow; ++j) front.push_back({st.doorStart, j}), rear.push_back({st.doorEnd, j});
        for (int i = st.doorStart; i <= st.doorEnd; ++i) bottom.push_back({i, kBottomRows});
        line(front, side);
        line(rear, side);
        line(bottom, side);
        if (saloon) {
            for (int j = kBottomRows; j <= kShoulderRow; ++j) mid.push_back({doorMid, j});
            line(mid, side);
        }
        // Bonnet edge along the wing, and the boot lid's edge.
        std::vector<std::pair<int, int>> hood, boot;
        // The bonnet edge uses the row one above the boot's. The `across` calls below use the same
        // rows, which is what makes the lines meet at the corners.
        for (int i = st.hoodStart; i <= st.cowl; ++i) hood.push_back({i, kRoofEdgeRow + 1});
        for (int i = st.deck; i < s_.Stations(); ++i) boot.push_back({i, kRoofEdgeRow});
        line(hood, side);
        if (s_.Model().kind != BodyKind::Hatchback) line(boot, side);
        // Door handles just under the belt, near the door's rear edge.
        SurfaceMap flank = FlankMap(float(side));
        for (int door = 0; door < (saloon ? 2 : 1); ++door) {
            int iEnd = door == 0 ? (saloon ? doorMid : st.doorEnd) : st.doorEnd;
            // z falls towards the tail, so +0.16 moves the handle forward of the door's rear edge;
            // with a half length of 0.07 that leaves 9 cm.
            float z = s_.Z(iEnd) + 0.16f, y = s_.BeltAt(s_.Fraction(iEnd)) - 0.07f;
            Inset(b, flank, Box2({z, y}, {0.07f, 0.014f}, 1), {{1.f, -0.004f, 0.8f, 0.006f, chrome}}, chrome, 0.006f);
        }
    }
    across(st.hoodStart, kRoofEdgeRow + 1);
    across(st.cowl, kRoofEdgeRow + 1);
    if (s_.Model().kind != BodyKind::Hatchback) across(st.deck, kRoofEdgeRow);
    if (look_.archCladding) // a dark lip round each arch, standing out from the flank
        for (float az : {s_.FrontAxleZ(), s_.RearAxleZ()})
            for (float sd : {-1.f, 1.f}) {
                SurfaceMap flank = FlankMap(sd);
                std::vector<Vec3> p, n;
                for (int a = 0; a <= 14; ++a) {
                    float th = glm::radians(-5.f + 190.f * float(a) / 14.f);
                    Vec3 nn;
                    p.push_back(flank({az + 0.43f * std::cos(th), kTyreRadius + 0.43f * std::sin(th)}, 0.f, &nn));
                    n.push_back(nn);
                }
                Ribbon(b, trim, p, n, 0.035f, 0.006f);
            }
    if (look_.archCladding) // and a dark sill between them, so the flank reads less deep
        for (float sd : {-1.f, 1.f}) {
            SurfaceMap flank = FlankMap(sd);
            std::vector<Vec3> p, n;
            // Ends 0.41 from each axle, inside the arch lip's 0.43, so the strips overlap and no
            // paint shows between them.
            float z0 = s_.FrontAxleZ() - 0.41f, z1 = s_.RearAxleZ() + 0.41f;
            for (int a = 0; a <= 8; ++a) {
                float z = z0 + (z1 - z0) * float(a) / 8.f, f = (s_.NoseZ() - z) / s_.Model().length;
                Vec3 nn;
                p.push_back(flank({z, s_.SillAt(f) + 0.075f}, 0.f, &nn));
                n.push_back(nn);
            }
            Ribbon(b, trim, p, n, 0.045f, 0.006f);
        }
    // Fuel flap over the rear arch on its side.
    float side = look_.fuelOnRight ? 1.f : -1.f;
    float z = s_.RearAxleZ() + 0.05f, f = (s_.NoseZ() - z) / s_.Model().length;
    float y = s_.BeltAt(f) - 0.1f;
    Outline flap = look_.roundFuelFlap ? Ellipse({z, y}, {0.055f, 0.055f}, 12) : Box2({z, y}, {0.055f, 0.05f}, 1);
    // The round flap gets a chrome face; the square one is only a rim, so the paint shows inside
    // it.
    if (look_.roundFuelFlap) Inset(b, FlankMap(side), flap, {{1.f, lift, 0.9f, lift, trim}}, chrome, 0.003f);
    else Inset(b, FlankMap(side), flap, {{1.f, lift, 0.9f, lift, trim}});
}

// Gives seven points from -x to +x for either edge, so the top and bottom lists pair up by index.
std::vector<Vec3> CarDetails::ScreenEdge(bool top) const {
    int i = s_.St().cowl;
    float f = s_.Fraction(i), z0 = s_.Z(i), y0 = s_.TopAt(f), h = s_.Model().height - y0;
    float hw = s_.HalfWidthAt(f) * 0.8f;
    std::vector<Vec3> pts;
    const int cols = 6;
    for (int c = 0; c <= cols; ++c) {
        float u = -1.f + 2.f * float(c) / float(cols);
        float wrap = 0.06f * u * u; // the glass curves back at its sides
        if (!top) {
            // Stand on the scuttle: its height falls off towards the sides.
            float x = u * hw, y = y0;
            // The height is read off by the distance from the middle: between (0.6, 0.80) and
            // (0.4, 0.84), x = 0.5 stands at 0.82. Where no row pair spans x the height stays at
            // y0.
            for (int j = kRoofEdgeRow; j < kHalfRows - 1; ++j) {
                Vec2 a = s_.SectionAt(f, j), b = s_.SectionAt(f, j + 1);
                if (std::abs(x) <= a.x && std::abs(x) >= b.x) y = a.y + (b.y - a.y) * (a.x - std::abs(x)) / std::max(1e-5f, a.x - b.x);
            }
            pts.push_back({x, y - 0.01f, z0 - wrap});
        } else {
            // The top edge is at the car's full height and leans back by 0.875 of the rise: 0.4 up
            // means 0.35 towards the tail.
            pts.push_back({u * hw * 0.9f, y0 + h, z0 - 0.875f * h - wrap});
        }
    }
    return pts;
}

void CarDetails::Windscreen(MeshBuilder& b) const {
    int sub = b.Sub("window");
    auto lo = ScreenEdge(false), hi = ScreenEdge(true);
    // Each pane is drawn twice with opposite normals and its own vertices, so it can be lit from
    // outside and from the seats.
    for (int face = 0; face < 2; ++face)
        for (size_t c = 0; c + 1 < lo.size(); ++c) {
            Vec3 n = glm::normalize(glm::cross(lo[c + 1] - lo[c], hi[c] - lo[c]));
            if (n.z < 0) n = -n;
            if (face) n = -n;
            b.Quad(sub, b.Vertex(lo[c], n), b.Vertex(lo[c + 1], n), b.Vertex(hi[c + 1], n), b.Vertex(hi[c], n), n);
        }
}

MeshBuilder CarDetails::WindscreenFrame() const {
    MeshBuilder b;
    int sub = b.Sub("trim_black");
    auto lo = ScreenEdge(false), hi = ScreenEdge(true);
    auto tube = [&](Vec3 a, Vec3 c, float r) {
        Vec3 d = c - a;
        float len = glm::length(d);
        if (len < 1e-3f) return;
        b.Tube(sub, At(a) * glm::mat4_cast(engine::LookRotation(d / len)), r, len, 8, false);
    };
    tube(lo.front(), hi.front(), 0.022f);
    tube(lo.back(), hi.back(), 0.022f);
    for (size_t c = 0; c + 1 < hi.size(); ++c) tube(hi[c], hi[c + 1], 0.024f);
    return b;
}

void CarDetails::OpenCabin(MeshBuilder& b) const {
    int dark = b.Sub("interior_dark"), chrome = b.Sub("chrome");
    const auto& st = s_.St();
    float zf = s_.Z(st.cowl), zr = s_.Z(st.deck), H = s_.Model().height;
    float hw = s_.HalfWidthAt(s_.Fraction((st.cowl + st.deck) / 2)) * 0.86f;
    Vec3 up(0, 1, 0);
    // Floor, dash and seats.
    b.Quad(dark, b.Vertex({-hw, 0.3f, zf}, up), b.Vertex({hw, 0.3f, zf}, up), b.Vertex({hw, 0.3f, zr}, up),
           b.Vertex({-hw, 0.3f, zr}, up), up);
    float yDash = s_.TopAt(s_.Fraction(st.cowl)) - 0.05f;
    b.Box(dark, At({0, yDash - 0.08f, zf - 0.12f}), {hw * 1.9f, 0.16f, 0.26f});
    float zs = 0.5f * (zf + zr) - 0.05f;
    for (int side = -1; side <= 1; side += 2) {
        float x = float(side) * 0.31f;
        b.Box(dark, At({x, 0.38f, zs + 0.05f}), {0.46f, 0.1f, 0.46f});
        // Translating before rotating in the product tips the back about its own centre; -14
        // degrees moves its top towards the tail.
        b.Box(dark, At({x, 0.7f, zs - 0.2f}) * glm::rotate(Mat4(1.f), glm::radians(-14.f), Vec3(1, 0, 0)), {0.44f, 0.6f, 0.1f});
        // A roll hoop behind each seat.
        float yb = s_.TopAt(s_.Fraction(st.deck)) - 0.05f, yt = H - 0.09f, zh = zs - 0.36f;
        std::vector<Vec3> hoop;
        const float r = 0.16f;
        hoop.push_back({x - r, yb, zh});
        // Six steps of 30 degrees join one upright to the other. The crown is at yt, 9 cm below
        // the car's height, and the arc's ends are at yt - r.
        for (int a = 0; a <= 6; ++a) {
            float th = 3.14159265f * float(a) / 6.f;
            hoop.push_back({x - r * std::cos(th), yt - r + r * std::sin(th), zh});
        }
        hoop.push_back({x + r, yb, zh});
        for (size_t n = 0; n + 1 < hoop.size(); ++n) {
            Vec3 d = hoop[n + 1] - hoop[n];
            float len = glm::length(d);
            b.Tube(chrome, At(hoop[n]) * glm::mat4_cast(engine::LookRotation(d / len)), 0.022f, len, 8, false);
        }
    }
    // Steering wheel in front of the left seat, facing the driver.
    Mat4 wheel = At({-0.31f, yDash - 0.04f, zf - 0.38f}) * glm::rotate(Mat4(1.f), glm::radians(-25.f), Vec3(1, 0, 0));
    const int seg = 12;
    // Twelve straight tubes in the wheel's own plane. The `wheel` matrix stands first in the
    // product, so it tilts the ring as one, and the last end angle is a full turn, which closes
    // it.
    for (int a = 0; a < seg; ++a) {
        float t0 = 6.2831853f * float(a) / float(seg), t1 = 6.2831853f * float(a + 1) / float(seg);
        Vec3 p0(0.17f * std::cos(t0), 0.17f * std::sin(t0), 0), p1(0.17f * std::cos(t1), 0.17f * std::sin(t1), 0);
        Vec3 d = p1 - p0;
        b.Tube(dark, wheel * At(p0) * glm::mat4_cast(engine::LookRotation(glm::normalize(d))), 0.018f, glm::length(d), 6, false);
    }
}

} // namespace content
