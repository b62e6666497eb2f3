// A frame at 1280 x 720 through the screen at each quality level, on whatever renderer the
// machine has (Mesa's software rasteriser here): what the levels cost the player in the garage,
// and the dealer beside it, with the model viewer's turntable (what the dealer used to be).
// CPU time is the process's, the software rasteriser's threads included.
#include "content/Content.h"
#include "content/viewer/ModelViewer.h"
#include "engine/core/Files.h"
#include "engine/core/Preferences.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "game/records/PlayerData.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

Window* ScreenWindow() {
    static Window* w = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        return Window::Create({.width = 1280, .height = 720, .hidden = true, .vsync = false}).release();
    }();
    return w;
}

// The scene with a celica in the first place, after its car has loaded and settled.
void SceneFrame(benchmark::State& state, const char* scene) {
    if (!ScreenWindow()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto dir = std::filesystem::temp_directory_path() / "roadmere-quality-bench";
    std::filesystem::create_directories(dir);
    setenv("ROADMERE_DATA", dir.c_str(), 1);
    Preferences::Reload();
    {
        Runtime rt;
        content::RegisterAll();
        SceneManager::Register("viewer", [](Scene& s) { content::BuildModelViewer(s); });
        QualitySettings::SetQualityLevel(int(state.range(0)));
        PlayerData::data = std::make_unique<PlayerData>();
        PlayerData::data->garagePlace[0] = "celica";
        rt.SetRenderHook([] {
            Renderer::RenderFrame();
            glFinish(); // the rasteriser's work belongs to the frame
        });
        SceneManager::LoadScene(scene);
        rt.StepFrames(30); // the car loads and settles
        for (auto _ : state) rt.Step(1.f / 60.f);
        const FrameStats& s = Renderer::LastFrameStats();
        state.counters["drawCalls"] = s.drawCalls;
        state.counters["materialChanges"] = s.materialChanges;
        state.counters["shaderChanges"] = s.shaderChanges;
        state.counters["passPixels"] = double(s.passPixels);
        state.counters["samples"] = s.samples;
        state.counters["reflectionFaces"] = s.reflectionFaces;
        state.SetLabel(QualitySettings::Names()[size_t(state.range(0))]);
        PlayerData::data.reset();
    }
    unsetenv("ROADMERE_DATA");
    Preferences::Reload();
    std::filesystem::remove_all(dir);
}

void BM_GarageFrame(benchmark::State& state) { SceneFrame(state, "garage"); }
void BM_DealerFrame(benchmark::State& state) { SceneFrame(state, "autoshow"); }
void BM_ViewerFrame(benchmark::State& state) { SceneFrame(state, "viewer"); }
BENCHMARK(BM_GarageFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_DealerFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ViewerFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
