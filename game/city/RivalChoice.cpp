/*
 * Draws each rival independently, so two may share a car id.
 */
#include "game/city/RivalChoice.h"

#include "engine/core/Random.h"

#include <algorithm>

std::vector<RivalPick> ChooseRivals(int playerCarId, float playerPower, bool drag, int count, int carsCount) {
    // Leaves room for x + 2 at the catalogue's end: player id 24 of 25 cars gives 22 to 24.
    const int x = std::max(0, std::min(playerCarId, carsCount - 3));
    const float m = playerPower + (drag ? 0.f : 0.1f);
    const float low = std::max(m - 0.2f, 1.f);
    std::vector<RivalPick> out;
    for (int k = 0; k < count; ++k) {
        RivalPick p;
        p.carId = engine::Random::Range(x, x + 2);
        // a weak player car still meets rivals of at least stock power
        p.powerMultiplier = low < m ? engine::Random::Range(low, m) : std::max(m, 1.f);
        out.push_back(p);
    }
    return out;
}
