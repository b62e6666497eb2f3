// Vinyl composition and car creation costs: one layer into the edit (512) and view (1024)
// atlas, a full vinyl load of 20 layers on 1024, and creating a car object with its stored
// set-up from a model that is already made (goal: under 30 ms).
#include "content/cars/CarModelBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "game/car/components/CarSaveNew.h"
#include "game/records/CarData.h"
#include "game/records/PlayerData.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace engine;

namespace {

// A garage scene with the car content, a profile whose first place holds `id`, and the
// fixture record stored for it in a data folder of its own.
struct Garage {
    Runtime rt;
    std::string dir;
    std::shared_ptr<ObjectTemplate> model;

    explicit Garage(const std::string& id) {
        dir = (std::filesystem::temp_directory_path() / ("roadmere-bench-car-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(dir);
        setenv("ROADMERE_DATA", dir.c_str(), 1);
        Log::SetEchoToStderr(false);
        PlayerData::data = std::make_unique<PlayerData>();
        PlayerData::data->racerLevel = 100000000;
        PlayerData::data->garagePlace[0] = id;
        Resources::Reset();
        content::RegisterCarContent();
        SceneManager::Register("garage", [](Scene&) {});
        SceneManager::LoadScene("garage");
        auto r = CarData::ReadFile(std::string(ROADMERE_SOURCE_DIR) + "/tests/fixtures/nrbf/car.nrbf");
        if (r.data) r.data->WriteFile(dir + "/" + id + "_1");
        model = Resources::Load<ObjectTemplate>("Cars/" + id);
    }
    ~Garage() {
        model.reset();
        Resources::Reset();
        PlayerData::data.reset();
        unsetenv("ROADMERE_DATA");
        std::filesystem::remove_all(dir);
    }
    Object* Spawn() { return Object::Instantiate(model->Root()); }
};

std::shared_ptr<Decal> Layer(const std::string& picture, Decal::Side side, float rotation, float perspective,
                             bool flip) {
    auto d = std::make_shared<Decal>();
    d->side = side;
    d->imageName = picture;
    d->decalImage = Resources::Load<Texture>("Vinyls/" + picture);
    d->rotation = rotation;
    d->perspective = perspective;
    d->flip = flip;
    d->scale = {1.5f, 1.25f};
    d->position = {-10.f, 5.f};
    d->color = Color(1.f, 0.6f, 0.2f, 1.f);
    return d;
}

// One rotated, sheared layer composed into the atlas (its picture prepared each time, as
// every composition does).
void BM_AddDecalOneLayer(benchmark::State& state) {
    const int size = int(state.range(0));
    Garage g("civic");
    if (!g.model) {
        state.SkipWithError("no car model");
        return;
    }
    CarDecals* decals = g.model->Root().Find("car_body")->GetComponent<CarDecals>();
    decals->SetTextures(Decal::Side::LeftSide, size, true);
    auto layer = Layer("87", Decal::Side::LeftSide, 30.f, -0.25f, false);
    for (auto _ : state) {
        decals->AddDecal(*layer, 0);
        benchmark::DoNotOptimize(decals->decalsMainTexture.get());
    }
    state.SetLabel(std::to_string(layer->width) + "x" + std::to_string(layer->height) + " picture");
}
BENCHMARK(BM_AddDecalOneLayer)->Arg(CarDecals::qualityInEdit)->Arg(CarDecals::qualityInView)->Unit(benchmark::kMillisecond);

// A car's full vinyl load in the garage: 20 layers over the five areas on the 1024 atlas,
// every area cleared and recomposed, the atlas uploaded.
void BM_LoadDecals20Layers1024(benchmark::State& state) {
    Garage g("civic");
    if (!g.model) {
        state.SkipWithError("no car model");
        return;
    }
    Object* car = g.Spawn();
    CarDecals* decals = car->Find("car_body")->GetComponent<CarDecals>();
    decals->decalsList.clear();
    for (int i = 0; i < 20; ++i)
        decals->decalsList.push_back(Layer(std::to_string(1 + i * 29), Decal::Side(i % Decal::kSideCount),
                                           float(i * 17 % 360), float(i % 5) * 0.2f - 0.4f, i % 3 == 0));
    for (auto _ : state) {
        decals->LoadDecals();
        benchmark::DoNotOptimize(decals->decalsMainTexture.get());
    }
    if (!decals->decalsMainTexture || decals->decalsMainTexture->Width() != CarDecals::qualityInView)
        state.SkipWithError("the load did not compose the 1024 atlas");
}
BENCHMARK(BM_LoadDecals20Layers1024)->Unit(benchmark::kMillisecond);

// Creating the car object from its made model: the copy of the tree, then the car's start-up
// with the stored record (file read, upgrades, body kit, rims and tyres, paint, three vinyl
// layers on the 1024 atlas). Goal: under 30 ms.
void BM_CreateCarWithStoredSetUp(benchmark::State& state) {
    static const char* ids[] = {"civic", "supra", "mustang_gt"};
    const char* id = ids[state.range(0)];
    Garage g(id);
    if (!g.model) {
        state.SkipWithError("no car model");
        return;
    }
    // Warm: the resources the set-up fits (vinyl pictures, rims, tyres, tips, the cube map) are
    // held here, so only the car's own work is timed. Cold: they are made again each time, as
    // the content makes them by code where a shipped game would read them from disk.
    std::vector<std::shared_ptr<Resource>> held;
    if (state.range(1) == 1) {
        for (const char* path : {"Vinyls/87", "Vinyls/88", "Vinyls/89", "Wheels/wheel17", "Wheels/wheel9",
                                 "Wheels/19inches", "Wheels/18inches", "Cubemaps/garage", "Vinyls/base"})
            held.push_back(Resources::Load(path));
        for (int t : {1, 2, 4, 101, 102, 104}) held.push_back(Resources::Load("Exhaust Tips/exhaustTip" + std::to_string(t)));
    }
    bool loaded = false;
    for (auto _ : state) {
        Object* car = g.Spawn();
        Car* c = car->Find("car_body")->GetComponent<Car>();
        loaded = c && c->save && c->save->data && c->save->data->paintLoaded;
        state.PauseTiming();
        Object::DestroyImmediate(car);
        state.ResumeTiming();
    }
    if (!loaded) state.SkipWithError("the stored record was not applied");
    state.SetLabel(std::string(id) + (state.range(1) ? " warm" : " cold"));
}
BENCHMARK(BM_CreateCarWithStoredSetUp)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
