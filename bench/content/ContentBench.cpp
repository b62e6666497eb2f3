// Goals: a car model made the first time in under 200 ms, instanced in under 20 ms; a vinyl
// picture in about 4 ms.
#include "content/cars/CarModelBuilder.h"
#include "content/vinyls/VinylLibrary.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "game/car/components/CarDecals.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MakeCarModel(benchmark::State& state) {
    const char* ids[] = {"celica", "mx_5", "mustang_gt", "impreza"};
    int i = 0;
    for (auto _ : state) {
        auto root = content::MakeCarTemplate(ids[i++ % 4]);
        benchmark::DoNotOptimize(root.get());
    }
}
BENCHMARK(BM_MakeCarModel)->Unit(benchmark::kMillisecond);

// The model made as the game makes it, with the car content registered: without it the vinyl
// base, wheels and tips are missing and a lighter car than the real one is timed.
void BM_InstantiateCarModel(benchmark::State& state) {
    engine::Runtime rt;
    engine::Resources::Reset();
    content::RegisterCarContent();
    auto tmpl = content::MakeCarTemplate("skyline_34");
    engine::Object* body = tmpl ? tmpl->Find("car_body") : nullptr;
    CarDecals* decals = body ? body->GetComponent<CarDecals>() : nullptr;
    if (!decals || !decals->textureSource) {
        state.SkipWithError("the car model was made without its vinyl base");
        return;
    }
    for (auto _ : state) {
        engine::Object* car = engine::Object::Instantiate(*tmpl);
        benchmark::DoNotOptimize(car);
        state.PauseTiming();
        engine::Object::DestroyImmediate(car);
        state.ResumeTiming();
    }
    tmpl.reset();
    engine::Resources::Reset();
}
BENCHMARK(BM_InstantiateCarModel)->Unit(benchmark::kMillisecond);

void BM_MakeVinyl(benchmark::State& state) {
    int n = 1;
    for (auto _ : state) {
        auto img = content::MakeVinylImage(n);
        benchmark::DoNotOptimize(img.Bytes());
        n = n % content::kVinylCount + 1;
    }
}
BENCHMARK(BM_MakeVinyl)->Unit(benchmark::kMillisecond);

// One pack at a time: the slow styles show up on their own.
void BM_MakeVinylOfPack(benchmark::State& state) {
    int pack = int(state.range(0)), i = 0;
    for (auto _ : state) {
        auto img = content::MakeVinylImage(pack * content::kVinylsPerPack + 1 + i);
        benchmark::DoNotOptimize(img.Bytes());
        i = (i + 1) % content::kVinylsPerPack;
    }
}
BENCHMARK(BM_MakeVinylOfPack)->DenseRange(0, content::kVinylPacks - 1)->Unit(benchmark::kMillisecond);

} // namespace
