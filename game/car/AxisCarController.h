#pragma once
// The player's driving input, on the car root: the car controller asks it every physics step.
// It reads the scheme chosen in the settings (0 tilt, 1 buttons, 2 steering wheel) from the
// on-screen controls of CustomizableControls, and on a desktop the keyboard and a gamepad in
// every scheme too. A remote player's car takes the values received over the network instead;
// a car held at a race start keeps its handbrake on.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/ICarInputSource.h"
#include "engine/vehicle/KeyboardCarInput.h"
#include "game/car/BrakeLightMaterials.h"

#include <string>

namespace engine {
class PointerEventData;
class RectTransform;
} // namespace engine
class CustomizableControls;

class AxisCarController : public engine::Component, public engine::ICarInputSource {
public:
    enum Scheme { Tilt = 0, Buttons = 1, SteeringWheel = 2 };

    // received for a remote car
    float throttleInputMP = 0, brakeInputMP = 0, steerInputMP = 0, handbrakeInputMP = 0;
    bool nitroOnMP = false;
    int targetGearMP = 0;
    bool isClientCar = false;
    bool raceStartMode = false;

    std::string clutchAxis = "Mouse ScrollWheel";
    std::string startEngineButton = "Mouse X";

    // on-screen controls, set by their pointer events
    bool throttleButtonPressed = false, brakePressed = false, handbrakePressed = false, turnLeftPressed = false,
         turnRightPressed = false, nitroPressed = false, shiftUpPressed = false, shiftDownPressed = false;

    engine::Ref<CustomizableControls> customizableControls;
    engine::Ref<engine::RectTransform> steeringWheelRect; // also the wheel's picture, turned with it
    engine::Vec2 centerPoint{0.f};
    float maximumSteeringAngle = 450;
    float wheelReleasedSpeed = 900;
    float wheelAngle = 0, wheelPrevAngle = 0;
    bool wheelBeingHeld = false;

    float sensitivity = 0.5f;
    int controlsType = Tilt;
    bool keyboardAndGamepad = true; // desktops drive with keys and pads beside the screen

    // Inputs of one step; `targetGear` arrives holding the current gear.
    void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                  float& clutchInput, bool& nitroOn, bool& startEngineInput, int& targetGear, float h,
                  const engine::CarTelemetry& car);
    void Sample(const engine::CarTelemetry& car, float h, engine::CarInput& input) override;

    bool IsWheelBeingHeld() const { return wheelBeingHeld; }
    float GetClampedValue() const { return wheelAngle / maximumSteeringAngle; }
    float GetAngle() const { return wheelAngle; }

    // The wheel's pointer down, drag and up.
    void PressEvent(const engine::PointerEventData& e);
    void DragEvent(const engine::PointerEventData& e);
    void ReleaseEvent(const engine::PointerEventData& e);

    // Hooks the controls' pointer events to the pressed flags and the wheel.
    void ConnectControls(CustomizableControls* controls);

    const engine::KeyboardCarInput& Keyboard() const { return keyboard_; }
    const BrakeLightMaterials& BrakeLights() const { return brakeLights_; }

    // A driven car of this player takes its brake-lamp materials, lit by the car controller.
    void Start() override;

private:
    void ReturnWheel(float h);
    void TiltTouches(float& throttle, float& brake) const;
    float PointerAngle(engine::Vec2 pointer) const;
    engine::KeyboardCarInput keyboard_;
    BrakeLightMaterials brakeLights_;
};
