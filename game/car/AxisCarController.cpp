/*
 * Builds one step's car inputs from state that other code fills in. Pointer events set the pressed
 * flags and the wheel angle through the listeners ConnectControls adds, network values sit in the
 * MP fields, and Sample calls GetInput to merge them. GetInput starts from zero or the received
 * values, applies the chosen scheme, then nitro, shifts and the keyboard, and last the race start,
 * so later stages override earlier ones. Shift flags are used up by the step that reads them,
 * while the pedal flags last until the pointer leaves.
 */
#include "game/car/AxisCarController.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/CarController.h"
#include "game/car/CustomizableControls.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void AxisCarController::Start() {
    auto* controller = GetObject()->GetComponent<CarController>();
    // isClientCar is read once here, so it has to be set before Start to keep a remote car from
    // hooking the lamps.
    if (!controller || controller->onlyView || isClientCar) return;
    brakeLights_.Collect(*GetObject());
    Ref<AxisCarController> self = this;
    // The handler already installed is kept and runs first, so other listeners of the brake lights
    // still work. The lambda is stored in the controller, so it tests a Ref instead of relying on
    // a raw this.
    controller->onBrakeLights = [self, before = controller->onBrakeLights](bool on) {
        if (before) before(on);
        if (self) self.Get()->brakeLights_.Light(on);
    };
}

void AxisCarController::Sample(const CarTelemetry& car, float h, CarInput& in) {
    int gear = in.targetGear;
    GetInput(in.throttle, in.brake, in.steer, in.handbrake, in.clutch, in.nitro, in.startEngine, gear, h, car);
    // With 7 gears the index stays in 0 to 6, so an upshift from 6 gives 7 and comes back as 6.
    // The inner max keeps the upper bound at 0 for a car without gears, as std::clamp needs its
    // bounds in order.
    in.targetGear = std::clamp(gear, 0, std::max(car.gearCount - 1, 0));
}

void AxisCarController::GetInput(float& throttle, float& brake, float& steer, float& handbrake, float& clutch,
                                 bool& nitro, bool& startEngine, int& targetGear, float h, const CarTelemetry& car) {
    if (isClientCar) {
        throttle = throttleInputMP, brake = brakeInputMP, steer = steerInputMP, handbrake = handbrakeInputMP;
        nitro = nitroOnMP;
        targetGear = targetGearMP;
    } else {
        throttle = brake = steer = handbrake = 0;
        nitro = false;
        // During a shift the gear already asked for is kept. Otherwise counting starts from the
        // gear really engaged, so a shift below moves exactly one gear from it.
        targetGear = car.shifting ? targetGear : car.gear;
    }
    // While the player edits the control layout, a local car gets neither screen nor keyboard
    // driving input and keeps the zeros set above.
    bool editing = customizableControls && customizableControls->Changeable();
    if (!isClientCar && !editing) {
        switch (controlsType) {
        case SteeringWheel:
            ReturnWheel(h);
            // A positive wheelAngle steers right, and the picture turns by the negated angle to
            // follow it. At 225 of 450 degrees steer is 0.5.
            if (steeringWheelRect) steeringWheelRect->GetObject()->SetLocalEulerAngles({0, 0, -wheelAngle});
            steer = wheelAngle / maximumSteeringAngle;
            throttle = throttleButtonPressed ? 1.f : 0.f;
            brake = brakePressed ? 1.f : 0.f;
            handbrake = handbrakePressed ? 1.f : 0.f;
            break;
        case Buttons:
            throttle = throttleButtonPressed ? 1.f : 0.f;
            brake = brakePressed ? 1.f : 0.f;
            handbrake = handbrakePressed ? 1.f : 0.f;
            if (turnLeftPressed) steer = -1;
            // Tested after the left button, so right wins when both are held.
            if (turnRightPressed) steer = 1;
            break;
        default: {
            if (!nitroPressed) {
                TiltTouches(throttle, brake);
                if (handbrakePressed) {
                    handbrake = 1;
                    brake = 0;
                }
            }
            // Higher sensitivity shrinks the divisor, and the 0.99 cap keeps it from reaching
            // zero. At sensitivity 0.5 a tilt of 0.25 gives s = 0.5, and squaring with the sign
            // kept gives 0.25, which softens small tilts but still reaches 1.
            float s = Clamp(Input::Acceleration().x / (1.f - std::min(sensitivity, 0.99f)), -1, 1);
            steer = s * std::fabs(s);
        }
        }
        // Placed after the switch so that nitro overrides the pedals in every scheme.
        if (nitroPressed) {
            nitro = true;
            throttle = 1;
            brake = handbrake = 0;
        }
        if (shiftUpPressed) {
            ++targetGear;
            // Clearing the flag here makes one click one gear, even when several physics steps run
            // before the next pointer event.
            shiftUpPressed = false;
        }
        if (shiftDownPressed) {
            --targetGear;
            shiftDownPressed = false;
        }
        if (keyboardAndGamepad) {
            CarInput keys;
            keys.targetGear = targetGear;
            CarTelemetry asked = car;
            asked.gear = targetGear; // an on-screen shift of this step counts as done
            asked.shifting = false;
            keyboard_.Sample(asked, h, keys);
            // Taking the larger value lets either source press a pedal without the other
            // cancelling it. Steering is added instead, so full left on screen and full right on
            // the keys give 0.
            throttle = std::max(throttle, keys.throttle);
            brake = std::max(brake, keys.brake);
            handbrake = std::max(handbrake, keys.handbrake);
            steer = Clamp(steer + keys.steer, -1, 1);
            // Repeated for the keys because the maxima above may have brought a brake value back.
            if (keys.nitro) {
                nitro = true;
                throttle = 1;
                brake = handbrake = 0;
            }
            targetGear = keys.targetGear;
        }
    }
    clutch = Input::GetAxisRaw(clutchAxis);
    startEngine = Input::GetButton(startEngineButton);
    // Comes last so nothing above can release the handbrake. Throttle is left alone and still
    // passes through.
    if (raceStartMode) {
        handbrake = 1;
        nitro = false;
    }
}

// The right half of the screen is throttle and the left half brake, with the exact middle counting
// as throttle. Two fingers can set both.
void AxisCarController::TiltTouches(float& throttle, float& brake) const {
    EventSystem* events = EventSystem::Current();
    float half = float(Screen::Width()) * 0.5f;
    for (const Touch& t : Input::Touches()) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        // A finger on a screen control must not press a pedal as well.
        if (events && events->IsPointerOverUI(t.position)) continue;
        if (t.position.x >= half) throttle = 1;
        else brake = 1;
    }
}

// Turns a released wheel back at a constant rate: 900 degrees per second with a 0.02 s step is 18
// degrees a step. The last step snaps to 0, since a full one would overshoot and leave the wheel
// swinging around the centre.
void AxisCarController::ReturnWheel(float h) {
    if (wheelBeingHeld || std::fabs(wheelAngle) < 1e-4f) return;
    float step = wheelReleasedSpeed * h;
    if (step >= std::fabs(wheelAngle)) wheelAngle = 0;
    else wheelAngle -= std::copysign(step, wheelAngle);
}

// Gives the unsigned angle from straight up, 0 to 180 degrees, so left and right look the same and
// DragEvent has to add the side. The clamp stops rounding from handing acos a value just above 1,
// which would give NaN.
float AxisCarController::PointerAngle(Vec2 pointer) const {
    Vec2 d = pointer - centerPoint;
    if (glm::length(d) < 1e-6f) return 0;
    return glm::degrees(std::acos(Clamp(glm::dot(glm::normalize(d), Vec2(0, 1)), -1, 1)));
}

void AxisCarController::PressEvent(const PointerEventData& e) {
    // The wheel's own centre on screen, wherever the layout put it.
    if (steeringWheelRect) centerPoint = steeringWheelRect->ScreenRect().Center();
    wheelBeingHeld = true;
    // Starting from the finger's own angle means the first drag adds only its movement and the
    // wheel does not jump to the finger.
    wheelPrevAngle = PointerAngle(e.position);
}

void AxisCarController::DragEvent(const PointerEventData& e) {
    float a = PointerAngle(e.position);
    Vec2 d = e.position - centerPoint;
    // Close to the centre a tiny movement swings the angle widely, so drags within 4% of the
    // screen width are not applied.
    if (glm::length(d) > 0.04f * float(Screen::Width())) {
        // Clockwise motion raises the angle on the right side and lowers it on the left, hence the
        // sign change. Going from 30 to 50 on the right adds 20, and from 50 to 30 on the left
        // adds 20 too.
        wheelAngle += d.x > 0 ? a - wheelPrevAngle : -(a - wheelPrevAngle);
        wheelAngle = Clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    }
    // Updated inside the dead zone as well, so leaving it does not add all the turning made there
    // at once.
    wheelPrevAngle = a;
}

void AxisCarController::ReleaseEvent(const PointerEventData& e) {
    // The last stretch up to the release point still counts; only then may ReturnWheel start to
    // move the wheel.
    DragEvent(e);
    wheelBeingHeld = false;
}

void AxisCarController::ConnectControls(CustomizableControls* controls) {
    customizableControls = controls;
    if (!controls) return;
    auto trigger = [](const Ref<RectTransform>& r) -> EventTrigger* {
        if (!r) return nullptr;
        Object* o = r->GetObject();
        auto* t = o->GetComponent<EventTrigger>();
        return t ? t : o->AddComponent<EventTrigger>();
    };
    Ref<AxisCarController> self = this;
    // Enter and exit are used instead of down and up, so a finger can slide from one pedal to
    // another without lifting.
    auto hold = [&](const Ref<RectTransform>& r, bool AxisCarController::*flag) {
        if (EventTrigger* t = trigger(r)) {
            t->AddListener(EventTriggerType::PointerEnter, [self, flag](PointerEventData&) {
                if (self) self.Get()->*flag = true;
            });
            t->AddListener(EventTriggerType::PointerExit, [self, flag](PointerEventData&) {
                if (self) self.Get()->*flag = false;
            });
        }
    };
    hold(controls->throttle, &AxisCarController::throttleButtonPressed);
    hold(controls->brake, &AxisCarController::brakePressed);
    hold(controls->handbrakeRect, &AxisCarController::handbrakePressed);
    hold(controls->nitroRect, &AxisCarController::nitroPressed);
    hold(controls->turnLeft, &AxisCarController::turnLeftPressed);
    hold(controls->turnRight, &AxisCarController::turnRightPressed);
    auto click = [&](const Ref<RectTransform>& r, bool AxisCarController::*flag) {
        if (EventTrigger* t = trigger(r))
            t->AddListener(EventTriggerType::PointerClick, [self, flag](PointerEventData&) {
                if (self) self.Get()->*flag = true;
            });
    };
    click(controls->shiftUpRect, &AxisCarController::shiftUpPressed);
    click(controls->shiftDownRect, &AxisCarController::shiftDownPressed);
    steeringWheelRect = controls->steeringWheel;
    if (EventTrigger* t = trigger(controls->steeringWheel)) {
        t->AddListener(EventTriggerType::PointerDown, [self](PointerEventData& e) {
            if (self) self->PressEvent(e);
        });
        t->AddListener(EventTriggerType::Drag, [self](PointerEventData& e) {
            if (self) self->DragEvent(e);
        });
        t->AddListener(EventTriggerType::PointerUp, [self](PointerEventData& e) {
            if (self) self->ReleaseEvent(e);
        });
    }
}
