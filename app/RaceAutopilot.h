#pragma once
// The rivals' computer driver at the wheel of the player's car, for --autoplay: it takes the
// race's route from the start point and is held exactly when the race holds the player (on the
// line before the lights, and after the finish or with no race running).
#include "engine/core/Ref.h"

class AIController;
class Race;

class RaceAutopilot {
public:
    // Puts the driver on the race's player car (once) and points it at the route's first point.
    // False when the race has no player car or no start point.
    bool TakeWheel(Race& race);
    // Every frame, with the running race or nullptr.
    void Follow(const Race* race);

private:
    engine::Ref<AIController> driver_;
};
