#pragma once
// Where a race alone gets its rivals: the scene sets `RaceRivals::create` to a function that
// builds the rival cars on the grid and hands back what the race needs of each. Left empty, a
// race runs with no rivals (against the clock).
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/car/RivalTuning.h"
#include "game/city/RaceRules.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Object;
}

// What makes a rival the same again when a race restarts: its car, power, grid slot and looks.
struct RivalRecipe {
    std::string carName;
    float powerMultiplier = 1;
    int slot = 0;                                     // k of the grid slots
    RivalTuning::Look look;
};

struct RaceRival {
    engine::Ref<engine::Object> car;                  // the rival's root; gone when destroyed
    std::function<RivalRecipe()> recipe;              // as it stands now (looks once dressed)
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
    std::vector<RivalRecipe> again;                   // when given: these rivals, not new ones
};

class RaceRivals {
public:
    static std::function<std::vector<RaceRival>(const RaceRivalsRequest&)> create;
};
