#pragma once
// A stopwatch for the log: from standing (0.5 km/h) to 100 km/h.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

class AccelerationTime : public engine::Component {
public:
    enum class State { TimerIsReady = 0, TimerIsRunning = 1, TimerStoped = 2 };
    float startTimerSpeed = 0.5f, stopTimerSpeed = 100;
    engine::Ref<engine::Object> car;
    State state = State::TimerStoped;
    float speed = 0, startTime = 0, accelerationTime = 0;

    void Start() override;
    void Update() override;
    // One reading at time `now`.
    void Measure(float speedKmh, float now);
};
