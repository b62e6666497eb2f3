#pragma once
// A runtime with a canvas and an event system on a screen of a chosen size, driven frame by
// frame with injected touches.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace uitest {

using namespace engine;

class UIScene {
public:
    explicit UIScene(int width = 1600, int height = 900) {
        Input::Reset();
        Screen::SetSizeForTests(width, height);
        canvas = DefaultControls::CreateCanvas("Canvas");
        events = DefaultControls::CreateEventSystem();
    }
    ~UIScene() {
        Screen::SetSizeForTests(0, 0);
        Input::Reset();
    }
    void Frame() {
        Input::BeginFrame(1.f / 60.f);
        rt.Step(1.f / 60.f);
    }
    void Touch(int finger, TouchPhase phase, Vec2 screen) { Input::InjectTouch(finger, phase, screen); }
    // Canvas units to screen pixels.
    Vec2 ToScreen(Vec2 units) const { return units * canvas->ScaleFactor(); }
    Object* Root() const { return canvas->GetObject(); }

    Runtime rt;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

// An element of `size` with its anchors and pivot at `anchor`, placed at `pos`.
inline RectTransform* Place(Object* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
    RectTransform* rt = DefaultControls::CreateRect(parent, name, size);
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = pos;
    return rt;
}

} // namespace uitest
