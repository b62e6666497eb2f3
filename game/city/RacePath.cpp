/*
 * Turns linked waypoints into a list and adds up what is left of it. Build must run before the
 * distances are asked for, and again if the links change.
 */
#include "game/city/RacePath.h"

#include "engine/core/Object.h"
#include "game/world/WayPoint.h"

#include <algorithm>

using namespace engine;

void RacePath::Build(Object* start) {
    wayPoints.clear();
    distances.clear();
    for (Object* p = start; p;) {
        auto* wp = p->GetComponent<WayPoint>();
        Object* next = wp ? wp->nextWayPoint.Get() : nullptr;
        if (!next || std::find(wayPoints.begin(), wayPoints.end(), p) != wayPoints.end()) break;
        if (!wayPoints.empty()) distances.push_back(glm::length(p->Position() - wayPoints.back()->Position()));
        wayPoints.push_back(p);
        p = next;
    }
}

int RacePath::IndexOf(const Object* wp) const {
    auto it = std::find(wayPoints.begin(), wayPoints.end(), wp);
    return int(it - wayPoints.begin());
}

// Link i joins points i and i + 1. With points at 0, 100 and 250 on a line, a car 20 short of the
// second has 20 + 150 = 170 left. A point outside the list gives the straight distance alone.
float RacePath::DistanceToFinish(Vec3 pos, const Object* wp) const {
    if (!wp) return 0;
    int k = IndexOf(wp);
    float d = glm::length(pos - wp->Position());
    if (k + 1 == int(wayPoints.size())) return d;
    for (size_t i = size_t(k); i < distances.size(); ++i) d += distances[i];
    return d;
}

Object* RacePath::Next(const Object* wp) const {
    auto* w = wp ? wp->GetComponent<WayPoint>() : nullptr;
    return w ? w->nextWayPoint.Get() : nullptr;
}
