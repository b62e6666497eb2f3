// Cost of the car physics per car and step (goal: under 0.05 ms per car).
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/ICarInputSource.h"
#include "engine/vehicle/ReferenceCar.h"
#include "game/world/GameLayers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace engine;

namespace {

struct Cruise : ICarInputSource {
    float phase = 0;
    void Sample(const CarTelemetry& car, float, CarInput& in) override {
        phase += 0.01f;
        in.throttle = car.speedKmh < 60 ? 1.f : 0.2f;
        in.steer = 0.3f * std::sin(phase);
    }
};

// A road of many triangles, like a city street mesh.
void BuildRoad(float length, int rows) {
    Object* road = Object::Create("road");
    road->SetLayer(GameLayers::Road);
    auto* m = road->AddComponent<MeshCollider>();
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    const int cols = 40;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c)
            v.push_back({-200 + 400.f * c / cols, 0.02f * std::sin(r * 0.7f + c), -50 + length * r / rows});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            std::uint32_t a = std::uint32_t(r * (cols + 1) + c), b = a + 1, d = a + cols + 1, e = d + 1;
            t.insert(t.end(), {a, d, b, b, d, e});
        }
    m->SetMesh(std::move(v), std::move(t));
}

void VehicleStep(benchmark::State& state) {
    const int cars = int(state.range(0));
    const float h = 0.02f;
    Runtime rt;
    SceneManager::Register("bench_vehicle", [](Scene&) {});
    SceneManager::LoadScene("bench_vehicle");
    Time::SetFixedDeltaTime(h);
    BuildRoad(2000, 200);
    for (int i = 0; i < cars; ++i) {
        ReferenceCarOptions o;
        o.name = "car" + std::to_string(i);
        o.position = {-180 + 9.f * (i % 40), 0.05f, 10.f * float(i / 40)};
        o.layer = 17;
        Object* car = ReferenceCar::Create(o);
        car->GetComponent<CarController>()->SetInputSource(std::make_unique<Cruise>());
    }
    rt.StepFrames(50, h); // settle and get going
    PhysicsWorld& world = PhysicsWorld::Current();
    for (auto _ : state) world.Step(h);
    state.counters["cars"] = cars;
    state.counters["per_car"] = benchmark::Counter(double(state.iterations()) * cars,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(VehicleStep)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);
