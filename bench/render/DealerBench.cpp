// A frame of the dealer next to a frame of the garage and of the model viewer's turntable (what
// the dealer used to be), each with its first car standing, at 1280 x 720 through the screen at
// each quality level. CPU time is the process's (the software rasteriser's threads included),
// so it is the figure a player without a graphics card pays.
#include "content/Content.h"
#include "content/viewer/ModelViewer.h"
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

bool ScreenWindow() {
    static Window* w = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        return Window::Create({.width = 1280, .height = 720, .hidden = true, .vsync = false}).release();
    }();
    return w != nullptr;
}

void SceneFrame(benchmark::State& state, const char* scene) {
    if (!ScreenWindow()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto dir = std::filesystem::temp_directory_path() / "roadmere-dealer-bench";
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
        state.counters["samples"] = s.samples;
        state.counters["materialChanges"] = s.materialChanges;
        state.counters["shaderChanges"] = s.shaderChanges;
        state.counters["passPixels"] = double(s.passPixels);
        state.counters["reflectionFaces"] = s.reflectionFaces;
        PlayerData::data.reset();
    }
    unsetenv("ROADMERE_DATA");
    Preferences::Reload();
    std::filesystem::remove_all(dir);
}

void BM_DealerFrame(benchmark::State& state) { SceneFrame(state, "autoshow"); }
void BM_GarageFrameBeside(benchmark::State& state) { SceneFrame(state, "garage"); }
void BM_ViewerFrameBeside(benchmark::State& state) { SceneFrame(state, "viewer"); }
BENCHMARK(BM_DealerFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_GarageFrameBeside)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ViewerFrameBeside)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
