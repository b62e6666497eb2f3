// Vinyl composition and car creation costs: one layer into the atlas against a copy of the
// atlas (goal: at most 5 times), a full vinyl load of 20 layers on 1024 (goal: under 30 ms,
// also shown with one thread), creating a car object with its stored set-up (goal: under
// 15 ms of main-thread time warm), the frames of a car loaded in the background mid-drive
// (goal: no frame over 8 ms of main-thread time), and the memory each kind of car costs
// (goals: a stock traffic car under 3 MB, a tuned car with vinyls under 16 MB).
#include "content/cars/CarModelBuilder.h"
#include "engine/core/JobPool.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "game/car/components/CarSaveNew.h"
#include "game/garage/LoadCar.h"
#include "game/records/CarData.h"
#include "game/records/PlayerData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>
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

    explicit Garage(const std::string& id, const std::string& scene = "garage", bool stored = true) {
        dir = (std::filesystem::temp_directory_path() / ("roadmere-bench-car-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(dir);
        setenv("ROADMERE_DATA", dir.c_str(), 1);
        Log::SetEchoToStderr(false);
        PlayerData::data = std::make_unique<PlayerData>();
        PlayerData::data->racerLevel = 100000000;
        PlayerData::data->garagePlace[0] = id;
        Resources::Reset();
        content::RegisterCarContent();
        SceneManager::Register(scene, [](Scene&) {});
        SceneManager::LoadScene(scene);
        rt.Step(1.f / 60.f);
        auto r = CarData::ReadFile(std::string(ROADMERE_SOURCE_DIR) + "/tests/fixtures/nrbf/car.nrbf");
        if (r.data && stored) r.data->WriteFile(dir + "/" + id + "_1");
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

// The resources the fixture's set-up fits, held so that only the car's own work is timed.
std::vector<std::shared_ptr<Resource>> HoldSetUpResources(const std::string& scene) {
    std::vector<std::shared_ptr<Resource>> held;
    for (const char* path : {"Vinyls/87", "Vinyls/88", "Vinyls/89", "Wheels/wheel17", "Wheels/wheel9",
                             "Wheels/19inches", "Wheels/18inches", "Vinyls/base"})
        held.push_back(Resources::Load(path));
    held.push_back(Resources::Load("Cubemaps/" + scene));
    for (int t : {1, 2, 4, 101, 102, 104}) held.push_back(Resources::Load("Exhaust Tips/exhaustTip" + std::to_string(t)));
    return held;
}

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

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string Threads() {
    return std::to_string(JobPool::Shared().Threads()) + " threads of " +
           std::to_string(std::thread::hardware_concurrency()) + " cores";
}

// One layer, a 512 x 512 picture at scale 1 without rotation, into the 1024 atlas, timed
// against a plain copy of the whole atlas in the same loop. Arg 1: the picture is prepared
// each time (as after any change); 0: the prepared picture is reused (nothing changed). Second
// arg: threads of the job pool (0: the engine's default).
void BM_OneLayerAgainstAtlasCopy(benchmark::State& state) {
    const bool prepare = state.range(0) == 1;
    JobPool::SetSharedThreads(state.range(1) > 0 ? int(state.range(1)) : JobPool::DefaultThreads());
    Garage g("civic");
    if (!g.model) {
        state.SkipWithError("no car model");
        return;
    }
    CarDecals* decals = g.model->Root().Find("car_body")->GetComponent<CarDecals>();
    decals->SetTextures(Decal::Side::TopHood, CarDecals::qualityInView, true);
    auto vinyl = Resources::Load<Texture>("Vinyls/87");
    auto picture = Texture::Create(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) picture->SetPixel32(x, y, vinyl->GetPixel32(x / 2, y / 2));
    auto layer = Layer("87", Decal::Side::TopHood, 0.f, 0.f, false);
    layer->decalImage = picture;
    layer->scale = {1.f, 1.f};
    layer->position = {0.f, 0.f};
    auto copy = Texture::Create(CarDecals::qualityInView, CarDecals::qualityInView);
    double layerMs = 0, copyMs = 0;
    for (auto _ : state) {
        if (prepare) layer->isInit = false;
        auto t0 = std::chrono::steady_clock::now();
        decals->AddDecal(*layer, 0);
        auto t1 = std::chrono::steady_clock::now();
        copy->CopyFrom(*decals->decalsMainTexture);
        auto t2 = std::chrono::steady_clock::now();
        layerMs += Ms(t1 - t0);
        copyMs += Ms(t2 - t1);
        benchmark::DoNotOptimize(copy->Pixels32().data());
    }
    const double n = double(state.iterations());
    state.counters["layer_ms"] = layerMs / n;
    state.counters["copy_ms"] = copyMs / n;
    state.counters["ratio"] = layerMs / copyMs;
    state.SetLabel(std::string(prepare ? "picture prepared each time, " : "prepared picture reused, ") + Threads());
    JobPool::SetSharedThreads(JobPool::DefaultThreads());
}
BENCHMARK(BM_OneLayerAgainstAtlasCopy)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);

// One rotated, sheared layer composed into the edit (512) and view (1024) atlas, its picture
// prepared each time.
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
        layer->isInit = false;
        decals->AddDecal(*layer, 0);
        benchmark::DoNotOptimize(decals->decalsMainTexture.get());
    }
    state.SetLabel(std::to_string(layer->width) + "x" + std::to_string(layer->height) + " picture, " + Threads());
}
BENCHMARK(BM_AddDecalOneLayer)->Arg(CarDecals::qualityInEdit)->Arg(CarDecals::qualityInView)->Unit(benchmark::kMillisecond);

// A car's full vinyl load in the garage: 20 layers over the five areas on the 1024 atlas,
// every area cleared and recomposed, the atlas uploaded. Arg: threads of the job pool (0: the
// engine's default).
void BM_LoadDecals20Layers1024(benchmark::State& state) {
    JobPool::SetSharedThreads(state.range(0) > 0 ? int(state.range(0)) : JobPool::DefaultThreads());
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
    state.SetLabel(Threads());
    JobPool::SetSharedThreads(JobPool::DefaultThreads());
}
BENCHMARK(BM_LoadDecals20Layers1024)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Creating the car object from its made model: the copy of the tree, then the car's start-up
// with the stored record (file read, upgrades, body kit, rims and tyres, paint, three vinyl
// layers on the 1024 atlas), all on the main thread (the job pool helps it with the pixels).
// Goal: under 15 ms warm.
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
    if (state.range(1) == 1) held = HoldSetUpResources("garage");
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

// A tuned car arriving mid-drive in the city: the loader's background path, frame by frame.
// Each frame's main-thread time is measured; the worst frame is the figure (goal: 8 ms).
void BM_CarArrivesInTheCity(benchmark::State& state) {
    Garage g("civic", "city");
    if (!g.model) {
        state.SkipWithError("no car model");
        return;
    }
    std::vector<std::shared_ptr<Resource>> held;
    if (state.range(0) == 1) held = HoldSetUpResources("city");
    auto* loader = Object::Create("CarLoader")->AddComponent<LoadCar>();
    double worst = 0, total = 0;
    int frames = 0;
    bool composed = true;
    for (auto _ : state) {
        loader->Load("civic", true);
        while (loader->IsCarLoading) {
            auto t0 = std::chrono::steady_clock::now();
            g.rt.Step(1.f / 60.f);
            double ms = Ms(std::chrono::steady_clock::now() - t0);
            worst = std::max(worst, ms);
            total += ms;
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the rest of a frame
        }
        composed = composed && loader->car && loader->car->decals && loader->car->decals->decalsMainTexture;
    }
    if (!composed) state.SkipWithError("the car came without its vinyls");
    state.counters["worst_frame_ms"] = worst;
    state.counters["main_ms_per_car"] = total / double(state.iterations());
    state.counters["frames_per_car"] = double(frames) / double(state.iterations());
    state.SetLabel(std::string(state.range(0) ? "warm, " : "cold, ") + Threads());
}
BENCHMARK(BM_CarArrivesInTheCity)->Arg(1)->Arg(0)->Iterations(10)->Unit(benchmark::kMillisecond);

// Bytes of pixels and vertices.
std::size_t TextureBytes(const TextureAsset& t) { return std::size_t(t.Width()) * std::size_t(t.Height()) * 4; }
std::size_t MeshBytes(const Mesh& m) {
    std::size_t b = m.Vertices().size() * sizeof(Vec3) + m.Normals().size() * sizeof(Vec3) +
                    m.UV().size() * sizeof(Vec2) + m.Colors().size() * sizeof(Color);
    for (int i = 0; i < m.SubMeshCount(); ++i) b += m.GetTriangles(i).size() * 4;
    return b;
}

// The textures and meshes an object tree refers to through its renderers and vinyls.
void Collect(Object& root, std::set<const TextureAsset*>& textures, std::set<const Mesh*>& meshes) {
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
        if (r->mesh) meshes.insert(r->mesh.get());
        for (const auto& m : r->SharedMaterials())
            if (m)
                for (const auto& v : m->Values())
                    if (v.texture) textures.insert(v.texture.get());
    }
    for (CarDecals* d : root.GetComponentsInChildren<CarDecals>(true)) {
        for (const auto& t : {d->decalsMainTexture, d->decalsLowerTexture, d->decalsUpperTexture})
            if (t) textures.insert(t.get());
        for (const auto& layer : d->decalsList)
            if (layer && layer->decal) textures.insert(layer->decal.get());
    }
}

std::size_t ResidentBytes() {
    std::ifstream f("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    f >> pages >> resident;
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

// 30 cars of one kind in the city or the garage: a stock traffic car (no file: the model's
// default set-up) or the tuned fixture with its vinyls. Owned: the textures and meshes a car refers to that
// its model does not; resident: the process's growth over the 30 cars, per car.
void BM_MemoryPerCar(benchmark::State& state) {
    const bool tuned = state.range(0) == 1;
    const std::string scene = state.range(1) == 1 ? "garage" : "city";
    Garage g("civic", scene, tuned);
    if (!g.model) {
        state.SkipWithError("no car model");
        return;
    }
    auto held = HoldSetUpResources(scene);
    std::set<const TextureAsset*> modelTextures;
    std::set<const Mesh*> modelMeshes;
    Collect(g.model->Root(), modelTextures, modelMeshes);
    // the first car makes what every later one shares (wheels, tips, pictures)
    Object::DestroyImmediate(g.Spawn());
    g.rt.Step(1.f / 60.f);
    double owned = 0, resident = 0, copies = 0;
    for (auto _ : state) {
        const std::size_t before = ResidentBytes();
        std::vector<Object*> cars;
        for (int i = 0; i < 30; ++i) cars.push_back(g.Spawn());
        g.rt.Step(1.f / 60.f); // the mesh combiners start
        const std::size_t after = ResidentBytes();
        std::set<const TextureAsset*> textures;
        std::set<const Mesh*> meshes;
        for (Object* car : cars) Collect(*car, textures, meshes);
        std::size_t bytes = 0;
        for (const TextureAsset* t : textures)
            if (!modelTextures.count(t) && !Resources::IsCached(t->ResourcePath())) bytes += TextureBytes(*t);
        for (const Mesh* m : meshes)
            if (!modelMeshes.count(m)) bytes += MeshBytes(*m);
        owned = double(bytes) / 30.0 / 1048576.0;
        copies = 0;
        for (Object* car : cars)
            for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true))
                for (const auto& m : r->SharedMaterials())
                    copies += m && m->name.ends_with(" (Instance)");
        copies /= 30.0;
        resident = double(after > before ? after - before : 0) / 30.0 / 1048576.0;
        state.PauseTiming();
        for (Object* car : cars) Object::DestroyImmediate(car);
        g.rt.Step(1.f / 60.f);
        state.ResumeTiming();
    }
    state.counters["owned_MB_per_car"] = owned;
    state.counters["resident_MB_per_car"] = resident;
    state.counters["material_copies_per_car"] = copies;
    state.SetLabel(std::string(tuned ? "tuned car with vinyls" : "stock traffic car") + " in the " + scene);
}
BENCHMARK(BM_MemoryPerCar)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
