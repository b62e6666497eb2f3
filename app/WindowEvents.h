#pragma once
// A scripted player's hands: mouse, finger and key events put on the window's own SDL event
// queue, so they travel the path a person's do (the window, Input, the event system). Points
// are window pixels from the top left (the pixels of a screenshot).
#include "engine/core/Math.h"

namespace engine {
class Window;
}

namespace app {

class WindowEvents {
public:
    explicit WindowEvents(const engine::Window& window) : window_(window) {}

    void MouseMove(engine::Vec2 pixel);
    void MouseButton(engine::Vec2 pixel, bool down);
    // Fingers are numbered from 1; the mouse is not one of them.
    void Finger(int finger, engine::Vec2 pixel, int phase); // phase: 0 down, 1 move, 2 up
    void Key(int sdlKeycode, bool down);
    void Quit();

    // Drawable size in pixels.
    int Width() const;
    int Height() const;

private:
    engine::Vec2 ToWindowUnits(engine::Vec2 pixel) const;
    const engine::Window& window_;
    bool leftDown_ = false;
};

} // namespace app
