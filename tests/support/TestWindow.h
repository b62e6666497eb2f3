#pragma once
// The one hidden window with its OpenGL context that a test or benchmark program draws with,
// made on first use and kept to the end of the program. With no display the offscreen SDL
// driver gives a context on Mesa. The first call's size is the window's size.
// Tests that draw fail when it is null: ASSERT_TRUE(TestWindow()) << kNoTestWindow.
#include "engine/platform/Window.h"

#include <cstdlib>

namespace testsupport {

inline constexpr const char* kNoTestWindow =
    "no OpenGL context could be made (SDL_VIDEODRIVER=offscreen gives one on Mesa with no display)";

inline engine::Window* TestWindow(int width = 256, int height = 256) {
    static engine::Window* window = [&] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        return engine::Window::Create({.width = width, .height = height, .hidden = true, .vsync = false}).release();
    }();
    return window;
}

} // namespace testsupport
