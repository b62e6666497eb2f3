// Cost of one ray cast in a world of many bodies, as the wheels of a full street of traffic
// ask every physics step. A query must not walk every body and joint when nothing changed.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

using namespace engine;

static void BM_RaycastAmongBodies(benchmark::State& state) {
    const int bodies = int(state.range(0));
    Runtime rt;
    SceneManager::Register("bench_raycast", [](Scene&) {});
    SceneManager::LoadScene("bench_raycast");
    Time::SetFixedDeltaTime(0.02f);
    Object* ground = Object::Create("ground");
    ground->AddComponent<BoxCollider>()->size = {1000, 1, 1000};
    ground->SetPosition({0, -0.5f, 0});
    for (int i = 0; i < bodies; ++i) {
        Object* o = Object::Create("car");
        o->SetPosition({-200 + 4.f * float(i % 100), 1, 6.f * float(i / 100)});
        o->AddComponent<BoxCollider>()->size = {1.8f, 1.2f, 4};
        o->AddComponent<Rigidbody>()->mass = 1200;
        if (i % 10 == 0) o->AddComponent<FixedJoint>();
    }
    rt.Step(0.02f);
    RaycastHit hit;
    for (auto _ : state) benchmark::DoNotOptimize(Physics::Raycast({-200, 3, 0}, {0, -1, 0}, hit, 5.f));
    state.counters["bodies"] = bodies;
}
BENCHMARK(BM_RaycastAmongBodies)->Arg(100)->Arg(1000);
