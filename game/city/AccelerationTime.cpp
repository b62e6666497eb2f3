/*
 * Feeds the car's absolute speed to a three-state stopwatch: standing arms it, moving starts it,
 * and reaching the stop speed logs the time.
 */
#include "game/city/AccelerationTime.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/vehicle/CarController.h"

#include <cmath>

using namespace engine;

void AccelerationTime::Start() {
    if (car) Log::Info("AccelerationTime: car " + car->Name() + " has been found.");
}

void AccelerationTime::Update() {
    if (auto* cc = car ? car->GetComponent<CarController>() : nullptr) Measure(std::abs(cc->speedKmh), float(Time::Now()));
}

void AccelerationTime::Measure(float speedKmh, float now) {
    speed = speedKmh;
    if (speed <= startTimerSpeed) {
        state = State::TimerIsReady;
        // Renewed at each standing reading, so the time counts from the last one before moving
        // off.
        startTime = now;
    } else if (speed >= stopTimerSpeed) {
        // After a logged run, dropping to 60 and regaining 100 logs nothing: only standing arms it
        // again.
        if (state == State::TimerIsRunning) {
            accelerationTime = now - startTime;
            state = State::TimerStoped;
            Log::Info(std::to_string(startTimerSpeed) + "-" + std::to_string(stopTimerSpeed) + " " +
                      std::to_string(accelerationTime) + " seconds");
        }
    } else if (state == State::TimerIsReady) {
        state = State::TimerIsRunning;
    }
}
