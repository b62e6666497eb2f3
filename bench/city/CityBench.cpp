// The city's costs: building it (time and resident memory), and one street-level frame's
// culling and draw-list building with the whole city loaded, without GL submission.
#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/world/GameLayers.h"
#include "game/world/LayersCulling.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace engine;

// Resident size in MB: the second field of statm counts resident pages, so 25600 pages of 4096
// bytes give 100. If the file can't be read, both counts stay 0 and so does the result.
double ResidentMB() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BuildCity(benchmark::State& state) {
    double peak = 0;
    for (auto _ : state) {
        // The runtime and the empty scene are made off the clock; only the city's building and its
        // first step are timed.
        state.PauseTiming();
        auto rt = std::make_unique<Runtime>();
        SceneManager::Register("city_bench", [](Scene&) {});
        SceneManager::LoadScene("city_bench");
        // Read once the empty scene is loaded, so the difference taken later leaves out the
        // runtime's own memory.
        double before = ResidentMB();
        state.ResumeTiming();
        auto city = content::city::BuildCityWorld();
        rt->Step(0.02f); // the colliders and bodies are made at the first step
        state.PauseTiming();
        // Must be read while the city still stands. The largest growth is kept, since memory freed
        // by one pass may stay with the process and make the next pass's growth look smaller.
        peak = std::max(peak, ResidentMB() - before);
        benchmark::DoNotOptimize(city.root);
        rt.reset();
        state.ResumeTiming();
    }
    state.counters["scene_MB"] = peak;
}
BENCHMARK(BuildCity)->Unit(benchmark::kMillisecond)->Iterations(3);

void CullStreetLevel(benchmark::State& state) {
    Runtime rt;
    GameLayers::RegisterNames();
    SceneManager::Register("city_bench_cull", [](Scene&) {});
    SceneManager::LoadScene("city_bench_cull");
    content::city::BuildCityWorld();
    Object* o = Object::Create("camera");
    auto* cam = o->AddComponent<Camera>();
    cam->farClipPlane = 1200;
    auto* culling = o->AddComponent<LayersCulling>();
    culling->trees = 220, culling->highrises = 650, culling->apartments = 400, culling->road = 550;
    culling->smallObjects = 90, culling->mediumObjects = 160, culling->race = 400;
    rt.Step(0.02f);
    // Called after the distances above are set, so this run sees them.
    culling->Awake();
    // street level on the Boulevard, looking along it
    o->SetPosition({-296, 1.6f, -200});
    // The target is 400 units along z and 0.1 lower, an almost level view.
    o->LookAt({-296, 1.5f, 200});
    int draws = 0;
    // The view never changes between passes, so the last count is reported, not a sum.
    for (auto _ : state) draws = Renderer::CollectCamera(*cam, 1280, 720);
    state.counters["draws"] = draws;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}
BENCHMARK(CullStreetLevel)->Unit(benchmark::kMicrosecond);

} // namespace
