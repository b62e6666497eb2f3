#pragma once
// Puts the city into the active scene: merged ground, road and building chunks per area and
// layer with their colliders, trees, knock-over street objects, the lane network's way points,
// the spawn list and the player's start marker.
#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace content::city {

struct LayerStats {
    int layer = 0;
    int meshes = 0, vertices = 0, triangles = 0, drawCalls = 0;
};

struct CityStats {
    std::vector<LayerStats> layers;
    int wayPoints = 0, spawnPoints = 0, streetObjects = 0, colliders = 0;
};

struct CityObjects {
    engine::Object* root = nullptr;
    engine::Object* playerStart = nullptr; // the player's car goes here, facing its forward axis
    engine::Object* lanes = nullptr;
    CityStats stats;
};

// Knock-over objects can be left out (tests of the roads alone).
CityObjects BuildCityWorld(bool streetObjects = true);
// The far ground, hills and sea past the city's walls, on "Very Far", under `root`.
engine::Object* AddBackdrop(engine::Object* root);
// What the object planter puts down: the street objects' and a fence panel's looks, asleep under
// a new child of `parent`.
engine::Object* MakePlantingTemplates(engine::Object* parent);
// The developer's object planter (ROADMERE_PLANT_OBJECTS with --free-camera): on `camera`, over
// the city's ground.
void AddObjectPlanter(engine::Object* camera, const CityObjects& world);
// The "Races/" resources: one definition per route.
void RegisterRaceResources();
std::string FormatCityStats(const CityStats& s);
// Builds the city headless and prints its statistics (the --city-stats option); returns 0.
int PrintCityStats();

} // namespace content::city
