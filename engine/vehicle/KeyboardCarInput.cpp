/*
 * Turns keys and an optional gamepad into one set of driver inputs per physics step. Key steering
 * is eased through `keySteer_`, which carries over between steps, while pedals take the stronger
 * of key and trigger. Gear presses become a target gear by comparing each key with its state in
 * the previous step, so `Sample` must run every step to catch them.
 */
#include "engine/vehicle/KeyboardCarInput.h"

#include "engine/core/Math.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void KeyboardCarInput::Sample(const CarTelemetry& car, float h, CarInput& in) {
    float throttle = (Input::GetKey(Key::W) || Input::GetKey(Key::Up)) ? 1.f : 0.f;
    float brake = (Input::GetKey(Key::S) || Input::GetKey(Key::Down)) ? 1.f : 0.f;
    float steer = 0;
    if (Input::GetKey(Key::A) || Input::GetKey(Key::Left)) steer -= 1;
    if (Input::GetKey(Key::D) || Input::GetKey(Key::Right)) steer += 1;
    {
        // Fast, a held key asks for less lock and winds it on more slowly.
        float kmh = std::fabs(car.speedKmh);
        float fast = Clamp01(kmh / fastSpeedKmh);
        if (kmh > fullLockKmh) steer *= fullLockKmh / kmh;
        // Moving towards the centre, or across it, uses the return time: going from 0.5 to -1
        // unwinds at the faster rate until the sign flips, then builds up at the rise rate.
        bool back = std::fabs(steer) < std::fabs(keySteer_) || steer * keySteer_ < 0;
        float time = back ? steerReturnTime : steerRiseTime * (1.f + fast);
        // With a time of zero the step is 2, the whole span from -1 to 1, so the key acts at once.
        float step = time > 0 ? h / time : 2.f;
        keySteer_ += Clamp(steer - keySteer_, -step, step);
        steer = keySteer_;
    }
    bool hand = Input::GetKey(Key::Space);
    bool nitro = Input::GetKey(Key::LeftShift);
    bool up = Input::GetKey(Key::E), down = Input::GetKey(Key::Q);
    if (Input::GamepadConnected()) {
        throttle = std::max(throttle, Input::GetGamepadAxis(GamepadAxis::RightTrigger));
        brake = std::max(brake, Input::GetGamepadAxis(GamepadAxis::LeftTrigger));
        float stick = Input::GetGamepadAxis(GamepadAxis::LeftX);
        // Past the dead zone the stick replaces the key steering outright; `keySteer_` keeps
        // easing underneath.
        if (std::fabs(stick) > 0.1f) steer = stick;
        hand = hand || Input::GetGamepadButton(GamepadButton::A);
        nitro = nitro || Input::GetGamepadButton(GamepadButton::X);
        up = up || Input::GetGamepadButton(GamepadButton::RightShoulder);
        down = down || Input::GetGamepadButton(GamepadButton::LeftShoulder);
    }
    in.throttle = throttle;
    in.brake = brake;
    in.steer = Clamp(steer, -1, 1);
    in.handbrake = hand ? 1.f : 0.f;
    in.nitro = nitro;
    in.clutch = 0;
    in.startEngine = false;
    // a press shifts once, however many physics steps it lasts
    int gear = car.shifting ? in.targetGear : car.gear;
    // During a shift the count starts from the gear already asked for, so a second press adds to
    // the first. The result stays within the gear list.
    if (up && !upHeld_) gear = std::min(gear + 1, car.gearCount - 1);
    if (down && !downHeld_) gear = std::max(gear - 1, 0);
    upHeld_ = up;
    downHeld_ = down;
    in.targetGear = gear;
}

} // namespace engine
