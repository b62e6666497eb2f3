#include "content/tips/ExhaustTipTable.h"

#include "game/car/components/CarExhaustTips.h"

#include <map>
#include <string>

namespace content {

// The models are built from the game's own table, so what the game offers and where the
// models have tip mounts can never disagree.
const std::vector<std::vector<int>>& ExhaustTipsOf(std::string_view carId) {
    static std::map<std::string, std::vector<std::vector<int>>, std::less<>> cache;
    if (auto it = cache.find(carId); it != cache.end()) return it->second;
    std::vector<std::vector<int>> bumpers(size_t(CarExhaustTips::BumperCount(carId)));
    for (size_t b = 0; b < bumpers.size(); ++b)
        for (int t = 0; t < CarExhaustTips::Count(carId, int(b)); ++t)
            bumpers[b].push_back(CarExhaustTips::Get(carId, int(b), t));
    return cache.emplace(std::string(carId), std::move(bumpers)).first->second;
}

} // namespace content
