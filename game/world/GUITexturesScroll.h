#pragma once
// A strip of screen-space buttons that a finger drags sideways and flings; it coasts to a stop
// and never leaves startPos - listWidth + 1 .. startPos (positions in screen widths).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/Rect.h"

#include <vector>

namespace engine {
class Object;
}

class GUITexturesScroll : public engine::Component {
public:
    engine::Ref<engine::Object> list;     // the strip; its local x is its position
    std::vector<engine::Rect> buttons;    // the strip's textures in pixels, with the strip at x = 0
    float startPos = 0, listWidth = 1, listMaxSpeed = 0.5f;
    float aspect = 16.f / 9.f;            // the camera's
    float startTouch = 0, startListPosition = 0, listSpeed = 0;
    bool touchEnded = true;
    int whatButton = -1;

    void Start() override;
    void Update() override;
    // One touch event at `position` pixels, moved by `delta` since the last, on a screen
    // `screenWidth` wide; then the coasting of one frame.
    void OnTouch(engine::TouchPhase phase, engine::Vec2 position, engine::Vec2 delta, float screenWidth);
    void Coast(float dt);
    float Position() const;

private:
    void Place(float x);
};
