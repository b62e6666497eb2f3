// The lane loops traffic follows and the spawn points along them. A way point has one
// successor, so each lane is a closed loop: clockwise round every block in the lane next to it
// (right turns only), one loop round the grid in the edge streets' outer lanes, the Boulevard's two
// inner lanes, two loops that carry the cross avenues' inner lanes over the ramps onto the ring,
// two that carry their kerb lanes over the stubs, turning left through the median openings onto the
// anticlockwise carriageway, and one loop per highway lane.
#include "content/city/CityLayout.h"

#include <algorithm>
#include <cmath>

namespace content::city {

namespace {

constexpr float kStreetStep = 28;
constexpr float kRingStep = 45;

// The corners in order; straights are split evenly at no more than `step`.
std::vector<Vec2> Polygon(const std::vector<Vec2>& corners, float step) {
    std::vector<Vec2> out;
    for (size_t k = 0; k < corners.size(); ++k) {
        Vec2 a = corners[k], b = corners[(k + 1) % corners.size()];
        int n = std::max(1, int(std::ceil(glm::length(b - a) / step)));
        for (int s = 0; s < n; ++s) out.push_back(a + (b - a) * (float(s) / float(n)));
    }
    return out;
}

// Points every `deg` degrees on a circle round c from angle a0 to a1 (degrees), both ends included.
std::vector<Vec2> Arc(Vec2 c, float r, float a0, float a1, float deg) {
    int n = std::max(1, int(std::round(std::abs(a1 - a0) / deg)));
    std::vector<Vec2> out;
    for (int k = 0; k <= n; ++k) {
        float a = glm::radians(a0 + (a1 - a0) * float(k) / float(n));
        out.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

std::vector<Vec2> RampLane(RampId id) {
    const Ramp& r = kRamps[id];
    // a vertex per 15°: the chords of 30° would cut 2 m into the 4.5 m ramp
    return Arc(r.centre, kRampRadius, r.a0, r.a1, 15);
}

// The clockwise ring lane `line` strictly between the points `from` and `to` on it.
std::vector<Vec2> RingBetween(const std::vector<Vec2>& line, Vec2 from, Vec2 to) {
    auto nearest = [&](Vec2 p) {
        size_t best = 0;
        for (size_t k = 1; k < line.size(); ++k)
            if (glm::length(line[k] - p) < glm::length(line[best] - p)) best = k;
        return best;
    };
    std::vector<Vec2> out;
    for (size_t k = (nearest(from) + 1) % line.size(), end = nearest(to); k != end; k = (k + 1) % line.size())
        out.push_back(line[k]);
    return out;
}

// A closed chain through the pieces in order: points under 6 m from the last kept one are dropped,
// links over `step` split evenly.
std::vector<Vec2> Chain(const std::vector<std::vector<Vec2>>& pieces, float step) {
    std::vector<Vec2> kept;
    for (const auto& piece : pieces)
        for (Vec2 p : piece)
            if (kept.empty() || glm::length(p - kept.back()) >= 6) kept.push_back(p);
    while (kept.size() > 1 && glm::length(kept.front() - kept.back()) < 6) kept.pop_back();
    return Polygon(kept, step);
}

// Distance from the road's centre to the lane next to its kerb.
float KerbLane(RoadClass c) { return CityLayout::HalfWidth(c) - kLaneWidth * 0.5f; }

} // namespace

namespace {

// A closed chain through the corners, each corner at the roundabout taken anticlockwise round its
// island (every 45 degrees on the ring's middle line) instead of across it.
std::vector<Vec2> RoundCorners(const std::vector<Vec2>& corners, float step) {
    const float ring = 16.5f;
    std::vector<Vec2> through;
    for (size_t k = 0; k < corners.size(); ++k) {
        Vec2 p = corners[k];
        if (glm::length(p - kRoundabout) > ring) {
            through.push_back(p);
            continue;
        }
        // where the lanes in and out meet the ring
        auto meet = [&](Vec2 from, Vec2 to) {
            Vec2 d = glm::normalize(to - from), f = from - kRoundabout;
            float b = glm::dot(f, d), c = glm::dot(f, f) - ring * ring;
            return from + d * (-b - std::sqrt(std::max(0.f, b * b - c)));
        };
        Vec2 in = meet(corners[(k + corners.size() - 1) % corners.size()], p);
        Vec2 out = meet(corners[(k + 1) % corners.size()], p);
        float a0 = glm::degrees(std::atan2(in.y - kRoundabout.y, in.x - kRoundabout.x));
        float a1 = glm::degrees(std::atan2(out.y - kRoundabout.y, out.x - kRoundabout.x));
        if (a1 < a0) a1 += 360;
        for (Vec2 q : Arc(kRoundabout, ring, a0, a1, 45)) through.push_back(q);
    }
    return Chain({through}, step);
}

} // namespace

void CityLayout::MakeLanes() {
    for (int bi = -kNodes; bi < kNodes; ++bi)
        for (int bj = -kNodes; bj < kNodes; ++bj) {
            const float x0 = kBlock * bi, x1 = x0 + kBlock, z0 = kBlock * bj, z1 = z0 + kBlock;
            float w = KerbLane(SegmentClass(bi, bj, bi, bj + 1)), e = KerbLane(SegmentClass(bi + 1, bj, bi + 1, bj + 1));
            float s = KerbLane(SegmentClass(bi, bj, bi + 1, bj)), n = KerbLane(SegmentClass(bi, bj + 1, bi + 1, bj + 1));
            LaneLoop loop;
            loop.name = "block " + std::to_string(bi) + "," + std::to_string(bj);
            loop.points = RoundCorners({{x0 + w, z0 + s}, {x0 + w, z1 - n}, {x1 - e, z1 - n}, {x1 - e, z0 + s}}, kStreetStep);
            lanes.push_back(std::move(loop));
        }
    const float edge = kGridEdge + kLaneWidth * 0.5f;
    LaneLoop perimeter;
    perimeter.name = "perimeter";
    // the south edge's lane runs through the roundabout: a corner of its own there
    perimeter.points = RoundCorners({{edge, edge}, {-edge, edge}, {-edge, -edge}, {0, -edge}, {edge, -edge}}, kStreetStep);
    lanes.push_back(std::move(perimeter));
    // the Boulevard square's inner lanes (the kerb lanes belong to the block loops): clockwise
    // inside the median line, anticlockwise outside it
    const float boulevard = 2 * kBlock, inside = boulevard - kLaneWidth * 0.5f, outside = boulevard + kLaneWidth * 0.5f;
    LaneLoop boulevardIn, boulevardOut;
    boulevardIn.name = "boulevard in";
    boulevardIn.points = Polygon({{-inside, -inside}, {-inside, inside}, {inside, inside}, {inside, -inside}}, kStreetStep);
    boulevardOut.name = "boulevard out";
    boulevardOut.points =
        Polygon({{outside, outside}, {-outside, outside}, {-outside, -outside}, {outside, -outside}}, kStreetStep);
    lanes.push_back(std::move(boulevardIn));
    lanes.push_back(std::move(boulevardOut));
    // The cross avenues' inner lanes run on over the stubs and the ramps to the ring's lane 1:
    // L3 takes the north and the west, turning back round the roundabout; L4 the east and the south.
    const float inner = kLaneWidth * 0.5f, stub = kGridEdge + 12;
    const Vec2 roundabout = kRoundabout;
    const std::vector<Vec2> ringLane1 = RingLine(kRingSide - 11.625f, kStreetStep, 5);
    auto rampEnd = [](RampId id) { return RampLane(id).back(); };
    auto rampStart = [](RampId id) { return RampLane(id).front(); };
    LaneLoop l3;
    l3.name = "L3";
    l3.points = Chain({Arc(roundabout, 16.5f, 70, 70, 1), {{inner, -kGridEdge + 55}, {inner, stub}}, RampLane(NorthOn),
                       RingBetween(ringLane1, rampEnd(NorthOn), rampStart(EastOff)), RampLane(EastOff),
                       {{stub, inner}, {-stub, inner}}, RampLane(WestOn),
                       RingBetween(ringLane1, rampEnd(WestOn), rampStart(NorthOff)), RampLane(NorthOff),
                       {{-inner, stub}, {-inner, -kGridEdge + 55}}, Arc(roundabout, 16.5f, 110, 430, 45)},
                      kStreetStep);
    lanes.push_back(std::move(l3));
    LaneLoop l4;
    l4.name = "L4";
    l4.points = Chain({{{-stub, -inner}, {stub, -inner}}, RampLane(EastOn),
                       RingBetween(ringLane1, rampEnd(EastOn), rampStart(WestOff)), RampLane(WestOff)},
                      kStreetStep);
    lanes.push_back(std::move(l4));
    // L5 and L6 run on in the cross avenues' kerb lanes to the ring and cross its clockwise
    // carriageway through the median openings to the anticlockwise lane next to the median. L5
    // goes out north, comes in from the west, runs east across town, goes out east, comes in from
    // the north and turns back round the roundabout; L6 goes out west and comes in from the east.
    const float kerb = KerbLane(RoadClass::Avenue), out1 = kRingSide + 1.5f + 0.75f + kRingLaneWidth * 0.5f;
    std::vector<Vec2> ringOut1 = RingLine(out1, kStreetStep, 5);
    std::reverse(ringOut1.begin(), ringOut1.end());
    const Vec2 northOut(kerb, out1), northIn(-kerb, out1), westIn(-out1, -kerb), westOut(-out1, kerb), eastOut(out1, -kerb),
        eastIn(out1, kerb);
    LaneLoop l5;
    l5.name = "L5";
    l5.sharesTownLanes = true;
    l5.points = Chain({{{kerb, -kGridEdge + 55}, northOut}, RingBetween(ringOut1, northOut, westIn), {westIn, eastOut},
                       RingBetween(ringOut1, eastOut, northIn), {northIn, {-kerb, -kGridEdge + 55}},
                       Arc(roundabout, 18.75f, 105, 435, 45)},
                      kStreetStep);
    lanes.push_back(std::move(l5));
    LaneLoop l6;
    l6.name = "L6";
    l6.sharesTownLanes = true;
    l6.points = Chain({{eastIn, westOut}, RingBetween(ringOut1, westOut, eastIn)}, kStreetStep);
    lanes.push_back(std::move(l6));
    // ring lanes: three clockwise on the inner carriageway, three the other way outside
    const float median = 1.5f, margin = 0.75f;
    for (int k = 0; k < 3; ++k) {
        float off = median + margin + kRingLaneWidth * (float(k) + 0.5f);
        LaneLoop in, out;
        in.highway = out.highway = true;
        in.name = "ring in " + std::to_string(3 - k);
        in.points = RingLine(kRingSide - off, kRingStep, 5);
        out.name = "ring out " + std::to_string(k + 1);
        out.points = RingLine(kRingSide + off, kRingStep, 5);
        std::reverse(out.points.begin(), out.points.end());
        lanes.push_back(std::move(in));
        lanes.push_back(std::move(out));
    }
}

void CityLayout::MakeSpawns() {
    auto nearJunction = [](Vec2 p) {
        float nx = std::round(p.x / kBlock) * kBlock, nz = std::round(p.y / kBlock) * kBlock;
        return std::abs(p.x - nx) < 30 && std::abs(p.y - nz) < 30;
    };
    // street loops reaching out over the stubs and ramps spawn only inside the grid
    auto beyondGrid = [](Vec2 p) { return std::max(std::abs(p.x), std::abs(p.y)) > kGridEdge + 10; };
    const float straight = kRingSide - kRingCornerRadius;
    // ... but those sharing the town's lanes only on the ring straights, clear of the openings
    auto onRingStraight = [&](Vec2 p) {
        float across = std::min(std::abs(p.x), std::abs(p.y));
        return std::max(std::abs(p.x), std::abs(p.y)) > kRingSide && across < straight && across > 30;
    };
    for (int pass = 0; pass < 2; ++pass) {
        bool highway = pass == 1;
        if (highway) highwayPointsStartIndex = int(spawns.size());
        for (size_t l = 0; l < lanes.size(); ++l) {
            if (lanes[l].highway != highway) continue;
            const auto& pts = lanes[l].points;
            for (size_t k = 0; k < pts.size(); k += highway ? 3 : 4) {
                Vec2 p = pts[k];
                bool skip = highway                   ? std::abs(p.x) > straight && std::abs(p.y) > straight
                            : lanes[l].sharesTownLanes ? !onRingStraight(p)
                                                       : nearJunction(p) || glm::length(p - start) < 60 || beyondGrid(p);
                if (skip) continue;
                if (InPlot(p, 5)) continue;
                spawns.push_back({int(l), int(k), highway});
            }
        }
    }
}

} // namespace content::city
