#pragma once
// The city's traffic spawn points, street points first and highway points from
// `highwayPointsStartIndex` on; the traffic generator takes them from here.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/world/WayPoint.h"

#include <vector>

class TrafficSpawnPoints : public engine::Component {
public:
    std::vector<engine::Ref<WayPoint>> points;
    int highwayPointsStartIndex = 0;
};
