/*
 * Holds the target frame rate, 60 until the game sets another, and passes quit requests to the
 * current Runtime; without one, Quit does nothing.
 */
#include "engine/core/Application.h"

#include "engine/core/Runtime.h"

namespace engine {
namespace {
int targetFps = 60;
}

void Application::SetTargetFrameRate(int fps) { targetFps = fps; }
int Application::TargetFrameRate() { return targetFps; }

void Application::Quit() {
    if (Runtime::Exists()) Runtime::Current().RequestQuit();
}

bool Application::IsMobilePlatform() {
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

} // namespace engine
