// The developer's counts of the city: meshes, vertices, triangles and draw calls per layer.
#include "content/city/CityBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/world/GameLayers.h"

#include <cstdio>

namespace content::city {

int PrintCityStats() {
    engine::Runtime runtime;
    GameLayers::RegisterNames();
    engine::SceneManager::Register("city_stats", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("city_stats");
    CityObjects city = BuildCityWorld();
    std::fputs(FormatCityStats(city.stats).c_str(), stdout);
    return 0;
}

} // namespace content::city
