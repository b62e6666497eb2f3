/*
 * Builds the city's traffic and fills its pool of cars. AddTraffic puts a generator and a pool on
 * one object; once started, the pool's Fill loads random models one after another, has
 * MakeTrafficCar turn each into a traffic car and hands it to the generator, which from then on
 * decides when it is out on the road.
 */
#include "game/city/TrafficPool.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/ConvertToRival.h"
#include "game/city/TrafficController.h"
#include "game/city/TrafficGenerator.h"
#include "game/city/TrafficPaint.h"
#include "game/city/WayHelper.h"
#include "game/records/CarParams.h"
#include "game/world/GameLayers.h"
#include "game/world/GroundSurfaces.h"
#include "game/world/Helper.h"
#include "game/world/TrafficSpawnPoints.h"

using namespace engine;

// One bit per layer, layer 0 included; a layer left out of the list is not seen by the rays.
std::uint32_t TrafficMask() {
    std::uint32_t m = 1u << 0;
    for (int l : {GameLayers::Trees, GameLayers::Highrises, GameLayers::Apartments, GameLayers::SmallHouses,
                  GameLayers::VeryFar, GameLayers::PlayerCar, GameLayers::Opponent, GameLayers::Traffic,
                  GameLayers::SmallObjects, GameLayers::MediumObjects})
        m |= 1u << l;
    return m;
}

TrafficController* MakeTrafficCar(Object* root, int id) {
    if (Object* body = root->Find("car_body")) RemovePlayerCarParts(body);
    // The traffic driver decides itself when to back out, so the drivetrain must not pick reverse
    // on its own.
    if (auto* dt = root->GetComponent<Drivetrain>()) dt->autoReverse = false;
    if (auto* c = root->GetComponent<CarController>()) {
        c->speedDependentSteerPressTime = c->speedDependentSteerReleaseTime = 0;
        c->steerAssistance = false;
        c->ESP = false;
        c->TCS = true;
        c->autoFlip = true;
        c->steerPressTime = c->steerReleaseTime = 0.1f;
    }
    auto* t = root->AddComponent<TrafficController>();
    t->roadWidth = 3.5f;
    // a right turn from the kerb lane is tight: at 25 km/h the game cars run wide into the
    // oncoming lane and meet the cars there head on
    t->speedAt90 = 20;
    t->brakeTime100 = CarParams::GetBrakeTime100ById(id);
    t->mask = TrafficMask();
    t->UseModelRayPoints(root);
    root->AddComponent<TrafficPaint>()->TakeOwnPaint();
    GroundSurfaces::ApplyTo(root);
    // Other traffic cars tell a car from a fixed obstacle by its layer: they wait behind the one
    // and back out from the other.
    Helper::SetLayer(root, GameLayers::Traffic, true);
    return t;
}

void TrafficPool::Start() { StartSequence(Fill()); }

// One car a frame or so, in the background: the drive goes on while the pool fills.
Sequence TrafficPool::Fill() {
    Ref<Object> holder = Object::Create("traffic_loading", GetObject());
    // Copies made under an inactive parent stay asleep, so MakeTrafficCar can remove and add parts
    // before anything on the car runs.
    holder->SetActive(false);
    for (int k = 0; k < poolSize; ++k) {
        // Drawn anew for each car, so a model can appear several times in the pool.
        const int id = Random::Range(0, CarParams::kCount - 1);
        const std::string name = CarParams::GetCarNameById(id);
        auto request = Resources::LoadAsync("Cars/" + name);
        co_await Await(request);
        auto model = std::dynamic_pointer_cast<ObjectTemplate>(request->asset);
        // Checked after the wait, since the holder or the generator may have been destroyed
        // meanwhile. A model that fails to load is skipped without a replacement, leaving the pool
        // smaller than poolSize.
        if (!model || !holder || !generator) continue;
        Object* car = Object::Instantiate(model->Root(), holder.Get());
        car->SetName("traffic_" + std::to_string(k) + "_" + name);
        TrafficController* t = MakeTrafficCar(car, id);
        // Switched off itself before it leaves the inactive holder; otherwise the move under the
        // pool's object would wake it at once.
        car->SetActive(false);
        car->SetParent(GetObject(), false);
        generator->AddPoolCar(t);
        co_await NextFrame();
    }
    if (holder) Object::Destroy(holder.Get());
}

TrafficGenerator* AddTraffic(TrafficSpawnPoints* spawns, std::function<Object*()> player, int poolSize) {
    Object* o = Object::Create("Traffic");
    auto* g = o->AddComponent<TrafficGenerator>();
    // Without spawn points the generator has nothing to scan, so the pool still fills but no car
    // is sent out.
    if (spawns) {
        g->points = spawns->points;
        g->highwayPointsStartIndex = spawns->highwayPointsStartIndex;
        // the lane loops hold the spawn points: outlined in the developer view
        if (WayHelper::showLanes && !spawns->points.empty() && spawns->points[0])
            if (Object* loop = spawns->points[0]->GetObject()->Parent()) ShowLaneOutlines(loop->Parent(), 3.5f);
    }
    g->localPlayer = std::move(player);
    auto* pool = o->AddComponent<TrafficPool>();
    pool->poolSize = poolSize;
    pool->generator = g;
    return g;
}
