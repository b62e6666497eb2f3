/*
 * Builds SDL events from a script's points and keys and pushes them on SDL's queue, where they
 * wait until the next poll. Mouse points are scaled to window units, finger points to fractions of
 * the window. The one thing remembered between calls is the left button, which MouseButton sets
 * and MouseMove reads.
 */
#include "app/WindowEvents.h"

#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace app {
namespace {
constexpr SDL_TouchID kScriptTouchDevice = 0x5C21;
}

int WindowEvents::Width() const { return window_.Width(); }
int WindowEvents::Height() const { return window_.Height(); }

// Mouse events carry window units, which differ from pixels on a high-density screen.
engine::Vec2 WindowEvents::ToWindowUnits(engine::Vec2 pixel) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.Handle(), &w, &h);
    int dw = Width(), dh = Height();
    // A size of zero would divide by zero or squash the point to 0. Otherwise, with 2560 pixels
    // across a window 1280 units wide, pixel 200 becomes 100.
    if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0) return pixel;
    return {pixel.x * float(w) / float(dw), pixel.y * float(h) / float(dh)};
}

void WindowEvents::MouseMove(engine::Vec2 pixel) {
    engine::Vec2 u = ToWindowUnits(pixel);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.timestamp = SDL_GetTicks();
    e.motion.windowID = SDL_GetWindowID(window_.Handle());
    // Motion must carry the held button, or a drag would look like a plain hover.
    e.motion.state = leftDown_ ? SDL_BUTTON_LMASK : 0;
    e.motion.x = int(std::lround(u.x));
    e.motion.y = int(std::lround(u.y));
    SDL_PushEvent(&e);
}

void WindowEvents::MouseButton(engine::Vec2 pixel, bool down) {
    engine::Vec2 u = ToWindowUnits(pixel);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.timestamp = SDL_GetTicks();
    e.button.windowID = SDL_GetWindowID(window_.Handle());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = int(std::lround(u.x));
    e.button.y = int(std::lround(u.y));
    leftDown_ = down;
    SDL_PushEvent(&e);
}

void WindowEvents::Finger(int finger, engine::Vec2 pixel, int phase) {
    SDL_Event e{};
    e.type = phase == 0 ? SDL_FINGERDOWN : phase == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
    e.tfinger.timestamp = SDL_GetTicks();
    e.tfinger.touchId = kScriptTouchDevice;
    e.tfinger.fingerId = finger;
    e.tfinger.windowID = SDL_GetWindowID(window_.Handle());
    // Touch positions are fractions of the window.
    e.tfinger.x = pixel.x / float(std::max(1, Width()));
    e.tfinger.y = pixel.y / float(std::max(1, Height()));
    e.tfinger.pressure = phase == 2 ? 0.f : 1.f;
    SDL_PushEvent(&e);
}

void WindowEvents::Key(int code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.timestamp = SDL_GetTicks();
    e.key.windowID = SDL_GetWindowID(window_.Handle());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDL_Keycode(code);
    // Input code may look at either the keycode or the scancode, so both are filled in, the latter
    // from the current keyboard layout.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(SDL_Keycode(code));
    SDL_PushEvent(&e);
}

void WindowEvents::Quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    e.quit.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
}

} // namespace app
