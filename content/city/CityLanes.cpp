// The lane loops traffic follows and the spawn points along them. A way point has one
// successor, so each lane is a closed loop: clockwise round every block in the lane next to it
// (right turns only), one loop round the grid in the edge streets' outer lanes, the Boulevard's two
// inner lanes, and one loop per highway lane.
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

// Distance from the road's centre to the lane next to its kerb.
float KerbLane(RoadClass c) { return CityLayout::HalfWidth(c) - kLaneWidth * 0.5f; }

} // namespace

void CityLayout::MakeLanes() {
    for (int bi = -kNodes; bi < kNodes; ++bi)
        for (int bj = -kNodes; bj < kNodes; ++bj) {
            const float x0 = kBlock * bi, x1 = x0 + kBlock, z0 = kBlock * bj, z1 = z0 + kBlock;
            float w = KerbLane(SegmentClass(bi, bj, bi, bj + 1)), e = KerbLane(SegmentClass(bi + 1, bj, bi + 1, bj + 1));
            float s = KerbLane(SegmentClass(bi, bj, bi + 1, bj)), n = KerbLane(SegmentClass(bi, bj + 1, bi + 1, bj + 1));
            LaneLoop loop;
            loop.name = "block " + std::to_string(bi) + "," + std::to_string(bj);
            loop.points = Polygon({{x0 + w, z0 + s}, {x0 + w, z1 - n}, {x1 - e, z1 - n}, {x1 - e, z0 + s}}, kStreetStep);
            lanes.push_back(std::move(loop));
        }
    const float edge = kGridEdge + kLaneWidth * 0.5f;
    LaneLoop perimeter;
    perimeter.name = "perimeter";
    perimeter.points = Polygon({{edge, edge}, {-edge, edge}, {-edge, -edge}, {edge, -edge}}, kStreetStep);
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
    const float straight = kRingSide - kRingCornerRadius;
    for (int pass = 0; pass < 2; ++pass) {
        bool highway = pass == 1;
        if (highway) highwayPointsStartIndex = int(spawns.size());
        for (size_t l = 0; l < lanes.size(); ++l) {
            if (lanes[l].highway != highway) continue;
            const auto& pts = lanes[l].points;
            for (size_t k = 0; k < pts.size(); k += highway ? 3 : 4) {
                Vec2 p = pts[k];
                if (highway ? (std::abs(p.x) > straight && std::abs(p.y) > straight)
                            : (nearJunction(p) || glm::length(p - start) < 60))
                    continue;
                if (InPlot(p, 5)) continue;
                spawns.push_back({int(l), int(k), highway});
            }
        }
    }
}

} // namespace content::city
