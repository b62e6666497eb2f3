// Reading and writing the stored records of the fixtures: a profile read plus write should
// stay under 0.05 ms.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/records/CarData.h"
#include "game/records/NrbfReader.h"
#include "game/records/PlayerData.h"

#include <benchmark/benchmark.h>
#include <optional>
#include <string>

namespace {

// The fixture's bytes, or nothing (with the benchmark stopped and told why) when it is missing.
std::optional<engine::Bytes> Fixture(benchmark::State& state, const char* name) {
    const std::string path = std::string(ROADMERE_SOURCE_DIR) + "/tests/fixtures/nrbf/" + name + ".nrbf";
    auto b = engine::Files::ReadAll(path);
    if (!b || b->empty()) {
        state.SkipWithError(("cannot read " + path).c_str());
        return std::nullopt;
    }
    return b;
}

// The fixture's profile, or nothing (the benchmark stopped) when it is missing or unreadable.
std::optional<PlayerData> Profile(benchmark::State& state) {
    auto bytes = Fixture(state, "profile");
    if (!bytes) return std::nullopt;
    auto r = nrbf::ReadStream(*bytes);
    auto p = r ? PlayerData::FromDocument(*r.document) : std::nullopt;
    if (!p) state.SkipWithError("the profile fixture does not read as a profile");
    return p;
}

// The fixture's car record, or nothing (the benchmark stopped).
std::optional<CarData> CarRecord(benchmark::State& state) {
    auto bytes = Fixture(state, "car");
    if (!bytes) return std::nullopt;
    std::size_t offset = 0;
    auto r = CarData::Deserialize(*bytes, offset);
    if (!r.data) state.SkipWithError(("the car fixture does not read as a car: " + r.message).c_str());
    return r.data;
}

void BM_ProfileRead(benchmark::State& state) {
    const auto bytes = Fixture(state, "profile");
    if (!bytes) return;
    for (auto _ : state) {
        auto r = nrbf::ReadStream(*bytes);
        auto p = r ? PlayerData::FromDocument(*r.document) : std::nullopt;
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_ProfileRead);

void BM_ProfileWrite(benchmark::State& state) {
    const auto p = Profile(state);
    if (!p) return;
    engine::Bytes out;
    for (auto _ : state) {
        out.clear();
        p->Serialize(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ProfileWrite);

void BM_CarRecordRead(benchmark::State& state) {
    const auto bytes = Fixture(state, "car");
    if (!bytes) return;
    for (auto _ : state) {
        std::size_t offset = 0;
        auto c = CarData::Deserialize(*bytes, offset);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_CarRecordRead);

void BM_CarRecordWrite(benchmark::State& state) {
    auto c = CarRecord(state);
    if (!c) return;
    engine::Bytes out;
    for (auto _ : state) {
        out.clear();
        c->Serialize(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CarRecordWrite);

} // namespace
