#pragma once
// A race's route as the race measures it: the points that have a successor, in order, and
// the links between them; the chain's last point only gives the finish its direction.
#include "engine/core/Math.h"

#include <vector>

namespace engine {
class Object;
}

class RacePath {
public:
    std::vector<engine::Object*> wayPoints;
    std::vector<float> distances;

    // Follows the nextWayPoint links from `start` (stopping at a loop back).
    void Build(engine::Object* start);
    int IndexOf(const engine::Object* wp) const;
    // From `pos` to `wp`, then along the route to its last listed point.
    float DistanceToFinish(engine::Vec3 pos, const engine::Object* wp) const;
    engine::Object* Next(const engine::Object* wp) const;
};
