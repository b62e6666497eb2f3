// A finger dragging a vinyl layer over the car for 60 frames in the garage scene, through the
// vinyl menu's per-frame editing and the decal component's current-layer updates. The edited
// layer lies between others of its area. Reported: ms per frame and the slowest frame, for the
// game's frame without drawing and with drawing (OpenGL, the interface included). Goal: the
// garage's frame rate, 60 frames a second, so a frame's update well under 16 ms.
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRenderer.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "game/garage/GarageMain.h"
#include "game/garage/LoadCar.h"
#include "game/garage/VinylMenu.h"
#include "game/records/CarData.h"
#include "game/records/PlayerData.h"
#include "game/shell/ShellRecordServices.h"

#include "tests/support/TempDataFolder.h"
#include "tests/support/TestWindow.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

using namespace engine;

namespace {

constexpr int kWidth = 960, kHeight = 540, kLayers = 7, kEdited = 3, kFrames = 60;

// The garage scene of a celica with seven left-side layers, the middle one open in the edit menu.
struct EditingGarage {
    TempDataFolder data{"roadmere-bench-vinyl"};
    std::unique_ptr<Runtime> rt;
    GarageMain* garage = nullptr;
    CarDecals* decals = nullptr;
    std::string error;

    explicit EditingGarage(bool draw) {
        Log::SetEchoToStderr(false);
        Input::Reset();
        Screen::SetSizeForTests(kWidth, kHeight);
        PlayerData::data = std::make_unique<PlayerData>();
        PlayerData::data->garagePlace[0] = "celica";
        PlayerData::data->racerLevel = 4900;
        PlayerData::data->rotateCamera = false;
        CarData record;
        for (int i = 0; i < kLayers; ++i) {
            CarData::DecalSerializable d;
            d.texture_name = std::to_string(361 + i);
            d.posX = -150.f + 50.f * float(i);
            d.posY = 10.f * float(i % 3);
            d.scaleX = d.scaleY = 1;
            d.color_R = d.color_G = d.color_B = 1;
            record.decals.push_back(d);
        }
        record.WriteFile(data.File("celica_1"));
        rt = std::make_unique<Runtime>();
        rt->SetFrameStartHook([] { Input::BeginFrame(1 / 60.f); });
        if (draw) rt->SetRenderHook([] {
            Renderer::RenderFrame();
            UIRenderer::Draw();
            glFinish(); // the rasteriser's work belongs to the frame
        });
        content::RegisterAll();
        ShellRecordServices::Register();
        Object* events = Object::Create("EventSystem");
        events->AddComponent<EventSystem>();
        Object::DontDestroyOnLoad(events);
        SceneManager::LoadScene("garage");
        rt->StepFrames(2);
        garage = SceneManager::FindObjectOfType<GarageMain>();
        if (!garage || !rt->StepUntil([&] { return garage->car && !garage->loadCar->IsCarLoading; }, 600)) {
            error = "the garage did not load its car";
            return;
        }
        decals = garage->car->decals;
        auto* menu = SceneManager::FindObjectOfType<VinylMenu>(true);
        garage->MainMenuDecalsLayers();
        rt->StepFrames(150); // the camera's flight to the left side
        if (!menu || decals->decalsList.size() != kLayers) {
            error = "the stored layers are not on the car";
            return;
        }
        menu->LayerButtonClicked(kEdited);
        rt->StepUntil([&] { return !decals->updatingDecals; }, 60);
        if (!garage->inDecalsEdit || decals->curLayer != kEdited) error = "the layer did not open for editing";
    }
    ~EditingGarage() {
        rt.reset();
        records::RecordServices::Set(nullptr);
        PlayerData::data.reset();
        Screen::SetSizeForTests(0, 0);
        Input::Reset();
    }
    // One drag across the car, back and forth so the layer stays in its area; the time of
    // each frame.
    void Drag(std::vector<double>& frameMs) {
        using clock = std::chrono::steady_clock;
        const Vec2 from(480, 300);
        Input::InjectTouch(0, TouchPhase::Began, from);
        rt->Step(1 / 60.f);
        for (int i = 1; i <= kFrames; ++i) {
            float t = float(i) / float(kFrames);
            Input::InjectTouch(0, TouchPhase::Moved, from + Vec2(200.f * (t < 0.5f ? t : 1.f - t), 60.f * t));
            auto start = clock::now();
            rt->Step(1 / 60.f);
            frameMs.push_back(std::chrono::duration<double, std::milli>(clock::now() - start).count());
        }
        Input::InjectTouch(0, TouchPhase::Ended, from);
        rt->Step(1 / 60.f);
    }
};

void BM_VinylDrag60Frames(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    if (draw && !testsupport::TestWindow(kWidth, kHeight)) {
        state.SkipWithError(testsupport::kNoTestWindow);
        return;
    }
    EditingGarage g(draw);
    if (!g.error.empty()) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    std::vector<double> frameMs;
    Vec2 start = g.decals->decalsList[kEdited]->position;
    for (auto _ : state) g.Drag(frameMs);
    if (g.decals->decalsList[kEdited]->position == start) {
        state.SkipWithError("the drag did not move the layer");
        return;
    }
    double total = 0;
    for (double ms : frameMs) total += ms;
    state.counters["ms_per_frame"] = total / double(frameMs.size());
    state.counters["slowest_frame_ms"] = *std::max_element(frameMs.begin(), frameMs.end());
}

} // namespace

BENCHMARK(BM_VinylDrag60Frames)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
