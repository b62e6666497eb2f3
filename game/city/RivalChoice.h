#pragma once
// The rivals of a race alone: car ids near the player's (x to x + 2, x = min(id, cars - 3))
// and power multipliers in [max(m - 0.2, 1), m], m being the player's multiplier and turbo
// power, plus 0.1 unless the race is a drag.
#include <vector>

struct RivalPick {
    int carId = 0;
    float powerMultiplier = 1;
};

std::vector<RivalPick> ChooseRivals(int playerCarId, float playerPower, bool drag, int count, int carsCount = 25);
