// The city's plan: lanes, spawn points and race routes against the roads and plots they must
// respect.
#include "content/city/CityLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace content::city;

// Samples every metre of the link a..b.
template <class F>
bool AllAlong(Vec2 a, Vec2 b, F&& ok) {
    int n = std::max(1, int(std::ceil(glm::length(b - a))));
    for (int k = 0; k <= n; ++k)
        if (!ok(a + (b - a) * (float(k) / float(n)))) return false;
    return true;
}

TEST(CityLanes, EveryLoopClosesAlongTheCarriagewayWithLinksOfAtLeastSixMetres) {
    const CityLayout& city = CityLayout::Get();
    // 64 block loops, the perimeter, two on the Boulevard, L3 to L6 and six on the ring
    ASSERT_EQ(city.lanes.size(), 77u);
    for (const LaneLoop& loop : city.lanes) {
        ASSERT_GE(loop.points.size(), 4u) << loop.name;
        for (size_t k = 0; k < loop.points.size(); ++k) {
            Vec2 a = loop.points[k], b = loop.points[(k + 1) % loop.points.size()]; // the last closes the loop
            EXPECT_GE(glm::length(b - a), 6.f) << loop.name << " link " << k;
            EXPECT_LE(glm::length(b - a), loop.highway ? 45.5f : 28.5f) << loop.name << " link " << k;
            EXPECT_TRUE(AllAlong(a, b, [&](Vec2 p) { return city.OnRoad(p, 0.9f); }))
                << loop.name << " link " << k << " leaves the road at " << a.x << "," << a.y;
        }
    }
}

TEST(CityLanes, TrafficKeepsRightSoBlockLoopsTurnRightAndRingLanesRunWithTheirCarriageway) {
    const CityLayout& city = CityLayout::Get();
    for (const LaneLoop& loop : city.lanes) {
        // signed area: clockwise seen from above (x east, z north) is negative
        float area = 0;
        for (size_t k = 0; k < loop.points.size(); ++k) {
            Vec2 a = loop.points[k], b = loop.points[(k + 1) % loop.points.size()];
            area += a.x * b.y - b.x * a.y;
        }
        bool clockwise = area < 0;
        bool inner = glm::length(loop.points[0]) < glm::length(Vec2(kRingSide)) && loop.highway
                         ? std::max(std::abs(loop.points[0].x), std::abs(loop.points[0].y)) < kRingSide
                         : false;
        // L5 and L6 turn left onto the anticlockwise carriageway and back
        if (loop.name == "perimeter" || loop.name == "boulevard out" || loop.name == "L5" || loop.name == "L6")
            EXPECT_FALSE(clockwise) << loop.name;
        else if (loop.highway) EXPECT_EQ(clockwise, inner) << loop.name;
        else EXPECT_TRUE(clockwise) << loop.name;
    }
}

// True when some loop has a link passing within 0.5 m of p heading along dir.
bool LaneCovered(const CityLayout& city, Vec2 p, Vec2 dir) {
    for (const LaneLoop& loop : city.lanes)
        for (size_t k = 0; k < loop.points.size(); ++k) {
            Vec2 a = loop.points[k], b = loop.points[(k + 1) % loop.points.size()];
            Vec2 d = glm::normalize(b - a);
            float t = std::clamp(glm::dot(p - a, d), 0.f, glm::length(b - a));
            if (glm::length(a + d * t - p) < 0.5f && glm::dot(d, dir) > 0.99f) return true;
        }
    return false;
}

TEST(CityLanes, EveryAvenueLaneStubKerbLaneAndRampCarriesTrafficInItsDirection) {
    const CityLayout& city = CityLayout::Get();
    // every grid segment of the avenues (the cross and the Boulevard square), between the junctions
    for (int i = -kNodes; i <= kNodes; ++i)
        for (int j = -kNodes; j < kNodes; ++j)
            for (bool alongZ : {true, false}) {
                Vec2 from = alongZ ? Vec2(kBlock * i, kBlock * j) : Vec2(kBlock * j, kBlock * i);
                Vec2 to = from + (alongZ ? Vec2(0, kBlock) : Vec2(kBlock, 0));
                RoadClass c = alongZ ? CityLayout::SegmentClass(i, j, i, j + 1) : CityLayout::SegmentClass(j, i, j + 1, i);
                if (c != RoadClass::Avenue) continue;
                Vec2 along = glm::normalize(to - from), right(along.y, -along.x); // keep right
                for (float off : {1.75f, 5.25f})
                    for (float t = 40; t <= kBlock - 40; t += 10) {
                        Vec2 p = from + along * t;
                        if (glm::length(p - Vec2(0, -kGridEdge)) < 60) continue; // the roundabout's approach
                        EXPECT_TRUE(LaneCovered(city, p + right * off, along)) << p.x << "," << p.y << " lane " << off;
                        EXPECT_TRUE(LaneCovered(city, p - right * off, -along)) << p.x << "," << p.y << " lane " << -off;
                    }
            }
    // the stubs from the grid's edge to the ring (north, east, west): both kerb lanes, up to the
    // median opening
    for (Vec2 out : {Vec2(0, 1), Vec2(1, 0), Vec2(-1, 0)}) {
        Vec2 right(out.y, -out.x);
        for (float t = kGridEdge + 10; t <= kRingSide - 20; t += 10) {
            EXPECT_TRUE(LaneCovered(city, out * t + right * 5.25f, out)) << "stub " << out.x << "," << out.y << " out at " << t;
            EXPECT_TRUE(LaneCovered(city, out * t - right * 5.25f, -out)) << "stub " << out.x << "," << out.y << " in at " << t;
        }
    }
    for (int r = 0; r < 6; ++r) {
        const Ramp& ramp = kRamps[r];
        float a = glm::radians((ramp.a0 + ramp.a1) * 0.5f);
        Vec2 radial(std::cos(a), std::sin(a)), tangent(radial.y, -radial.x); // the ramps turn right
        // a lane vertex sits on the centre line at mid-ramp, leaving it along the ramp
        bool carried = false;
        for (const LaneLoop& loop : city.lanes)
            for (size_t k = 0; k < loop.points.size(); ++k) {
                Vec2 p = loop.points[k], q = loop.points[(k + 1) % loop.points.size()];
                if (glm::length(p - (ramp.centre + kRampRadius * radial)) < 0.5f && glm::dot(glm::normalize(q - p), tangent) > 0.9f)
                    carried = true;
            }
        EXPECT_TRUE(carried) << "ramp " << r;
    }
}

TEST(CityLanes, NoLinkTurnsBackOnTheOneBeforeIt) {
    for (const LaneLoop& loop : CityLayout::Get().lanes) {
        const auto& pts = loop.points;
        for (size_t k = 0; k < pts.size(); ++k) {
            Vec2 a = pts[k], b = pts[(k + 1) % pts.size()], c = pts[(k + 2) % pts.size()];
            EXPECT_GT(glm::dot(glm::normalize(b - a), glm::normalize(c - b)), -0.1f) << loop.name << " at " << b.x << "," << b.y;
        }
    }
}

TEST(CitySpawns, SpawnPointsStayOffPlotsAndTheStartAndHighwayPointsComeLast) {
    const CityLayout& city = CityLayout::Get();
    ASSERT_GT(city.highwayPointsStartIndex, 100);
    ASSERT_GT(int(city.spawns.size()), city.highwayPointsStartIndex + 50);
    for (size_t k = 0; k < city.spawns.size(); ++k) {
        const SpawnPoint& s = city.spawns[k];
        Vec2 p = city.lanes[size_t(s.loop)].points[size_t(s.index)];
        EXPECT_EQ(s.highway, int(k) >= city.highwayPointsStartIndex) << k;
        EXPECT_EQ(s.highway, city.lanes[size_t(s.loop)].highway) << k;
        EXPECT_FALSE(city.InPlot(p, 5)) << "spawn " << k << " at " << p.x << "," << p.y;
        EXPECT_GE(glm::length(p - city.start), 60.f) << k;
        EXPECT_TRUE(city.OnRoad(p, 0.9f)) << k;
    }
    EXPECT_TRUE(city.OnRoad(city.start, 0.9f));
    EXPECT_FALSE(city.InPlot(city.start, 3));
}

TEST(CityPlots, BuildingsStandOffTheRoadsAndPavements) {
    const CityLayout& city = CityLayout::Get();
    ASSERT_GT(city.plots.size(), 400u);
    for (const Plot& q : city.plots)
        if (q.kind != BuildingKind::Container) // the stacks stand in the yard's concrete on purpose
        for (Vec2 c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1), Vec2(0, 0)})
            EXPECT_FALSE(city.OnRoad(q.center + q.half * c, -1.f, true)) << q.center.x << "," << q.center.y;
}

TEST(CityRoutes, FifteenRoutesOnTheRoadsWithTheDesignedLengths) {
    const CityLayout& city = CityLayout::Get();
    int counts[3] = {0, 0, 0};
    for (const RouteDef& r : city.routes) {
        ++counts[int(r.type)];
        std::string id = RaceTypeName(r.type) + " " + std::to_string(r.index) + " " + r.name;
        float len = MeasuredLength(r);
        EXPECT_NEAR(len, r.designLength, 0.01f * r.designLength) << id;
        // Way points stand on the road; the links between them cut the corners, and the
        // driven path is checked by the follower that drives every route.
        for (size_t k = 0; k < r.points.size(); ++k) EXPECT_TRUE(city.OnRoad(r.points[k], 0.5f, true)) << id << " point " << k;
        // the start's successor lies straight ahead, past every grid slot
        if (r.type != RaceType::Drift || r.index != 1) {
            EXPECT_GE(glm::length(r.points[1] - r.points[0]), r.type == RaceType::Drag ? 10.f : 60.f) << id;
        }
    }
    EXPECT_EQ(counts[0], 9);
    EXPECT_EQ(counts[1], 4);
    EXPECT_EQ(counts[2], 2);
}

TEST(CityLayout, TheSameSeedGivesTheSameCity) {
    CityLayout a = CityLayout::Generate(CityLayout::Seed()), b = CityLayout::Generate(CityLayout::Seed());
    ASSERT_EQ(a.plots.size(), b.plots.size());
    for (size_t k = 0; k < a.plots.size(); ++k) {
        EXPECT_EQ(a.plots[k].center, b.plots[k].center);
        EXPECT_EQ(a.plots[k].height, b.plots[k].height);
    }
    EXPECT_EQ(a.trees, b.trees);
    CityLayout c = CityLayout::Generate(CityLayout::Seed() + 1);
    EXPECT_NE(a.trees, c.trees);
}

} // namespace

#include "content/city/CityMap.h"

namespace {

using namespace content::city;

content::Rgba8 MapAt(const content::Image& img, Vec2 world) {
    return img.At(int((world.x + 800) / kMapMetresPerPixel), int((world.y + 800) / kMapMetresPerPixel));
}

TEST(CityMap, ThePictureShowsRoadsWaterAndBuildingsWhereThePlanHasThem) {
    content::Image img = PaintCityMap();
    ASSERT_EQ(img.Width(), kMapSize);
    const CityLayout& city = CityLayout::Get();
    content::Rgba8 road = MapAt(img, {0, -240}), basin = MapAt(img, {0, -680}), sea = MapAt(img, {0, -780});
    EXPECT_LT(road.r, 90);
    EXPECT_GT(basin.b, basin.r + 50);
    EXPECT_GT(sea.b, sea.g);
    const Plot& tower = city.plots.front();
    content::Rgba8 roof = MapAt(img, tower.center);
    EXPECT_EQ(roof.r, 96);
    EXPECT_NE(MapAt(img, {kGridEdge, 75}).r, roof.r); // the edge street is road, not roof
    if (getenv("ROADMERE_CITY_MAP_PNG")) img.WritePng(getenv("ROADMERE_CITY_MAP_PNG"));
}

TEST(CityMap, ReferencePairsPutTheOfferRangeInsideThePicture) {
    MapFrame main = MainMapFrame(), mini = MiniMapFrame();
    EXPECT_FLOAT_EQ(main.Koef(), 0.75f);
    EXPECT_FLOAT_EQ(mini.Koef(), 0.4f);
    // world corners at the picture's corners (a 1,200-unit picture with a centre pivot)
    EXPECT_EQ(main.ToMap({-800, -800}), Vec2(-600, -600));
    EXPECT_EQ(main.ToMap({800, 800}), Vec2(600, 600));
    EXPECT_EQ(mini.ToMap({0, 0}), Vec2(0, 0));
    // race offers are placed in picture units over x -350..320, y -570..570: all of it inside
    // the city, at most 10 m past its edge
    for (Vec2 offer : {Vec2(-350, -570), Vec2(320, 570)}) {
        Vec2 world = (offer + main.mapCoords1) / main.Koef() + main.worldCoords1;
        EXPECT_EQ(main.ToMap(world), offer);
        EXPECT_LE(std::abs(world.x), 760.f);
        EXPECT_LE(std::abs(world.y), 760.f);
    }
}

} // namespace

namespace {

using namespace content::city;

// Every grid slot the race code lays out, alone (rivals) and online (host and clients), stands
// on the carriageway: rows and columns 5 m apart, drags six abreast, the host 30 m ahead.
TEST(CityRoutes, EveryStartGridSlotIsOnTheCarriageway) {
    const CityLayout& city = CityLayout::Get();
    for (const RouteDef& r : city.routes) {
        std::string id = RaceTypeName(r.type) + " " + std::to_string(r.index);
        Vec2 s = r.points[0], fwd = glm::normalize(r.points[1] - s), right(fwd.y, -fwd.x);
        std::vector<Vec2> slots;
        bool drag = r.type == RaceType::Drag;
        for (int k = 0; k < 5; ++k) // rivals alone, clients online (pos 0..4): the same offsets
            slots.push_back(drag ? s + right * (5.f * float(k + 1)) : s + fwd * (5.f * float(k + 1)) - (k % 2 == 0 ? right * 5.f : Vec2(0)));
        slots.push_back(drag ? s + right * 25.f : s + fwd * 30.f); // the host
        if (r.type == RaceType::Drift) slots.resize(1);            // drifts are run alone
        for (size_t k = 0; k < slots.size(); ++k)
            EXPECT_TRUE(city.OnRoad(slots[k], 0.5f)) // half a metre inside the carriageway
            << id << " slot " << k << " at " << slots[k].x << "," << slots[k].y;
    }
}

} // namespace
