#pragma once
// Where a race alone gets its rivals: the scene sets `RaceRivals::create` to a function that
// builds the rival cars on the grid and hands back what the race needs of each. Left empty, a
// race runs with no rivals (against the clock).
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/city/RaceRules.h"

#include <functional>
#include <vector>

namespace engine {
class Object;
}

struct RaceRival {
    engine::Ref<engine::Object> car;                  // the rival's root; gone when destroyed
    std::function<engine::Object*()> curWayPoint;     // its next route point
    std::function<void(bool held)> setStartMode;      // held on the line before the start
    std::function<void()> finish;                     // finish mode once over the line
};

struct RaceRivalsRequest {
    RaceType type = RaceType::Sprint;
    int count = 0;
    engine::Object* startPoint = nullptr;             // rivals face its successor
    engine::Object* playerCar = nullptr;
    float forwardDist = 5, interval = 5;              // grid spacing
};

class RaceRivals {
public:
    static std::function<std::vector<RaceRival>(const RaceRivalsRequest&)> create;
};
