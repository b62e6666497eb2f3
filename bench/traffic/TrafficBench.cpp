// The cost of the city's computer-driven cars: 30 traffic cars on the lane loops and 5 rivals
// on a race route, stock car models in the full city world, one fixed physics step (0.02 s)
// with their drivers and the whole vehicle physics. Goal: under 1.5 ms a step.
#include "content/cars/CarModelBuilder.h"
#include "content/cars/RivalMaterial.h"
#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "content/city/CitySurfaces.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "game/car/ConvertToRival.h"
#include "game/city/AIController.h"
#include "game/city/TrafficController.h"
#include "game/city/TrafficPool.h"
#include "game/records/CarParams.h"
#include "game/world/GameLayers.h"
#include "game/world/TrafficSpawnPoints.h"
#include "game/world/WayPoint.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>

namespace {

using namespace engine;

void TrafficAndRivalsStep(benchmark::State& state) {
    Runtime rt;
    GameLayers::RegisterNames();
    SceneManager::Register("traffic_bench", [](Scene&) {});
    SceneManager::LoadScene("traffic_bench");
    Time::SetFixedDeltaTime(0.02f);
    content::city::CityObjects city = content::city::BuildCityWorld();
    rt.Step(0.02f);
    auto* spawns = city.root->GetComponentInChildren<TrafficSpawnPoints>(true);
    if (!spawns || spawns->points.size() < 30) {
        state.SkipWithError("no spawn points");
        return;
    }
    std::vector<std::unique_ptr<Object>> models;
    Object* holder = Object::Create("holder");
    holder->SetActive(false);
    auto make = [&](int id) {
        models.push_back(content::MakeCarTemplate(CarParams::GetCarNameById(id)));
        return Object::Instantiate(*models.back(), holder);
    };
    // traffic: every few spawn points, so the cars spread over the town and the ring
    const size_t stride = spawns->points.size() / 30;
    std::vector<Object*> cars;
    for (int k = 0; k < 30; ++k) {
        Object* car = make(k % CarParams::kCount);
        TrafficController* t = MakeTrafficCar(car, k % CarParams::kCount);
        WayPoint* at = spawns->points[size_t(k) * stride].Get();
        car->SetPosition(at->GetObject()->Position());
        if (WayPoint* next = at->Next()) {
            car->LookAt(next->GetObject()->Position());
            t->curWayPoint = next;
        }
        t->maxSpeed = int(size_t(k) * stride) < spawns->highwayPointsStartIndex ? 60.f : 130.f;
        cars.push_back(car);
    }
    // rivals: a grid on the start of the Boulevard Lap
    const content::city::RouteDef* lap = content::city::CityLayout::Get().FindRoute(content::city::RaceType::Sprint, 2);
    std::vector<WayPoint*> route;
    for (Vec2 p : lap->points) {
        Object* o = Object::Create("rp");
        o->SetPosition({p.x, 0.3f, p.y});
        route.push_back(o->AddComponent<WayPoint>());
        if (route.size() > 1) route[route.size() - 2]->nextWayPoint = o;
    }
    const Vec2 a = lap->points[0], b = lap->points[1];
    const Vec2 dir = glm::normalize(b - a), left(-dir.y, dir.x);
    auto material = content::MakeRivalMaterial();
    for (int k = 0; k < 5; ++k) {
        Object* car = make(10 + k);
        ConvertToRival(car, material);
        Vec2 p = a + dir * (10.f * float(k)) + left * (k % 2 == 0 ? 3.f : 0.f);
        car->SetPosition({p.x, 0.1f, p.y});
        car->LookAt({p.x + dir.x, 0.1f, p.y + dir.y});
        auto* ai = car->GetComponent<AIController>();
        ai->prevWayPoint = route[0];
        ai->curWayPoint = route[1];
        cars.push_back(car);
    }
    for (Object* car : cars) {
        car->SetParent(nullptr);
        if (auto* d = car->GetComponent<CarDynamics>()) content::city::ApplyCitySurfaces(*d);
    }
    // under way before the clock starts
    for (int i = 0; i < 150; ++i) rt.Step(0.02f);
    for (auto _ : state) rt.Step(0.02f);
    state.counters["per_car_us"] =
        benchmark::Counter(double(state.iterations()) * 35.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cars"] = 35;
    // the figure is of cars on the move, not parked ones
    int moving = 0;
    for (Object* car : cars)
        if (auto* c = car->GetComponent<CarController>(); c && std::fabs(c->speedKmh) > 5) ++moving;
    state.counters["moving"] = moving;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}
BENCHMARK(TrafficAndRivalsStep)->Unit(benchmark::kMillisecond);

} // namespace
