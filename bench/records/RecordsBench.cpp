// Reading and writing the stored records of the fixtures: a profile read plus write should
// stay under 0.05 ms.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/records/CarData.h"
#include "game/records/NrbfReader.h"
#include "game/records/PlayerData.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

engine::Bytes Fixture(const char* name) {
    auto b = engine::Files::ReadAll(std::string(ROADMERE_SHARED_DIR) + "/fixtures/nrbf/" + name + ".nrbf");
    return b ? *b : engine::Bytes{};
}

void BM_ProfileRead(benchmark::State& state) {
    const engine::Bytes bytes = Fixture("profile");
    for (auto _ : state) {
        auto r = nrbf::ReadStream(bytes);
        auto p = PlayerData::FromDocument(*r.document);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_ProfileRead);

void BM_ProfileWrite(benchmark::State& state) {
    const engine::Bytes bytes = Fixture("profile");
    auto r = nrbf::ReadStream(bytes);
    const PlayerData p = *PlayerData::FromDocument(*r.document);
    engine::Bytes out;
    for (auto _ : state) {
        out.clear();
        p.Serialize(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ProfileWrite);

void BM_CarRecordRead(benchmark::State& state) {
    const engine::Bytes bytes = Fixture("car");
    for (auto _ : state) {
        std::size_t offset = 0;
        auto c = CarData::Deserialize(bytes, offset);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_CarRecordRead);

void BM_CarRecordWrite(benchmark::State& state) {
    const engine::Bytes bytes = Fixture("car");
    std::size_t offset = 0;
    CarData c = *CarData::Deserialize(bytes, offset).data;
    engine::Bytes out;
    for (auto _ : state) {
        out.clear();
        c.Serialize(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CarRecordWrite);

} // namespace
