#pragma once
// The mouse as a touch, for screens that read touches: moved while it hovers, began on the
// left button's press and ended on its release.
#include "engine/core/Math.h"
#include "engine/input/Input.h"

struct MouseTouch {
    engine::Vec2 position{0.f};
    engine::TouchPhase phase = engine::TouchPhase::Moved;

    static MouseTouch FromMouse() {
        MouseTouch t;
        t.position = engine::Input::MousePosition();
        if (engine::Input::GetMouseButtonDown(0)) t.phase = engine::TouchPhase::Began;
        else if (engine::Input::GetMouseButtonUp(0)) t.phase = engine::TouchPhase::Ended;
        return t;
    }
};
