// CPU cost of one interface frame: updating and building the triangles of 200 elements
// (buttons, labels, images, a slider) and hit-testing a touch against them.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

using namespace engine;

namespace {
int BuildRows(Canvas* canvas) {
    int elements = 0;
    for (int row = 0; elements < 200; ++row) {
        Image* panel = DefaultControls::CreatePanel(canvas->GetObject(), "row", {760, 40});
        panel->GetRectTransform()->anchoredPosition = {0, 200.f - float(row % 10) * 44.f};
        ++elements;
        for (int k = 0; k < 4 && elements < 200; ++k) {
            Button* b = DefaultControls::CreateButton(panel->GetObject(), "b", "升级 " + std::to_string(row * 4 + k), {170, 34});
            b->GetObject()->GetComponent<RectTransform>()->anchoredPosition = {-285.f + 190.f * float(k), 0};
            elements += 2; // the button's image and its label
        }
    }
    return elements;
}

// Game code asking whether a finger is on the interface, as the city's camera does.
struct OverUIQuery : Component {
    int hits = 0;
    void Update() override { hits += EventSystem::Current()->IsPointerOverUI({640, 360}); }
};
// Frames of update, triangles and a hit test, `beforeEach` changing the scene first.
void MeasureFrames(benchmark::State& state, Runtime& rt, EventSystem* events, int elements,
                   const std::function<void()>& beforeEach) {
    rt.Step(1.f / 60.f);
    UIRenderer::BuildFrame(); // lays every text out once
    for (auto _ : state) {
        beforeEach();
        Input::BeginFrame(1.f / 60.f);
        rt.Step(1.f / 60.f);
        UIRenderer::BuildFrame();
        benchmark::DoNotOptimize(events->IsPointerOverUI({640, 360}));
    }
    state.counters["elements"] = elements;
    Screen::SetSizeForTests(0, 0);
}
} // namespace

// With roundMap 1, also a turning map in a round mask with six markers, as the city's corner
// map: the masked triangles are cut every frame.
static void BM_UIFrame200Elements(benchmark::State& state) {
    Screen::SetSizeForTests(1280, 720);
    Runtime rt;
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    EventSystem* events = DefaultControls::CreateEventSystem();
    int elements = BuildRows(canvas);
    RectTransform* panel = nullptr;
    if (state.range(0)) {
        RectTransform* frame = DefaultControls::CreateRect(canvas->GetObject(), "map", {130, 130});
        frame->GetObject()->AddComponent<ClipMask>()->shape = ClipMask::Shape::Ellipse;
        panel = DefaultControls::CreateRect(frame->GetObject(), "panel", {130, 130});
        DefaultControls::CreateImage(panel->GetObject(), "picture", {640, 640}, Color::White());
        for (int i = 0; i < 6; ++i)
            DefaultControls::CreateImage(panel->GetObject(), "marker", {12, 12}, Color::White())
                ->GetRectTransform()->anchoredPosition = {float(i) * 10 - 30, 0};
        elements += 7;
    }
    Input::InjectTouch(1, TouchPhase::Began, {640, 360});
    float turn = 0;
    MeasureFrames(state, rt, events, elements, [&] {
        if (panel) panel->GetObject()->SetLocalRotation(QuatFromEuler({0, 0, turn += 1}));
    });
}
BENCHMARK(BM_UIFrame200Elements)->ArgName("roundMap")->Arg(0)->Arg(1);

// A frame as the game runs it: four fingers on the controls and a query from game code during
// the update, the draw in the render pass. The layout is worked out once for all of them.
static void BM_UIFrame200ElementsFourFingers(benchmark::State& state) {
    Screen::SetSizeForTests(1280, 720);
    Runtime rt;
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    DefaultControls::CreateEventSystem();
    int elements = BuildRows(canvas);
    Object::Create("query")->AddComponent<OverUIQuery>();
    rt.SetRenderHook([] { UIRenderer::BuildFrame(); });
    for (int f = 0; f < 4; ++f) Input::InjectTouch(f + 1, TouchPhase::Began, {200.f + 250.f * float(f), 360});
    Input::BeginFrame(1.f / 60.f);
    rt.Step(1.f / 60.f);
    for (auto _ : state) {
        Input::BeginFrame(1.f / 60.f);
        rt.Step(1.f / 60.f);
    }
    state.counters["elements"] = elements;
    Screen::SetSizeForTests(0, 0);
}
BENCHMARK(BM_UIFrame200ElementsFourFingers);

