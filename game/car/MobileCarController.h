#pragma once
// A plainer driving input: tilt steers and screen-space buttons (pictures on the screen)
// give throttle, brake, handbrake and the gear shifts. A button's picture dims while it is held.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/ICarInputSource.h"

namespace engine {
class Image;
}

class MobileCarController : public engine::Component, public engine::ICarInputSource {
public:
    struct TouchButton {
        engine::Ref<engine::Image> texture;
        float alphaButtonDown = 0.2f;
        float alphaButtonReleased = 0.3f;
    };
    TouchButton throttleButton, brakeButton, handbrakeButton, gearUpButton, gearDownButton;

    void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                  float& clutchInput, bool& nitroOn, bool& startEngineInput, int& targetGear, int currentGear);
    void Sample(const engine::CarTelemetry& car, float h, engine::CarInput& input) override;
};
