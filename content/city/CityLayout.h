#pragma once
// The city as plain geometry, made from one seed: the street grid, the highway ring and its
// ramps, the waterfront, the building plots, the lane loops with their spawn points, and the
// race routes. Everything the scene builder, the map painter and the tests read comes from here,
// so the world, its collider and its picture can never disagree.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace content::city {

using engine::Vec2;

constexpr float kBlock = 150;        // node spacing
constexpr int kNodes = 4;            // nodes run -4..4
constexpr float kGridEdge = kBlock * kNodes;
constexpr float kPlayable = 750;
constexpr float kRingSide = 710;     // the ring's median line
constexpr float kRingCornerRadius = 250;
constexpr float kLaneWidth = 3.5f;
constexpr float kRingLaneWidth = 3.75f;
constexpr float kKerbHeight = 0.12f;
// The roundabout at the foot of the north-south avenue and its raised island.
inline const Vec2 kRoundabout{0, -kGridEdge};
constexpr float kIslandRadius = 12;

enum class RoadClass { TwoLane, Avenue, Ring, Ramp, Quay };
enum class Ground { Track, Grass, Sand, Offroad, Oil };

// A straight piece of road: centre line a..b, carriageway half width, pavement beside it.
struct RoadPiece {
    Vec2 a, b;
    float halfWidth = 3.5f;
    float pavement = 0;   // each side, 0 for none
    float shoulder = 0;   // paved, not a lane (ramps, ring)
    RoadClass cls = RoadClass::TwoLane;
    // false for the median openings: lanes may cross there, on tarmac the ring already lays
    bool drawn = true;
};

enum class District { Downtown, Apartments, SmallHouses, Park, Docks, DockYard, Lot };
enum class BuildingKind { Tower, Apartment, House, Warehouse, Container };

struct Plot {
    Vec2 center;
    Vec2 half;           // half extents in x and z
    float height = 10;
    BuildingKind kind = BuildingKind::Apartment;
    int facade = 0;      // which facade texture
    uint32_t tint = 0;   // packed rgb
    int layer = 11;
};

struct Block {
    int bi = 0, bj = 0;
    District district = District::Apartments;
    Vec2 lo, hi;          // the raised block between the kerbs
    Vec2 innerLo, innerHi; // inside the pavements
};

struct LaneLoop {
    std::vector<Vec2> points; // closed: the last links back to the first
    bool highway = false;
    // In town it runs in lanes the block loops already carry, so its traffic starts out on the ring.
    bool sharesTownLanes = false;
    std::string name;
};

// A right-turn ramp: a quarter circle of R 60 round `centre` from angle a0 to a1 (degrees).
struct Ramp {
    Vec2 centre;
    float a0, a1;
};
enum RampId { NorthOn, NorthOff, EastOn, EastOff, WestOn, WestOff };
constexpr float kRampRadius = 60;
constexpr Ramp kRamps[6] = {{{65.25f, 638.375f}, 180, 90},   {{-65.25f, 638.375f}, 90, 0},
                            {{638.375f, -65.25f}, 90, 0},    {{638.375f, 65.25f}, 0, -90},
                            {{-638.375f, 65.25f}, -90, -180}, {{-638.375f, -65.25f}, 180, 90}};

struct SpawnPoint {
    int loop = 0, index = 0; // a way point of a lane loop
    bool highway = false;
};

enum class RaceType { Sprint = 0, Drift = 1, Drag = 2 };

struct RouteDef {
    RaceType type = RaceType::Sprint;
    int index = 1;                 // from 1
    std::string name;
    std::vector<Vec2> points;      // S .. F, then T (the run-off)
    float designLength = 0;        // the length the design table gives (m)
    float maxDriftRaceTime = 0;
    float driftPlace1 = 0, driftPlace2 = 0, driftPlace3 = 0;
    float finishHalfWidth = 7;     // the finish box across the road
};

struct Slick {
    Vec2 center;
};

class CityLayout {
public:
    // The one city (built on first use).
    static const CityLayout& Get();
    static CityLayout Generate(uint64_t seed);
    static uint64_t Seed();

    std::vector<RoadPiece> roads;
    std::vector<Block> blocks;
    std::vector<Plot> plots;
    std::vector<Vec2> trees;
    std::vector<Vec2> lamps;       // with the facing direction below
    std::vector<Vec2> lampFacing;
    std::vector<Vec2> trafficLights;
    std::vector<Vec2> benches, hydrants, signs, cones;
    std::vector<Slick> slicks;
    std::vector<LaneLoop> lanes;
    std::vector<SpawnPoint> spawns; // street first, then highway
    int highwayPointsStartIndex = 0;
    std::vector<RouteDef> routes;
    Vec2 start{5.25f, -240};       // the player's start, facing north
    Vec2 garageDoor{14, -240};

    // True when p lies on a carriageway (lanes, ramps, ring, quay) at least `margin` inside it;
    // `paved` counts shoulders and pavements as road too. The roundabout's island is not road.
    bool OnRoad(Vec2 p, float margin = 0, bool paved = false) const;
    // True when p lies inside a building plot grown by `margin`.
    bool InPlot(Vec2 p, float margin = 0) const;
    const Block* BlockAt(int bi, int bj) const;
    const RouteDef* FindRoute(RaceType type, int index) const;
    // The grid segment's class between two neighbouring nodes.
    static RoadClass SegmentClass(int i0, int j0, int i1, int j1);
    static float HalfWidth(RoadClass c) { return c == RoadClass::Avenue ? 2 * kLaneWidth : kLaneWidth; }
    static float Pavement(RoadClass c) { return c == RoadClass::Avenue ? 4.5f : 3.5f; }

private:
    void MakeRoads();
    void MakeBlocks(uint64_t seed);
    void MakeLanes();
    void MakeSpawns();
    void MakeRoutes();
    void MakeDressing(uint64_t seed);
};

// The length of a route as the race measures it: the links between S and F (T left out).
float MeasuredLength(const RouteDef& r);
// The ring's lane line at distance `d` from the centre on the straight sides, sampled as a
// closed clockwise loop (seen from above) with straights split at `step` and arcs every
// `arcDeg` degrees.
std::vector<Vec2> RingLine(float d, float step, float arcDeg);
std::string RaceTypeName(RaceType t);

} // namespace content::city
