/*
 * Works out the city as plain data on a plan in metres (x east, z north, held in Vec2's y): road
 * pieces, blocks with building plots, street furniture and trees. Generate runs the steps in a
 * fixed order, since each reads the lists filled before it: plots need the street classes, and
 * dressing needs the finished roads, blocks and plots. Get keeps one finished layout for the whole
 * program, while OnRoad, InPlot, BlockAt and FindRoute answer questions by scanning those lists.
 * RingLine gives the ring road's shape to the road pieces here and to the traffic lanes.
 */
#include "content/city/CityLayout.h"

#include "content/common/Rng.h"

#include <algorithm>
#include <cmath>

namespace content::city {

namespace {

constexpr uint64_t kCityFamily = 0x43495459; // "CITY"
constexpr uint64_t kGeneratorVersion = 1;

// Projects p onto the line through a and b and clamps to the ends, so a piece acts as a strip with
// round ends. A zero-length piece falls back to the distance from a instead of dividing by zero.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::length(p - (a + ab * t));
}

uint32_t Pack(float r, float g, float b) {
    auto c = [](float v) { return uint32_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

} // namespace

uint64_t CityLayout::Seed() { return ContentSeed(kCityFamily, 1, kGeneratorVersion); }

// Built on the first call and kept until the program ends. C++ guards a local static's
// initialisation, so threads arriving together still get one layout.
const CityLayout& CityLayout::Get() {
    static const CityLayout layout = Generate(Seed());
    return layout;
}

// The order is part of the contract. MakeBlocks adds the dock yard's concrete to `roads`,
// MakeDressing tests against roads and plots, and MakeSpawns walks the points MakeLanes made and
// skips those in plots.
CityLayout CityLayout::Generate(uint64_t seed) {
    CityLayout c;
    c.MakeRoads();
    c.MakeBlocks(seed);
    c.MakeDressing(seed);
    c.MakeLanes();
    c.MakeSpawns();
    c.MakeRoutes();
    return c;
}

// Takes two neighbouring nodes in either order, as the lower index names the segment. Avenues are
// the two centre lines and the square at index 2: there the lower index runs from -2 to 1, so the
// segment from 1 to 2 is still avenue but the one from 2 to 3 is not.
RoadClass CityLayout::SegmentClass(int i0, int j0, int i1, int j1) {
    if (i0 == i1) { // along z at x = 150 i
        int j = std::min(j0, j1);
        if (i0 == 0 || (std::abs(i0) == 2 && j >= -2 && j <= 1)) return RoadClass::Avenue;
    } else {
        int i = std::min(i0, i1);
        if (j0 == 0 || (std::abs(j0) == 2 && i >= -2 && i <= 1)) return RoadClass::Avenue;
    }
    return RoadClass::TwoLane;
}

// A closed loop parallel to the ring's median, `d` from the centre on the straights. Straights get
// points at most `step` apart, corners one about every `arcDeg` degrees. Each stretch leaves out
// its end point because the next begins there, so no point is doubled and callers link the last
// back to the first.
std::vector<Vec2> RingLine(float d, float step, float arcDeg) {
    // Clockwise seen from above (x east, z north): north side eastwards, east side southwards.
    const float s = kRingSide - kRingCornerRadius; // the arcs' centres at (±s, ±s)
    const float r = kRingCornerRadius + (d - kRingSide);
    std::vector<Vec2> out;
    struct Side { Vec2 from, to, centre; float a0; };
    // each side starts where the previous corner arc ends; the arc after it turns right 90°
    const Side sides[4] = {
        {{-s, d}, {s, d}, {s, s}, 90},     // north, then the NE arc from 90° down to 0°
        {{d, s}, {d, -s}, {s, -s}, 0},     // east, then SE: 0° to -90°
        {{s, -d}, {-s, -d}, {-s, -s}, -90}, // south, then SW: -90° to -180°
        {{-d, -s}, {-d, s}, {-s, s}, 180}, // west, then NW: 180° to 90°
    };
    for (const Side& side : sides) {
        float len = glm::length(side.to - side.from);
        int n = std::max(1, int(std::ceil(len / step)));
        for (int k = 0; k < n; ++k) out.push_back(side.from + (side.to - side.from) * (float(k) / float(n)));
        // With arcDeg 5 a corner gets 18 points. The angle falls from a0 by up to 90°, which keeps
        // the turn clockwise like the straights.
        int m = std::max(1, int(std::round(90.f / arcDeg)));
        for (int k = 0; k < m; ++k) {
            float a = glm::radians(side.a0 - 90.f * float(k) / float(m));
            out.push_back(side.centre + r * Vec2(std::cos(a), std::sin(a)));
        }
    }
    return out;
}

void CityLayout::MakeRoads() {
    // i picks a grid line and j a segment along it; swapping the two gives the segments across. So
    // i includes kNodes while j stops one short, and each segment is added once.
    for (int i = -kNodes; i <= kNodes; ++i)
        for (int j = -kNodes; j < kNodes; ++j) {
            RoadClass v = SegmentClass(i, j, i, j + 1);
            roads.push_back({{kBlock * i, kBlock * j}, {kBlock * i, kBlock * (j + 1)}, HalfWidth(v), Pavement(v), 0, v});
            RoadClass h = SegmentClass(j, i, j + 1, i);
            roads.push_back({{kBlock * j, kBlock * i}, {kBlock * (j + 1), kBlock * i}, HalfWidth(h), Pavement(h), 0, h});
        }
    // the cross avenues run on to the ring, and through the median openings to its far side
    const float inner = kRingSide - 16;
    const float aw = HalfWidth(RoadClass::Avenue);
    // North, east and west only: the avenue's south end has the roundabout instead.
    for (Vec2 out : {Vec2(0, 1), Vec2(1, 0), Vec2(-1, 0)}) {
        roads.push_back({out * kGridEdge, out * inner, aw, 0, 2, RoadClass::Avenue});
        roads.push_back({out * inner, out * kRingSide, aw, 0, 0, RoadClass::Avenue, false});
    }
    // the ring: median line, carriageways both sides
    std::vector<Vec2> ring = RingLine(kRingSide, 40, 5);
    // The modulo links the last point to the first and closes the ring. One piece covers both
    // carriageways, 13.5 m to each side of the median line.
    for (size_t k = 0; k < ring.size(); ++k)
        roads.push_back({ring[k], ring[(k + 1) % ring.size()], 13.5f, 0, 2.5f, RoadClass::Ring});
    // six right-turn ramps, R 60, each a quarter circle
    for (const Ramp& r : kRamps)
        for (int k = 0; k < 9; ++k) {
            // Nine chords per ramp, 10° each on a quarter circle. Neighbours share an end point,
            // and the signed difference a1 - a0 lets a ramp turn either way.
            float a = glm::radians(r.a0 + (r.a1 - r.a0) * float(k) / 9.f);
            float b = glm::radians(r.a0 + (r.a1 - r.a0) * float(k + 1) / 9.f);
            roads.push_back({r.centre + kRampRadius * Vec2(std::cos(a), std::sin(a)),
                             r.centre + kRampRadius * Vec2(std::cos(b), std::sin(b)),
                             2.25f, 0, 3, RoadClass::Ramp});
        }
    // the roundabout at the foot of the cross avenue: island r 12, ring 12-21
    for (int k = 0; k < 16; ++k) {
        float a = glm::radians(22.5f * float(k)), b = glm::radians(22.5f * float(k + 1));
        Vec2 c = kRoundabout;
        roads.push_back({c + 16.5f * Vec2(std::cos(a), std::sin(a)), c + 16.5f * Vec2(std::cos(b), std::sin(b)), 4.5f, 0, 0,
                         RoadClass::TwoLane});
    }
    // the quay: 36 m of concrete along the basin, no traffic
    roads.push_back({{-560, -650}, {560, -650}, 18, 0, 0, RoadClass::Quay});
}

// A positive margin asks for p to be that far inside the edge; a negative one widens the road, so
// -4 also catches points up to 4 m outside it. `paved` adds shoulder and pavement to the half
// width. The island is tested first because road pieces crossing the roundabout would otherwise
// cover it. The dock yard's containers stand on concrete that counts as road, so a true result
// doesn't rule out a building; InPlot tells that.
bool CityLayout::OnRoad(Vec2 p, float margin, bool paved) const {
    if (glm::length(p - kRoundabout) < kIslandRadius + margin) return false;
    for (const RoadPiece& r : roads) {
        float w = r.halfWidth + (paved ? r.shoulder + r.pavement : 0.f) - margin;
        if (w > 0 && SegmentDistance(p, r.a, r.b) <= w) return true;
    }
    return false;
}

// Plots are axis-aligned boxes, so growing both half extents by the margin is enough. Points
// exactly on the grown edge count as outside.
bool CityLayout::InPlot(Vec2 p, float margin) const {
    for (const Plot& q : plots)
        if (std::abs(p.x - q.center.x) < q.half.x + margin && std::abs(p.y - q.center.y) < q.half.y + margin) return true;
    return false;
}

// Null for indices outside the grid. The pointer goes into `blocks` and lives only as long as the
// layout.
const Block* CityLayout::BlockAt(int bi, int bj) const {
    for (const Block& b : blocks)
        if (b.bi == bi && b.bj == bj) return &b;
    return nullptr;
}

// Null when no route has this type and index; the first match wins.
const RouteDef* CityLayout::FindRoute(RaceType type, int index) const {
    for (const RouteDef& r : routes)
        if (r.type == type && r.index == index) return &r;
    return nullptr;
}

std::string RaceTypeName(RaceType t) {
    switch (t) {
    case RaceType::Sprint: return "Sprint";
    case RaceType::Drift: return "Drift";
    case RaceType::Drag: return "Drag";
    }
    return "Sprint";
}

float MeasuredLength(const RouteDef& r) {
    // The leg from F to T is left out: with five points, legs 0-1, 1-2 and 2-3 count and 3-4
    // doesn't. Writing k + 1 < size rather than subtracting from the unsigned size keeps an empty
    // route at 0.
    float len = 0;
    // S..F are the points with a successor; T (the last) only gives F one
    for (size_t k = 1; k + 1 < r.points.size(); ++k) len += glm::length(r.points[k] - r.points[k - 1]);
    return len;
}

namespace {

// Indices name a block's south-west node. The southernmost row is park in the west, then docks for
// 0 to 2 and the dock yard at 3; downtown is the 4 by 4 blocks inside the avenue square.
District DistrictOf(int bi, int bj) {
    if (bj == -4) return bi <= -1 ? District::Park : bi <= 2 ? District::Docks : District::DockYard;
    if (bi >= -2 && bi <= 1 && bj >= -2 && bj <= 1) return District::Downtown;
    if ((bi == -4 || bi == -3 || bi == 2 || bi == 3) && (bj == 2 || bj == 3)) return District::SmallHouses;
    if (bi == -3 && bj == 1) return District::Lot;
    return District::Apartments;
}

} // namespace

void CityLayout::MakeBlocks(uint64_t seed) {
    for (int bi = -kNodes; bi < kNodes; ++bi)
        for (int bj = -kNodes; bj < kNodes; ++bj) {
            Block b;
            b.bi = bi;
            b.bj = bj;
            b.district = DistrictOf(bi, bj);
            const float x0 = kBlock * bi, x1 = x0 + kBlock, z0 = kBlock * bj, z1 = z0 + kBlock;
            RoadClass w = SegmentClass(bi, bj, bi, bj + 1), e = SegmentClass(bi + 1, bj, bi + 1, bj + 1);
            RoadClass s = SegmentClass(bi, bj, bi + 1, bj), n = SegmentClass(bi, bj + 1, bi + 1, bj + 1);
            // lo and hi lie on the kerb lines, innerLo and innerHi behind the pavement. Each side
            // uses its own street's class, so a block between an avenue and a side street is not
            // centred in its cell.
            b.lo = {x0 + HalfWidth(w), z0 + HalfWidth(s)};
            b.hi = {x1 - HalfWidth(e), z1 - HalfWidth(n)};
            b.innerLo = b.lo + Vec2(Pavement(w), Pavement(s));
            b.innerHi = b.hi - Vec2(Pavement(e), Pavement(n));
            blocks.push_back(b);

            // buildings stand 8 m back from the kerb, clear of cars cutting corners
            Vec2 A = b.lo + Vec2(8), B = b.hi - Vec2(8);
            // A generator per block, with a key that is unique for indices from -8 to 7: block
            // (0,0) gives 136, (0,1) gives 137. Extra draws in one block leave the others as they
            // were.
            Pcg32 rng(SplitMix64(seed ^ uint64_t(16 * (bi + 8) + bj + 8)));
            // One brightness with red and blue shifted a little apart, for slightly warm or cold
            // greys. Near 1 the shifted channels can pass 1, and Pack clamps them.
            auto tint = [&](float lo, float hi) {
                float v = rng.Range(lo, hi);
                return Pack(v * rng.Range(0.92f, 1.08f), v, v * rng.Range(0.9f, 1.05f));
            };
            switch (b.district) {
            case District::Downtown: {
                int count = rng.Int(4, 6);
                // Four towers fill 2 by 2 cells, six fill 3 by 2, and five leave the last cell
                // empty.
                int cols = count == 4 ? 2 : 3, rows = 2;
                Vec2 cell = (B - A) / Vec2(float(cols), float(rows));
                bool core = bi >= -1 && bi <= 0 && bj >= -1 && bj <= 0;
                int placed = 0;
                for (int r = 0; r < rows; ++r)
                    for (int c2 = 0; c2 < cols; ++c2) {
                        if (placed++ >= count) continue;
                        // The cap keeps a tower 2 m inside its cell and the shift below from going
                        // negative. In a 40 m cell, a 24 m side may move 40/2 - 12 - 2 = 6 m
                        // either way, a 36 m one not at all.
                        float side = std::min(rng.Range(24, 40), std::min(cell.x, cell.y) - 4);
                        Vec2 half(side * 0.5f, side * rng.Range(0.42f, 0.5f));
                        Vec2 centre = A + cell * Vec2(c2 + 0.5f, r + 0.5f);
                        centre += Vec2(rng.Range(-1, 1), rng.Range(-1, 1)) * (cell * 0.5f - half - Vec2(2));
                        float h = core ? rng.Range(90, 160) : rng.Range(45, 100);
                        plots.push_back({centre, half, h, BuildingKind::Tower, rng.Int(0, 1), tint(0.75f, 1.0f), 10});
                    }
                break;
            }
            case District::Apartments: {
                float d = rng.Range(14, 18);
                int facade = rng.Int(2, 3);
                // Splits a slab at 40 to 60% of its length into two buildings with a 2 m gap.
                // Heights run from 5 x 3.1 = 15.5 m to 24.8 m. `5 - facade` swaps 2 and 3, so
                // about three in ten take the block's other facade.
                auto slab = [&](Vec2 lo, Vec2 hi, bool alongX) {
                    float f = rng.Range(0.4f, 0.6f);
                    Vec2 cut = lo + (hi - lo) * f;
                    Vec2 lo2 = alongX ? Vec2(cut.x + 1, lo.y) : Vec2(lo.x, cut.y + 1);
                    Vec2 hi1 = alongX ? Vec2(cut.x - 1, hi.y) : Vec2(hi.x, cut.y - 1);
                    for (auto [l, h] : {std::pair{lo, hi1}, std::pair{lo2, hi}}) {
                        float height = 3.1f * float(rng.Int(5, 8));
                        int fa = rng.Chance(0.7f) ? facade : 5 - facade;
                        plots.push_back({(l + h) * 0.5f, (h - l) * 0.5f, height, BuildingKind::Apartment, fa,
                                         tint(0.7f, 1.0f), 11});
                    }
                };
                slab({A.x, B.y - d}, B, true);
                slab(A, {B.x, A.y + d}, true);
                // The side slabs start 2 m beyond the depth of the north and south ones, so the
                // corners don't overlap and a courtyard stays open in the middle.
                slab({A.x, A.y + d + 2}, {A.x + d, B.y - d - 2}, false);
                slab({B.x - d, A.y + d + 2}, {B.x, B.y - d - 2}, false);
                break;
            }
            case District::SmallHouses: {
                auto house = [&](Vec2 c, bool alongX) {
                    Vec2 half = alongX ? Vec2(4.5f, 5.5f) : Vec2(5.5f, 4.5f);
                    plots.push_back({c, half, 6, BuildingKind::House, 4, tint(0.75f, 1.0f), 12});
                };
                // One house per full 20 m, spread evenly: a 110 m side gets 5, at 22 m spacing.
                // The side columns give up 15 m at each end, because the end rows reach 12 m in. A
                // side too short for a house gives 0, and the loop that divides by the count never
                // runs.
                int nx = int((B.x - A.x) / 20), nz = int((B.y - A.y - 30) / 20);
                for (int k = 0; k < nx; ++k) {
                    float x = A.x + (B.x - A.x) * (k + 0.5f) / float(nx);
                    house({x, B.y - 6.5f}, true);
                    house({x, A.y + 6.5f}, true);
                }
                for (int k = 0; k < nz; ++k) {
                    float z = A.y + 15 + (B.y - A.y - 30) * (k + 0.5f) / float(nz);
                    house({A.x + 6.5f, z}, false);
                    house({B.x - 6.5f, z}, false);
                }
                break;
            }
            case District::Docks: {
                // Two equal warehouses with a 10 m lane between them and 15 m yards to the north
                // and south; MakeDressing puts oil slicks into these gaps in one dock block.
                float w = (B.x - A.x - 10) * 0.5f;
                for (int k = 0; k < 2; ++k) {
                    Vec2 lo(A.x + k * (w + 10), A.y + 15), hi(lo.x + w, B.y - 15);
                    plots.push_back({(lo + hi) * 0.5f, (hi - lo) * 0.5f, rng.Range(8, 12), BuildingKind::Warehouse, 5,
                                     tint(0.6f, 0.9f), 11});
                }
                break;
            }
            case District::DockYard: {
                Vec2 c = (b.lo + b.hi) * 0.5f;
                // the yard's concrete counts as road for the drift that runs on it
                roads.push_back({c - Vec2(20, 0), c + Vec2(20, 0), 45, 0, 0, RoadClass::Quay});
                // Two containers with 36 m of free concrete between them.
                for (float sx : {-24.f, 24.f})
                    plots.push_back({c + Vec2(sx, 0), {6, 15}, 5.2f, BuildingKind::Container, 6,
                                     sx < 0 ? Pack(0.75f, 0.25f, 0.15f) : Pack(0.15f, 0.35f, 0.6f), 11});
                break;
            }
            // No plots here; MakeDressing fills these blocks with trees or cones.
            case District::Park:
            case District::Lot: break;
            }
        }
}

void CityLayout::MakeDressing(uint64_t seed) {
    // One generator serves all the dressing, so an added or dropped draw shifts everything placed
    // after it, unlike the per-block generators in MakeBlocks.
    Pcg32 rng(SplitMix64(seed ^ 0x5452454553ull)); // "TREES"
    auto nearNode = [](Vec2 p, float r) {
        float nx = std::round(p.x / kBlock) * kBlock, nz = std::round(p.y / kBlock) * kBlock;
        return std::abs(nx) <= kGridEdge && std::abs(nz) <= kGridEdge && std::abs(p.x - nx) < r && std::abs(p.y - nz) < r;
    };
    // street furniture along the grid: lamps every 40 m on both pavements, trees between them
    // on the avenues, benches, hydrants and signs here and there
    for (const RoadPiece& r : roads) {
        if (r.cls != RoadClass::TwoLane && r.cls != RoadClass::Avenue) continue;
        if (r.pavement <= 0) continue;
        Vec2 dir = glm::normalize(r.b - r.a);
        // The direction turned a quarter clockwise, so sgn 1 is the right-hand pavement when
        // looking from a to b.
        Vec2 side(dir.y, -dir.x);
        float len = glm::length(r.b - r.a);
        for (float sgn : {-1.f, 1.f}) {
            Vec2 off = side * sgn * (r.halfWidth + 0.8f);
            // On a 150 m segment t takes 20, 60 and 100. The first is under 24 m from the junction
            // along the road, so nearNode drops it together with its tree, leaving lamps at 60 and
            // 100 and avenue trees at 80 and 120.
            for (float t = 20; t < len - 10; t += 40) {
                Vec2 p = r.a + dir * t + off;
                if (nearNode(p, 24)) continue;
                lamps.push_back(p);
                // Runs parallel to `lamps` and points back at the road. Both lists must grow and
                // shrink together, which is why `clear` below is used on the other furniture only.
                lampFacing.push_back(-side * sgn);
                if (r.cls == RoadClass::Avenue) trees.push_back(r.a + dir * (t + 20) + side * sgn * (r.halfWidth + 2.2f));
            }
            if (rng.Chance(0.5f)) benches.push_back(r.a + dir * (len * rng.Range(0.35f, 0.65f)) + side * sgn * (r.halfWidth + r.pavement - 0.8f));
            if (rng.Chance(0.35f)) hydrants.push_back(r.a + dir * (len * rng.Range(0.3f, 0.7f)) + side * sgn * (r.halfWidth + 0.6f));
            if (rng.Chance(0.3f)) signs.push_back(r.a + dir * 30.f + side * sgn * (r.halfWidth + 0.5f));
        }
    }
    // small furniture keeps clear of the lamps and street trees (two jointed bodies in one
    // place would push each other over at the first step)
    auto clear = [&](std::vector<Vec2>& items) {
        std::erase_if(items, [&](Vec2 p) {
            for (const auto* list : {&lamps, &trees})
                for (Vec2 q : *list)
                    if (glm::length(p - q) < 2.f) return true;
            return false;
        });
    };
    // Must come after the loop over all roads, when every lamp and street tree is known. The block
    // trees added later need no check: they start 2 m behind the pavement.
    clear(benches);
    clear(hydrants);
    clear(signs);
    // traffic lights at the avenue crossings, set back on the pavement's inner side
    for (int i = -kNodes; i <= kNodes; ++i)
        for (int j = -kNodes; j <= kNodes; ++j) {
            // Nodes on the two centre avenues or on the outline of the avenue square. Those on the
            // grid's border get no lights.
            bool avenue = i == 0 || j == 0 || (std::abs(i) == 2 && std::abs(j) <= 2) || (std::abs(j) == 2 && std::abs(i) <= 2);
            if (!avenue || std::abs(i) == kNodes || std::abs(j) == kNodes) continue;
            for (Vec2 q : {Vec2(1, 1), Vec2(1, -1), Vec2(-1, 1), Vec2(-1, -1)}) {
                float w = 2 * kLaneWidth + 4.f;
                trafficLights.push_back(Vec2(kBlock * i, kBlock * j) + q * w);
            }
        }
    // trees: gardens, the park, courtyards, the green belt inside the ring
    for (const Block& b : blocks) {
        Vec2 A = b.innerLo + Vec2(2), B = b.innerHi - Vec2(2);
        int count = b.district == District::Park ? 90 : b.district == District::SmallHouses ? 26
                  : b.district == District::Apartments ? 10 : b.district == District::Downtown ? 6 : 0;
        // `tries` rises on each draw but k only on a planted tree, so a crowded block ends with
        // fewer trees instead of looping forever: 10 wanted means at most 200 draws.
        for (int k = 0, tries = 0; k < count && tries < count * 20; ++tries) {
            Vec2 p(rng.Range(A.x, B.x), rng.Range(A.y, B.y));
            if (InPlot(p, 2.5f)) continue;
            if (b.district == District::Park && std::abs(p.x - (b.lo.x + b.hi.x) * 0.5f) < 3) continue; // path
            trees.push_back(p);
            ++k;
        }
        // Two rows of seven, 7 m apart in the row and 40 m between rows: k = 8 lands at (19, 70)
        // from the inner corner.
        if (b.district == District::Lot)
            for (int k = 0; k < 14; ++k) cones.push_back(b.innerLo + Vec2(12 + 7 * (k % 7), 30 + 40 * (k / 7)));
        if (b.district == District::DockYard) {
            Vec2 c = (b.lo + b.hi) * 0.5f;
            for (int k = 0; k < 8; ++k) cones.push_back(c + Vec2(-56 + 16 * k, 52));
            for (Vec2 o : {Vec2(-50, -50), Vec2(50, -50), Vec2(0, 50)}) slicks.push_back({c + o});
        }
        if (b.district == District::Docks && b.bi == 1)
            // in the lane between the two warehouses and the yards before and behind them
            for (Vec2 o : {Vec2(-40, 56), Vec2(0, 0), Vec2(40, -56)}) slicks.push_back({(b.lo + b.hi) * 0.5f + o});
    }
    for (float x : {-450.f, -150.f, 150.f, 450.f}) slicks.push_back({{x, -650}});
    for (int k = 0; k < 10; ++k) cones.push_back({-520.f + 5.f * k, -640.f});
    // the belt between the grid and the ring
    for (int k = 0, tries = 0; k < 420 && tries < 20000; ++tries) {
        Vec2 p(rng.Range(-690, 690), rng.Range(-600, 690));
        if (std::abs(p.x) < kGridEdge + 12 && std::abs(p.y) < kGridEdge + 12) continue;
        if (OnRoad(p, -4, true)) continue;
        if (p.y < -600) continue;
        trees.push_back(p);
        ++k;
    }
}

} // namespace content::city
