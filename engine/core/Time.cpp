/*
 * Reads the current runtime's clock and gives neutral values when no runtime exists. The setters
 * change that same runtime's state and do nothing without one.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

#include <chrono>

namespace engine {
namespace {
// Taken during static initialization, so RealtimeSinceStartup works without a runtime and ignores
// the time scale.
const auto startup = std::chrono::steady_clock::now();
}

// Only the chosen branch is evaluated, so Current() is not called when there is no runtime.
#define RT_OR(expr, fallback) (Runtime::Exists() ? (expr) : (fallback))

float Time::DeltaTime() {
    return RT_OR(Runtime::Current().time_.inFixed ? Runtime::Current().time_.fixedDelta : Runtime::Current().time_.delta, 0.f);
}
float Time::UnscaledDeltaTime() { return RT_OR(Runtime::Current().time_.unscaledDelta, 0.f); }
float Time::SmoothDeltaTime() { return RT_OR(Runtime::Current().time_.smoothDelta, 0.f); }
float Time::FixedDeltaTime() { return RT_OR(Runtime::Current().time_.fixedDelta, 0.02f); }
void Time::SetFixedDeltaTime(float step) {
    // A zero or negative step is ignored and the old one stays.
    if (Runtime::Exists() && step > 0) Runtime::Current().time_.fixedDelta = step;
}
float Time::TimeScale() { return RT_OR(Runtime::Current().time_.scale, 1.f); }
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, which keeps scaled time from running backwards.
    if (Runtime::Exists()) Runtime::Current().time_.scale = scale < 0 ? 0 : scale;
}
double Time::Now() { return RT_OR(Runtime::Current().time_.now, 0.0); }
double Time::UnscaledNow() { return RT_OR(Runtime::Current().time_.unscaledNow, 0.0); }
double Time::RealtimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - startup).count();
}
double Time::TimeSinceLevelLoad() {
    return RT_OR(Runtime::Current().time_.now - Runtime::Current().time_.levelLoadAt, 0.0);
}
std::uint64_t Time::FrameCount() { return RT_OR(Runtime::Current().time_.frame, std::uint64_t(0)); }
bool Time::InFixedStep() { return RT_OR(Runtime::Current().time_.inFixed, false); }

} // namespace engine
