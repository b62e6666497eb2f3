/*
 * Removes the current car from the garage places and keeps the numbered files of its model in
 * step.
 */
#include "game/garage/CarSale.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/records/PlayerData.h"

#include <algorithm>

using namespace engine;

namespace CarSale {

void RemoveCurrentCar(PlayerData& p, const std::string& folder, int garageId) {
    auto& places = p.garagePlace;
    const int count = int(places.size());
    const int cur = std::clamp(p.curPlace, 0, count - 1);
    // A copy, because the loop overwrites this place.
    const std::string id = places[size_t(cur)];
    auto file = [&](int k) { return folder + "/" + id + "_" + std::to_string(k); };

    int k = garageId;
    if (!Files::Delete(file(k))) Log::Warning("file isn't deleted");
    // Selling the first A of A, B, A with garageId 0 deletes A_0, renames A_1 to A_0 and leaves B,
    // A and an empty place.
    for (int i = cur; i + 1 < count; ++i) {
        if (!id.empty() && places[size_t(i + 1)] == id) {
            if (!Files::Move(file(k + 1), file(k))) Log::Warning("file isn't moved");
            ++k;
        }
        places[size_t(i)] = places[size_t(i + 1)];
        places[size_t(i + 1)].clear();
    }
    if (cur == count - 1) places[size_t(cur)].clear();
    p.curPlace = std::max(cur - 1, 0);
}

} // namespace CarSale
