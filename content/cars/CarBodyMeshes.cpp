/*
 * Builds the exterior meshes of a procedural car, plus its cabin shell and cage, from one
 * BodySurface grid of stations (i, nose to tail) and ring points (k, around the section). PanelOf
 * sorts grid cells into panels, MaterialOf names the paint material, and Emit turns the chosen
 * cells into quads with atlas UVs from ChartUV. Because the part builders share that grid and
 * PanelOf, neighbouring parts meet along the same cell edges. Numbered variants push the skin out
 * along its normals and add boxes, tubes or wing sections. The builders are const and return a
 * fresh MeshBuilder, so they can run in any order.
 */
#include "content/cars/CarBodyMeshes.h"

#include "content/cars/CarLook.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace content {
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using Panel = CarBodyMeshes::Panel;

namespace {
// Gives 0 at t = 0 and t = 1 and full strength from 0.15 to 0.85. A t outside 0 to 1 also gives 0,
// because the smaller of t and 1 - t is then negative and smoothstep clamps it.
float Fade(float t) { return glm::smoothstep(0.f, 0.15f, std::min(t, 1.f - t)); }
Mat4 At(Vec3 p) { return glm::translate(Mat4(1.f), p); }
} // namespace

CarBodyMeshes::CarBodyMeshes(const BodySurface& s) : s_(s), details_(s), floatingRoof_(LookOf(s.Model()).floatingRoof) {}

// Classifies the cell between stations i and i + 1. The tests go from the sill upwards and the
// first match wins, so their order is part of the rule: bumpers claim their stations before the
// skirt and doors are considered. HalfRow folds k, so both sides of the car share one set of
// rules.
Panel CarBodyMeshes::PanelOf(int i, int k) const {
    const auto& st = s_.St();
    int j = BodySurface::HalfRow(k);
    if (j < kShoulderRow) {
        if (i < st.frontBumperEnd) return Panel::BumperF;
        if (i >= st.rearBumperStart) return Panel::BumperR;
        if ((j == 1 || j == 2) && i >= st.frontArchEnd && i < st.rearArchStart) return Panel::Skirt;
        if (j >= kBottomRows && i >= st.doorStart && i < st.doorEnd) return Panel::Doors;
        return Panel::BodySide;
    }
    if (j < kRoofEdgeRow) {
        // Ahead of the cowl, behind the deck and on an open car there is no greenhouse, so this
        // band is plain painted body.
        if (s_.Roadster() || i < st.cowl || i >= st.deck) return Panel::BodyTop;
        // Dark pillars: one band of glass from the screen round to the tailgate.
        if (floatingRoof_) return i > st.cowl && i < st.deck - 1 ? Panel::Window : Panel::Roof;
        // A hatch's side glass stops well ahead of the tailgate, leaving a broad rear pillar.
        int glassEnd = st.deck - 1;
        // Walks the end of the glass forward until it lies at least 0.12 of the car's length ahead
        // of the deck. With the deck at 0.90, the glass ends at the first station at or before
        // 0.78. The stop at cowl + 1 keeps the loop in range; if it is reached, no side glass is
        // left.
        if (s_.Model().kind == BodyKind::Hatchback)
            while (glassEnd > st.cowl + 1 && s_.Fraction(glassEnd) > s_.Fraction(st.deck) - 0.12f) --glassEnd;
        // The B-pillar splits the side glass into the door's and the quarter light.
        int bPillar = s_.Model().kind == BodyKind::Saloon ? (st.doorStart + st.doorEnd) / 2 + 1 : st.doorEnd;
        // The cell at the cowl, the B-pillar cell and those from glassEnd on stay roof-coloured
        // and form the pillars.
        if (i > st.cowl && i < glassEnd && i != bPillar) return Panel::Window;
        return Panel::Roof;
    }
    bool outer = j == kRoofEdgeRow;
    if (i < st.hoodStart) return Panel::BodyTop;
    if (i < st.cowl) return outer ? Panel::BodyTop : Panel::Hood;
    if (s_.Roadster()) {
        // The opening starts two stations behind the cowl, leaving the cells at cowl and cowl + 1
        // as painted scuttle. The outermost top row stays painted too and forms the rim of the
        // opening.
        if (i < st.deck && i > st.cowl + 1) return outer ? Panel::BodyTop : Panel::Interior;
        return i < st.deck ? Panel::BodyTop : Panel::Trunk;
    }
    // A rounded roof's pillars take two rows, so they rise with the glass to the roof's crown
    // and the roof panel does not stand above them.
    bool pillar = outer || (s_.ArchedRoof() && j == kRoofEdgeRow + 1);
    if (i < st.roofFront) return pillar ? Panel::Roof : Panel::Window;
    if (i < st.roofRear) return Panel::Roof;
    // With a floating roof the rear pillar cells become glass as well, which joins the side
    // windows to the rear screen.
    if (i < st.deck) return pillar && !floatingRoof_ ? Panel::Roof : Panel::Window;
    return Panel::Trunk;
}

// The text after the underscore is more than a label: ChartUV searches for it to choose the vinyl
// area. Renaming a suffix here without changing ChartUV would send that panel to UV zero.
std::string CarBodyMeshes::MaterialOf(Panel p, bool left) {
    const char* side = left ? "_LeftSide" : "_RightSide";
    switch (p) {
    case Panel::BodySide: return std::string("body") + side;
    case Panel::BodyTop: return "body_TopHood";
    case Panel::Doors: return std::string("doors") + side;
    case Panel::Roof: return "roof_TopHood";
    case Panel::Trunk: return "trunk_TopHood";
    case Panel::Hood: return "hood_TopHood";
    case Panel::BumperF: return "bumperF_BumperFront";
    case Panel::BumperR: return "bumperR_BumperRear";
    case Panel::Skirt: return std::string("skirt") + side;
    case Panel::Window: return "window";
    case Panel::Interior: return "interior_dark";
    }
    return "";
}

// Projects a surface point onto the vinyl area named by the material's suffix. Offsets from the
// area's centre are scaled by the density into atlas units, and 1024 units make a UV of 1. With
// centre x 300, density 100 and z 1.5, a side point gets x = 300 - 150 = 150, or about 0.146.
Vec2 CarBodyMeshes::ChartUV(const std::string& mat, int i, int k, const Vec3& p) const {
    const auto& m = s_.Model();
    float D = s_.Density();
    const VinylArea* area = nullptr;
    Vec2 u(0.f);
    if (mat.find("LeftSide") != std::string::npos) {
        area = &m.leftSide;
        u = area->centre + Vec2(D * (0.f - p.z), D * (p.y - s_.MidFlankY()));
    } else if (mat.find("RightSide") != std::string::npos) {
        area = &m.rightSide;
        // Same as the left side but with the height negated, so the right chart is upside down
        // relative to the left while the nose still points to lower x on both.
        u = area->centre + Vec2(D * (0.f - p.z), -D * (p.y - s_.MidFlankY()));
    } else if (mat.find("TopHood") != std::string::npos) {
        area = &m.topHood;
        // Lengthwise distance is measured from the station midway along the roof, so that station
        // lands on the centre of the top area. TopChartAt uses the same origin and must stay in
        // step.
        float zc = s_.Z((s_.St().roofFront + s_.St().roofRear) / 2);
        u = area->centre + Vec2(D * (s_.Sigma(i) - s_.SigmaAtZ(zc)), D * s_.Alpha(i, k));
    } else if (mat.find("BumperFront") != std::string::npos) {
        area = &m.bumperFront;
        u = area->centre + Vec2(-D * s_.BetaFront(i, k), D * (p.y - s_.NoseCentreY()));
    } else if (mat.find("BumperRear") != std::string::npos) {
        area = &m.bumperRear;
        u = area->centre + Vec2(D * s_.BetaRear(i, k), D * (p.y - s_.TailCentreY()));
    }
    // Materials without a chart suffix, such as window and interior_dark, carry no vinyl and get a
    // constant UV.
    if (!area) return Vec2(0.f);
    // The area needs at least one rectangle, since front() on an empty list is undefined. Only the
    // first rectangle bounds the chart.
    const AtlasRect& r = area->rects.front();
    // Points that project past the rectangle are held 2 units inside its edge, so they stretch the
    // border instead of sampling a neighbouring area.
    u.x = std::clamp(u.x, r.x + 2.f, r.x + r.width - 2.f);
    u.y = std::clamp(u.y, r.y + 2.f, r.y + r.height - 2.f);
    return u / 1024.f;
}

// The top chart for points that are not on the grid, such as those of an added box. It finds the
// lengthwise position from z and uses x directly as the distance across, where ChartUV uses Alpha.
Vec2 CarBodyMeshes::TopChartAt(const Vec3& p) const {
    const auto& area = s_.Model().topHood;
    float D = s_.Density();
    float zc = s_.Z((s_.St().roofFront + s_.St().roofRear) / 2);
    Vec2 u = area.centre + Vec2(D * (s_.SigmaAtZ(p.z) - s_.SigmaAtZ(zc)), D * p.x);
    const AtlasRect& r = area.rects.front();
    u.x = std::clamp(u.x, r.x + 2.f, r.x + r.width - 2.f);
    u.y = std::clamp(u.y, r.y + 2.f, r.y + r.height - 2.f);
    return u / 1024.f;
}

// Walks the grid cell by cell. The select callback returns a cell's material, or an empty string
// to leave the cell out; offset is the distance to push a vertex along its normal, and may be null
// for none.
void CarBodyMeshes::Emit(MeshBuilder& b, const Select& select, const Offset& offset) const {
    int S = s_.Stations();
    std::map<std::pair<int, int>, uint32_t> cache; // (sub, grid index) -> vertex
    auto point = [&](int i, int k) { return s_.P(i, k) + s_.N(i, k) * (offset ? offset(i, k) : 0.f); };
    auto vertex = [&](int sub, const std::string& mat, int i, int k) {
        // The submesh is part of the key, so cells of one material share vertices and shade
        // smoothly, while a border between materials gets separate vertices with their own UVs.
        // The grid index is unique because k stays below kRing.
        auto key = std::make_pair(sub, i * kRing + k);
        if (auto it = cache.find(key); it != cache.end()) return it->second;
        Vec3 p = point(i, k);
        // The UV is taken from the surface point before the offset, so a bulged variant keeps the
        // same paint layout as the flat one and still lines up with its neighbours.
        uint32_t v = b.Vertex(p, s_.N(i, k), ChartUV(mat, i, k, s_.P(i, k)));
        cache[key] = v;
        return v;
    };
    for (int i = 0; i + 1 < S; ++i)
        for (int k = 0; k + 1 < kRing; ++k) {
            // Skipped cells leave the wheel openings; Trim adds the liners behind them.
            if (s_.InArch(i, k)) continue;
            std::string mat = select(i, k);
            if (mat.empty()) continue;
            int sub = b.Sub(mat);
            b.Quad(sub, vertex(sub, mat, i, k), vertex(sub, mat, i, k + 1), vertex(sub, mat, i + 1, k + 1),
                   vertex(sub, mat, i + 1, k));
        }
}

// Builds the flat end that closes the first or last station, one row per half-row from the bottom
// up. Unlike Emit, it calls offset without a null check. Pass the same offset as was given to
// Emit, or the rim of the face will part from the bumper skin.
EndFace CarBodyMeshes::Cap(bool front, const Offset& offset, const std::string& material) const {
    // The face stands between the left and right points of each half-row: those pairs stand at
    // one height and lean, so the face follows the nose's or tail's lean exactly, and each row's
    // normal tilts with it for smooth shading.
    int i = front ? 0 : s_.Stations() - 1;
    float out = front ? 1.f : -1.f;
    auto point = [&](int k) { return s_.P(i, k) + s_.N(i, k) * offset(i, k); };
    std::vector<FaceRow> rows;
    for (int j = 0; j < kHalfRows; ++j) {
        // Leaning direction from the neighbouring rows up the centre of the face.
        Vec3 up = point(std::min(j + 1, kHalfRows - 1)) - point(std::max(j - 1, 0));
        // Turns the upward direction a quarter turn in the side plane, which gives a normal
        // perpendicular to the lean. At the front, an up of (0, 1, -0.2) gives (0, 0.2, 1) before
        // scaling. Rows that coincide have no direction and fall back to straight ahead or
        // straight back.
        Vec3 n = glm::length(up) > 1e-6f ? glm::normalize(Vec3(0.f, -up.z, up.y) * out) : Vec3(0, 0, out);
        // Where the face folds almost level, the normal is tilted back so that it keeps pointing
        // out of the car's end.
        if (n.z * out < 0.2f) n = glm::normalize(Vec3(0.f, n.y, 0.2f * out));
        FaceRow r;
        r.lean = n;
        int kl = j, kr = kRing - 1 - j;
        r.left = point(kl), r.right = point(kr);
        // Half way to the body's own normal at the rim: the face shades as if it curved round
        // into the corners, and its edge shows no hard step.
        r.shadeLeft = glm::normalize(n + s_.N(i, kl)), r.shadeRight = glm::normalize(n + s_.N(i, kr));
        // UVs use the points without the offset, as Emit does, so paint on the face continues that
        // of the skin at the rim.
        Vec3 cl = s_.P(i, kl), cr = s_.P(i, kr);
        r.uvLeft = ChartUV(material, i, kl, Vec3(cl.x * 0.999f, cl.y, cl.z));
        r.uvRight = ChartUV(material, i, kr, Vec3(cr.x * 0.999f, cr.y, cr.z));
        rows.push_back(r);
    }
    return EndFace(rows);
}

// Keeps the sides, top, doors, roof and trunk. The panels left out have builders of their own, so
// emitting them here would draw them twice or cover the cabin opening.
MeshBuilder CarBodyMeshes::Body() const {
    MeshBuilder b;
    Emit(b, [&](int i, int k) -> std::string {
        Panel p = PanelOf(i, k);
        if (p == Panel::Hood || p == Panel::BumperF || p == Panel::BumperR || p == Panel::Skirt || p == Panel::Window ||
            p == Panel::Interior)
            return "";
        return MaterialOf(p, BodySurface::LeftHalf(k));
    }, nullptr);
    return b;
}

MeshBuilder CarBodyMeshes::Windows() const {
    MeshBuilder b;
    // The glass sits 8 mm inside the skin, so it reads as recessed in its frame.
    Emit(b, [&](int i, int k) -> std::string { return PanelOf(i, k) == Panel::Window ? "window" : ""; },
         [](int, int) { return -0.008f; });
    // PanelOf marks no cell of an open car as window, so all its glass comes from here.
    if (s_.Roadster()) details_.Windscreen(b);
    return b;
}

MeshBuilder CarBodyMeshes::Interior() const {
    MeshBuilder b;
    const auto& st = s_.St();
    int sub = b.Sub("interior_dark");
    // A cabin shell inside the greenhouse, facing inwards so it shows through the glass.
    int i0 = st.cowl, i1 = s_.Roadster() ? st.deck : st.deck;
    // An open car's cabin walls stop at the tub's edge.
    std::vector<int> rows = s_.Roadster() ? std::vector<int>{2, kShoulderRow, kRoofEdgeRow, kRoofEdgeRow + 1}
                                          : std::vector<int>{kShoulderRow - 2, kShoulderRow, kRoofEdgeRow, kHalfRows - 1};
    for (int i = i0; i < i1; ++i)
        for (int side = 0; side < 2; ++side)
            for (size_t r = 0; r + 1 < rows.size(); ++r) {
                // Shell points are surface points narrowed to 88% of their x and lowered by 5 cm,
                // which keeps the walls inside the outer skin. Side 1 mirrors the ring index to
                // reach the other half.
                auto P = [&](int ii, int j) {
                    int k = side == 0 ? j : kRing - 1 - j;
                    Vec3 p = s_.P(ii, k);
                    return Vec3(p.x * 0.88f, p.y - 0.05f, p.z);
                };
                Vec3 a = P(i, rows[r]), c = P(i + 1, rows[r]), d = P(i + 1, rows[r + 1]), e = P(i, rows[r + 1]);
                // The negated normal of one corner serves the whole quad, so each wall piece is
                // shaded flat. It is also handed to Quad as the direction to face.
                Vec3 in = -(s_.N(i, side == 0 ? rows[r] : kRing - 1 - rows[r]));
                b.Quad(sub, b.Vertex(a, in), b.Vertex(c, in), b.Vertex(d, in), b.Vertex(e, in), in);
            }
    if (s_.Roadster()) details_.OpenCabin(b);
    return b;
}

MeshBuilder CarBodyMeshes::Trim() const {
    MeshBuilder b;
    int sub = b.Sub("trim_black");
    // Arch liners: a band round each arch, 0.2 m in from the body side.
    for (float az : {s_.FrontAxleZ(), s_.RearAxleZ()})
        for (int side = -1; side <= 1; side += 2) {
            // Turns the axle's z into a fraction of the length from the nose, which is what
            // HalfWidthAt expects.
            float f = (s_.NoseZ() - az) / s_.Model().length;
            float xo = s_.HalfWidthAt(f) * float(side), xi = xo - 0.2f * float(side);
            std::vector<uint32_t> outer, inner;
            for (int a = 0; a <= 16; ++a) {
                // Seventeen points sweep from -10 to 190 degrees: step 0 is just below axle height
                // in front, step 8 is the top at 90, and step 16 is just below axle height behind.
                float th = glm::radians(-10.f + 200.f * float(a) / 16.f);
                Vec3 d(0, std::sin(th), std::cos(th));
                Vec3 p(0, kTyreRadius, az);
                // The 2 mm beyond the arch radius puts the liner just outside the wheel opening's
                // circle. The normals point back at the axle, since the liner is seen from the
                // wheel's side.
                p += d * (kArchRadius + 0.002f);
                outer.push_back(b.Vertex({xo * 0.995f, p.y, p.z}, -d));
                inner.push_back(b.Vertex({xi, p.y, p.z}, -d));
            }
            for (size_t a = 0; a + 1 < outer.size(); ++a) {
                b.Quad(sub, outer[a], outer[a + 1], inner[a + 1], inner[a]);
            }
        }
    details_.ShutLines(b);
    return b;
}

MeshBuilder CarBodyMeshes::HeadLamps(std::vector<Vec3>& centres) const { return details_.HeadLamps(centres); }

MeshBuilder CarBodyMeshes::BrakeLamps(std::vector<Vec3>& centres) const { return details_.BrakeLamps(centres); }

MeshBuilder CarBodyMeshes::Mirrors() const {
    MeshBuilder b;
    int sub = b.Sub("mirrors"), glass = b.Sub("chrome");
    // On the door's front corner at the belt: a stalk out to a housing with its glass facing back.
    int i = std::min(s_.St().cowl + 2, s_.Stations() - 1);
    for (int side = 0; side < 2; ++side) {
        float sx = side == 0 ? -1.f : 1.f;
        int k = side == 0 ? kShoulderRow : kRing - 1 - kShoulderRow;
        Vec3 p = s_.P(i, k);
        // The sign of sx mirrors the 8 degree turn, so the two housings are angled symmetrically.
        Mat4 turn = glm::rotate(Mat4(1.f), glm::radians(sx * 8.f), Vec3(0, 1, 0));
        b.Box(sub, At(p + Vec3(sx * 0.05f, 0.03f, 0)), {0.1f, 0.025f, 0.05f});
        Mat4 housing = At(p + Vec3(sx * 0.13f, 0.07f, -0.01f)) * turn;
        b.Box(sub, housing, {0.15f, 0.085f, 0.065f});
        b.Box(sub, housing * At({0, 0, 0.03f}) * glm::scale(Mat4(1.f), Vec3(0.9f, 0.8f, 1.f)), {0.15f, 0.085f, 0.04f});
        // The glass is centred 0.033 behind the housing's middle, just past half its 0.065 depth,
        // so it shows in front of the rear face.
        b.Box(glass, housing * At({0, 0, -0.033f}), {0.13f, 0.07f, 0.004f});
    }
    return b;
}

MeshBuilder CarBodyMeshes::Cage() const {
    MeshBuilder b;
    int sub = b.Sub("cage_metal");
    const auto& st = s_.St();
    // Hoops 5 cm inside the roof edge at the B-pillar and behind the seats, joined along the roof.
    auto hoop = [&](int i) {
        std::vector<Vec3> pts;
        for (int j : {2, kShoulderRow, kRoofEdgeRow, kRoofEdgeRow + 2}) {
            Vec3 p = s_.P(i, j) - s_.N(i, j) * 0.05f;
            pts.push_back(p);
        }
        std::vector<Vec3> all(pts.rbegin(), pts.rend());
        for (auto p : pts) all.push_back({-p.x, p.y, p.z});
        all.erase(all.begin() + long(pts.size()) - 1); // the top-centre side appears once
        std::reverse(all.begin(), all.end());
        return all;
    };
    auto tube = [&](Vec3 a, Vec3 c) {
        Vec3 d = c - a;
        float len = glm::length(d);
        // Dividing by a near-zero length would give an invalid direction. This happens when both
        // hoops fall on one station and their joining tubes shrink to nothing.
        if (len < 1e-3f) return;
        b.Tube(sub, At(a) * glm::mat4_cast(engine::LookRotation(d / len)), 0.02f, len, 8, false);
    };
    // The clamps keep the front hoop on the grid and stop the rear hoop from passing ahead of it
    // on a very short roof.
    int ia = std::min(st.roofFront + 1, s_.Stations() - 1), ib = std::max(st.roofRear - 1, ia);
    auto h0 = hoop(ia), h1 = hoop(ib);
    for (size_t n = 0; n + 1 < h0.size(); ++n) {
        tube(h0[n], h0[n + 1]);
        tube(h1[n], h1[n + 1]);
    }
    tube(h0[1], h1[1]);
    tube(h0[h0.size() - 2], h1[h1.size() - 2]);
    tube(h0[0], h1[2]);
    return b;
}

// Builds the skin, then the end face cut for grille, intake and plate, then the add-ons of variant
// v. Variant 0 is the unmodified shape, and a number without a case gets only the push-out.
MeshBuilder CarBodyMeshes::FrontBumper(int v) const {
    MeshBuilder b;
    const auto& st = s_.St();
    float i1 = float(st.frontBumperEnd);
    // The push-out cycles with v: 20 mm for 1, 28 mm for 2, 12 mm for 3 and 20 mm again for 4.
    float amp = v == 0 ? 0.f : 0.012f + 0.008f * float(v % 3);
    auto offset = [&](int i, int k) {
        // Runs from 0.5 at the nose, where Fade is full, to 1 at the arch end, where Fade is 0, so
        // the edge stays flush with the body.
        float s = 0.5f + 0.5f * float(i) / i1;          // the nose end is free, only the arch side fades
        // Nothing moves at the lamps' height and above, so no variant covers them.
        float r = 0.5f - 0.5f * float(BodySurface::HalfRow(k)) / float(CarDetails::kBumperFreeRow);
        // Falls from 1 at the lowest row to 0 at the shoulder. The final factor therefore goes
        // from 1.5 down towards 0.5, which pushes the chin out furthest.
        float low = 1.f - float(BodySurface::HalfRow(k)) / float(kShoulderRow);
        return amp * Fade(s) * Fade(std::max(r, 0.f)) * (0.5f + low);
    };
    Emit(b, [&](int i, int k) -> std::string { return PanelOf(i, k) == Panel::BumperF ? "bumperF_BumperFront" : ""; },
         offset);
    int trim = b.Sub("trim_black");
    float hw = s_.HalfWidthAt(0.f);
    float zN = s_.NoseZ(), y0 = s_.SillAt(0.f);
    // Grille, intake and plate are cut into this bumper's own face, so a pushed-out bumper never buries them.
    details_.FrontFace(b, Cap(true, offset, "bumperF_BumperFront"), b.Sub("bumperF_BumperFront"), v != 2);
    switch (v) {
    case 1: b.Box(trim, At({0, y0 + 0.01f, zN - 0.05f}), {hw * 2.1f, 0.015f, 0.22f}); break; // lip splitter
    case 2: // honeycomb intake
        // Three rows of nine cells; the middle row shifts by 0.04, half the 0.08 pitch, to give
        // the staggered pattern.
        for (int r = 0; r < 3; ++r)
            for (int c = -4; c <= 4; ++c)
                b.Box(trim, At({float(c) * 0.08f + (r & 1) * 0.04f, y0 + 0.06f + 0.035f * float(r), zN + 0.02f}),
                      {0.06f, 0.025f, 0.02f});
        break;
    case 3: // canards
        for (int side = -1; side <= 1; side += 2)
            for (int n = 0; n < 2; ++n)
                b.Box(trim, At({float(side) * (hw + 0.02f), y0 + 0.08f + 0.07f * float(n), zN - 0.22f}) *
                                glm::rotate(Mat4(1.f), glm::radians(float(side) * 12.f), Vec3(0, 0, 1)),
                      {0.14f, 0.01f, 0.12f});
        break;
    case 4: { // fog lamps
        int lamp = b.Sub("lightsnew");
        for (int side = -1; side <= 1; side += 2)
            b.Tube(lamp, At({float(side) * hw * 0.75f, y0 + 0.08f, zN - 0.03f}), 0.045f, 0.06f, 12);
        break;
    }
    default: break;
    }
    return b;
}

MeshBuilder CarBodyMeshes::RearBumper(int v) const {
    MeshBuilder b;
    const auto& st = s_.St();
    int S = s_.Stations();
    float i0 = float(st.rearBumperStart);
    // The push-out is 16 mm for variant 1, 22 mm for 2, 10 mm for 3, and repeats every three
    // variants.
    float amp = v == 0 ? 0.f : 0.01f + 0.006f * float(v % 3);
    // Fins on odd variants, cut-outs by pairs (none, twin, centre), a diffuser plate from 6 on:
    // every variant of a long exhaust table differs from the others.
    int fins = (v & 1) ? (v >= 6 ? 9 : 7) : 0;
    // Integer division pairs the variants: 2 and 3 give 1 (twin), 4 and 5 give 2 (centre), 6 and 7
    // return to 0. Variant 5 thus has seven fins and a centre cut-out, and variant 8 has twin
    // cut-outs and the plate but no fins.
    int cut = (v / 2) % 3;
    auto offset = [&](int i, int k) {
        // The reverse of the front bumper: 0 at the arch end, where the edge must stay flush,
        // rising to 0.5 at the tail, where Fade is full.
        float s = 0.5f * (float(i) - i0) / float(S - 1 - int(i0));
        float r = 0.5f - 0.5f * float(BodySurface::HalfRow(k)) / float(CarDetails::kBumperFreeRow);
        return amp * Fade(s) * Fade(std::max(r, 0.f));
    };
    // The lowest rows of the tail are a dark valance round the exhausts.
    Emit(b, [&](int i, int k) -> std::string {
        if (PanelOf(i, k) != Panel::BumperR) return "";
        return BodySurface::HalfRow(k) < 2 && i >= S - 4 ? "trim_black" : "bumperR_BumperRear";
    }, offset);
    details_.RearFace(b, Cap(false, offset, "bumperR_BumperRear"), b.Sub("bumperR_BumperRear"));
    int trim = b.Sub("trim_black");
    float hw = s_.HalfWidthAt(1.f);
    float zT = s_.TailZ(), y0 = s_.SillAt(1.f);
    // Fins are spread evenly over 0.72 m about the centre line: seven stand 0.12 m apart, nine
    // 0.09 m. The division by fins - 1 is reached only when there are fins.
    for (int n = 0; n < fins; ++n) // diffuser fins
        b.Box(trim, At({(float(n) - 0.5f * float(fins - 1)) * 0.72f / float(fins - 1), y0 + 0.03f, zT + 0.06f}),
              {0.012f, 0.08f, 0.25f});
    if (cut == 1) // twin cut-outs
        for (int side = -1; side <= 1; side += 2)
            b.Box(trim, At({float(side) * hw * 0.55f, y0 + 0.07f, zT - 0.005f}), {0.26f, 0.09f, 0.02f});
    if (v > 0 && cut == 2) b.Box(trim, At({0, y0 + 0.07f, zT - 0.005f}), {0.4f, 0.1f, 0.02f}); // centre cut-out
    if (v >= 6) b.Box(trim, At({0, y0 + 0.005f, zT + 0.12f}), {hw * 1.7f, 0.012f, 0.3f});       // diffuser plate
    return b;
}

MeshBuilder CarBodyMeshes::Skirt(int v) const {
    MeshBuilder b;
    const auto& st = s_.St();
    // Grows with the variant: 30 mm for 1, 40 mm for 2 and 50 mm for 3.
    float amp = v == 0 ? 0.f : 0.02f + 0.01f * float(v);
    float span = float(st.rearArchStart - st.frontArchEnd);
    Emit(b, [&](int i, int k) -> std::string {
        return PanelOf(i, k) == Panel::Skirt ? MaterialOf(Panel::Skirt, BodySurface::LeftHalf(k)) : "";
    }, [&](int i, int k) {
        float s = (float(i) - float(st.frontArchEnd)) / span;
        // Half-row 1 gives 0, row 2 gives 0.5 and row 3 gives 1. The sine below is then zero on
        // the upper and lower edges and full on the middle row, so the skirt bulges without
        // opening a gap to the panels above and below.
        float r = float(BodySurface::HalfRow(k) - 1) / 2.f;
        if (r < 0 || r > 1 || s < 0 || s > 1) return 0.f;
        return amp * Fade(0.5f * s + 0.25f) * std::sin(3.14159f * r);
    });
    int trim = b.Sub("trim_black");
    // z falls towards the tail, so z0 is the larger and z0 - z1 is a positive length.
    float z0 = s_.Z(st.frontArchEnd), z1 = s_.Z(st.rearArchStart);
    float hw = s_.HalfWidthAt(0.5f);
    for (int side = -1; side <= 1; side += 2) {
        if (v == 1) b.Box(trim, At({float(side) * (hw + 0.01f), 0.12f, 0.5f * (z0 + z1)}), {0.03f, 0.02f, (z0 - z1) * 0.9f});
        if (v == 2)
            for (int n = 0; n < 3; ++n)
                b.Box(trim, At({float(side) * (hw + 0.012f), 0.2f, z1 + 0.3f + 0.06f * float(n)}), {0.01f, 0.05f, 0.03f});
        if (v == 3) b.Box(trim, At({float(side) * (hw + 0.03f), 0.14f, z1 + 0.15f}), {0.06f, 0.01f, 0.25f});
    }
    return b;
}

MeshBuilder CarBodyMeshes::Hood(int v) const {
    MeshBuilder b;
    const auto& st = s_.St();
    // Variant 0 is the stock hood, so it has a scoop only if the model asks for one.
    bool scoop = v == 2 || (v == 0 && s_.Model().hoodScoop);
    float amp = v == 1 ? 0.04f : v == 0 ? 0.f : 0.015f;
    float span = float(st.cowl - st.hoodStart);
    Emit(b, [&](int i, int k) -> std::string { return PanelOf(i, k) == Panel::Hood ? "hood_TopHood" : ""; },
         [&](int i, int k) {
             float s = (float(i) - float(st.hoodStart)) / span;
             // 0 at the hood's outer row, rising towards the centre line. The smoothstep reaches
             // full height at 0.6, so the bulge has a broad flat top, and Fade brings it to zero
             // at the front edge and the cowl.
             float r = float(BodySurface::HalfRow(k) - kRoofEdgeRow - 1) / float(kTopRows - 1);
             return amp * Fade(s) * glm::smoothstep(0.f, 0.6f, r);
         });
    float zc = s_.Z((st.hoodStart + st.cowl) / 2);
    // Adding amp lifts the attached parts with the bulge; without it the thin vents would sink
    // into a raised hood.
    float y = s_.TopAt(s_.Fraction((st.hoodStart + st.cowl) / 2)) + amp;
    int trim = b.Sub("trim_black");
    int paint = b.Sub("hood_TopHood");
    if (scoop) {
        // Must be read before the box is added: MapUV gives the vertices from this index on the
        // top chart, so the scoop carries the same paint as the hood under it.
        uint32_t first = b.VertexCount();
        b.Box(paint, At({0, y + 0.03f, zc}) * glm::rotate(Mat4(1.f), glm::radians(-6.f), Vec3(1, 0, 0)), {0.42f, 0.06f, 0.45f});
        b.MapUV(first, [&](const Vec3& p) { return TopChartAt(p); });
        // The dark mouth sits 0.226 ahead of the middle, just past half the scoop's 0.45 length,
        // so it shows on the front face.
        b.Box(trim, At({0, y + 0.035f, zc + 0.226f}), {0.34f, 0.04f, 0.01f});
    }
    if (v == 3)
        for (int side = -1; side <= 1; side += 2)
            b.Box(trim, At({float(side) * 0.3f, y + 0.004f, zc}), {0.18f, 0.01f, 0.3f});
    if (v == 4)
        for (int n = 0; n < 6; ++n) b.Box(trim, At({0, y + 0.006f, zc - 0.15f + 0.06f * float(n)}), {0.5f, 0.012f, 0.02f});
    return b;
}

MeshBuilder CarBodyMeshes::Wing(int v) const {
    MeshBuilder b;
    // A car without a stock spoiler returns an empty mesh for variant 0, so callers must accept a
    // builder with no geometry.
    if (v == 0 && !s_.Model().stockSpoiler) return b;
    int sub = b.Sub("wing");
    const auto& st = s_.St();
    int S = s_.Stations();
    // On closed cars the station is one behind the deck, held between S - 5 and S - 3. With 40
    // stations, a deck at 30 gives 35 and a deck at 36 gives 37.
    int id = s_.Roadster() ? S - 3 : std::min(S - 3, std::max(st.deck + 1, S - 5));
    float z = s_.Z(id), y = s_.TopAt(s_.Fraction(id));
    float span = s_.Model().width * 0.86f;
    // NACA 4-digit section (cambered), extruded across the car.
    auto airfoil = [&](Vec3 lead, float chord, float thick, float camber, float angle, float width) {
        std::vector<Vec2> up, lo;
        const int n = 10;
        for (int q = 0; q <= n; ++q) {
            // Cosine spacing packs points near the leading and trailing edges, where the shape
            // changes fastest: the first step is about 0.024 of the chord, while the middle ones
            // are about 0.15.
            float x = 0.5f - 0.5f * std::cos(3.14159f * float(q) / float(n));
            float yt = 5 * thick * (0.2969f * std::sqrt(x) - 0.126f * x - 0.3516f * x * x + 0.2843f * x * x * x - 0.1015f * x * x * x * x);
            float p = 0.4f;
            float yc = x < p ? camber / (p * p) * (2 * p * x - x * x) : camber / ((1 - p) * (1 - p)) * (1 - 2 * p + 2 * p * x - x * x);
            up.push_back({x, yc + yt});
            lo.push_back({x, yc - yt});
        }
        // Joins the outline into one loop, from the trailing edge over the top to the nose and
        // back underneath. The lower side skips its first point, which is the shared nose, leaving
        // 21 points. The formula leaves the trailing edge slightly open, and the wrap from last to
        // first closes it.
        std::vector<Vec2> loop(up.rbegin(), up.rend());
        loop.insert(loop.end(), lo.begin() + 1, lo.end());
        // Rotation is about the leading edge, and the chord runs towards -z, so a positive angle
        // raises the trailing edge: 8 degrees on a 0.26 chord lifts it by about 36 mm.
        Mat4 m = At(lead) * glm::rotate(Mat4(1.f), glm::radians(angle), Vec3(1, 0, 0));
        std::vector<uint32_t> l, r;
        for (size_t q = 0; q < loop.size(); ++q) {
            Vec2 a = loop[q], c = loop[(q + 1) % loop.size()], pr = loop[(q + loop.size() - 1) % loop.size()];
            Vec2 t = c - pr;
            Vec3 nrm = Vec3(m * engine::Vec4(0, -t.x, t.y, 0));
            Vec3 pL(-width * 0.5f, a.y * chord, -a.x * chord), pR(width * 0.5f, a.y * chord, -a.x * chord);
            l.push_back(b.Vertex(Vec3(m * engine::Vec4(pL, 1)), nrm));
            r.push_back(b.Vertex(Vec3(m * engine::Vec4(pR, 1)), nrm));
        }
        Vec3 centre = Vec3(m * engine::Vec4(0, 0, -chord * 0.4f, 1));
        for (size_t q = 0; q < loop.size(); ++q) {
            size_t w = (q + 1) % loop.size();
            Vec3 mid = 0.25f * (b.Positions()[l[q]] + b.Positions()[l[w]] + b.Positions()[r[q]] + b.Positions()[r[w]]);
            Vec3 mid0 = Vec3(m * engine::Vec4(0, 0.f, -chord * 0.4f, 1));
            // The direction from a point inside the section to the quad's middle, without its
            // sideways part, tells Quad which way is out for top and underside alike.
            Vec3 o = mid - mid0;
            o.x = 0;
            b.Quad(sub, l[q], l[w], r[w], r[q], o);
        }
        // End caps.
        for (int side = 0; side < 2; ++side) {
            // Each end is closed by a fan from its first ring point, facing straight out along x.
            // The caps reuse the ring's vertices and so its normals.
            auto& ring = side ? r : l;
            Vec3 o = Vec3(m * engine::Vec4(side ? 1.f : -1.f, 0, 0, 0));
            for (size_t q = 1; q + 1 < ring.size(); ++q) b.Triangle(sub, ring[0], ring[q], ring[q + 1], o);
        }
        (void)centre;
    };
    // A pair of posts or end plates at +-x, leaning by `tilt` degrees about x.
    auto posts = [&](float x, float py, float pz, float tilt, Vec3 size) {
        for (int side = -1; side <= 1; side += 2)
            b.Box(sub, At({float(side) * x, py, pz}) * glm::rotate(Mat4(1.f), glm::radians(tilt), Vec3(1, 0, 0)), size);
    };
    switch (v) {
    case 0: // the model's own stock spoiler
        switch (LookOf(s_.Model()).wing) {
        case StockWingShape::Lip: airfoil({0, y + 0.003f, z + 0.06f}, 0.09f, 0.05f, 0.04f, -4.f, span * 0.8f); break;
        case StockWingShape::Pedestal:
            airfoil({0, y + 0.2f, z + 0.02f}, 0.22f, 0.11f, 0.06f, 5.f, span * 0.96f);
            posts(span * 0.3f, y + 0.09f, z - 0.06f, -12.f, {0.025f, 0.2f, 0.12f});
            break;
        case StockWingShape::Hoop:
            airfoil({0, y + 0.12f, z + 0.02f}, 0.2f, 0.1f, 0.05f, 4.f, span * 0.98f);
            posts(span * 0.49f, y + 0.06f, z - 0.08f, -28.f, {0.02f, 0.16f, 0.22f});
            break;
        // This shape ignores the deck position worked out above and takes its height, z and width
        // from the end of the roof.
        case StockWingShape::Roof: { // over the tailgate, at the roof's end
            int ir = s_.St().roofRear;
            airfoil({0, s_.TopAt(s_.Fraction(ir)) - 0.005f, s_.Z(ir) + 0.02f}, 0.24f, 0.08f, 0.05f, 10.f,
                    s_.HalfWidthAt(s_.Fraction(ir)) * 1.5f);
            break;
        }
        }
        break;
    case 1: airfoil({0, y + 0.01f, z + 0.12f}, 0.17f, 0.07f, 0.07f, -10.f, span * 0.95f); break; // lip
    case 2: airfoil({0, y, z + 0.18f}, 0.26f, 0.14f, 0.1f, -14.f, span * 0.95f); break;        // duck tail
    case 3: // pedestal
        airfoil({0, y + 0.2f, z + 0.05f}, 0.26f, 0.12f, 0.06f, 8.f, span);
        posts(span * 0.35f, y + 0.1f, z - 0.08f, 0.f, {0.03f, 0.2f, 0.14f});
        break;
    case 4: // swan-neck: wing hung from curved posts
        airfoil({0, y + 0.3f, z - 0.05f}, 0.3f, 0.12f, 0.08f, 10.f, span);
        posts(span * 0.25f, y + 0.12f, z + 0.02f, 25.f, {0.02f, 0.26f, 0.05f});
        posts(span * 0.25f, y + 0.3f, z - 0.07f, 0.f, {0.02f, 0.06f, 0.12f});
        break;
    // Also catches every number without its own case. The plates stand at 0.51 of the span,
    // exactly half the wing's 1.02 width, so they meet its tips; change the two together.
    default: // hoop: wing meeting raised end plates
        airfoil({0, y + 0.16f, z}, 0.22f, 0.12f, 0.05f, 6.f, span * 1.02f);
        posts(span * 0.51f, y + 0.09f, z - 0.1f, -20.f, {0.02f, 0.22f, 0.26f});
        break;
    }
    return b;
}

// A single pipe sits off-centre on the +x side. Otherwise pipe 0 goes to -x and any other index to
// +x, so only two positions exist: a half-width of 0.9 gives -0.54 and 0.54.
Vec3 CarBodyMeshes::ExhaustPoint(int pipe, int pipes) const {
    float hw = s_.HalfWidthAt(1.f);
    float x = pipes == 1 ? hw * 0.55f : (pipe == 0 ? -hw * 0.6f : hw * 0.6f);
    return {x, s_.SillAt(1.f) + 0.06f, s_.TailZ() - 0.03f};
}

// Uses the exhaust's own placement, so a tip stays in line with its pipe, 2 cm further back. The
// mount count must match the pipe count for that to hold.
Vec3 CarBodyMeshes::TipMount(int mount, int mounts) const {
    Vec3 p = ExhaustPoint(mount, mounts);
    p.z -= 0.02f;
    return p;
}

// At the base of the windscreen: 12 cm above the body and 10 cm behind the cowl station, on the
// centre line.
Vec3 CarBodyMeshes::HoodCameraPoint() const {
    int i = s_.St().cowl;
    return {0, s_.TopAt(s_.Fraction(i)) + 0.12f, s_.Z(i) - 0.1f};
}

// Placed 5 cm ahead of the nose so that the bumper's face stays behind the view.
Vec3 CarBodyMeshes::BumperCameraPoint() const { return {0, s_.NoseCentreY(), s_.NoseZ() + 0.05f}; }

} // namespace content
