#pragma once
// The city's traffic: a generator over the city's spawn points and a fixed pool of stock cars
// (the catalogue's models, loaded in the background one after another) that it drives.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>

namespace engine {
class Object;
}
class TrafficGenerator;
class TrafficController;
class TrafficSpawnPoints;

class TrafficPool : public engine::Component {
public:
    int poolSize = 30;
    engine::Ref<TrafficGenerator> generator;
    void Start() override;

private:
    engine::Sequence Fill();
};

// Turns a fresh, still asleep copy of a car model (catalogue index `id`) into a traffic car on
// the layer "Traffic": the player's car parts that read saves go, a TrafficController drives,
// and the car wears paint of its own (TrafficPaint) that the pool colours at each spawn.
TrafficController* MakeTrafficCar(engine::Object* root, int id);

// The obstacle layers of a traffic car's rays.
std::uint32_t TrafficMask();

// The traffic of a city scene: a generator over `spawns` around the car `player` returns (the
// scene's player car once loaded) and its pool. Returns the generator.
TrafficGenerator* AddTraffic(TrafficSpawnPoints* spawns, std::function<engine::Object*()> player, int poolSize = 30);
