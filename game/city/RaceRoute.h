#pragma once
// What a race definition carries for the race to read: its kind, the first way point of its
// route, and for drifts the time limit and the points for the three places.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/world/WayPoint.h"

#include <string>

class RaceRoute : public engine::Component {
public:
    int raceType = 0; // 0 sprint, 1 drift, 2 drag
    std::string raceName;
    engine::Ref<WayPoint> startPoint;
    float maxDriftRaceTime = 0;
    float driftPlace1 = 0, driftPlace2 = 0, driftPlace3 = 0;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(startPoint); }
};
