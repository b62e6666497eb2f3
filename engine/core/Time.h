#pragma once
// Frame and physics time. Inside FixedUpdate, DeltaTime() is the fixed step.
#include <cstdint>

namespace engine {

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float SmoothDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double Now();              // scaled seconds since start
    static double UnscaledNow();      // unscaled seconds since start
    static double RealtimeSinceStartup();
    static double TimeSinceLevelLoad();
    static std::uint64_t FrameCount();
    static bool InFixedStep();
};

} // namespace engine
