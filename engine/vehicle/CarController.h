#pragma once
// The driver's side of a car, on the car root: asks for inputs once per physics step (through
// GetInput, which player and computer controllers override, or through an input source),
// eases them in and out, and holds the assists, modes and flags the game reads.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/CarInput.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Object;
class ICarInputSource;

class CarController : public Component {
public:
    CarController();
    CarController(const CarController& other);
    ~CarController() override;
    void RemapReferences(const CloneMap& map) override;

    // --- settings ---
    // Seconds from 0 to 1 (press) and from 1 to 0 (release); 0 = at once.
    float throttlePressTime = 0.1f, throttleReleaseTime = 0.1f;
    float brakePressTime = 0.1f, brakeReleaseTime = 0.1f;
    float steerPressTime = 0.15f, steerReleaseTime = 0.1f;
    // Extra steering time per 100 km/h, so fast cars steer calmly.
    float speedDependentSteerPressTime = 0.2f, speedDependentSteerReleaseTime = 0.1f;
    float handbrakePressTime = 0.f, handbrakeReleaseTime = 0.f;

    bool ABS = true;
    bool TCS = true;
    bool ESP = false;
    bool steerAssistance = true;     // less steering angle at speed
    bool controlAssistance = false;  // steers into a slide by itself
    bool autoFlip = true;            // rights a car lying on its side or roof
    bool driftMode = false;          // looser rear, locked differential, counter-steer, no ESP
    bool dragRace = false;           // steering held to a few degrees, traction control on
    bool onlyView = false;           // shown only: no input, no rays, kinematic body
    bool exhaustFlames = false;
    // The exhaust's flame points; shared with whoever builds the exhausts.
    std::shared_ptr<std::vector<Ref<Object>>> flamePoints = std::make_shared<std::vector<Ref<Object>>>();
    // Shown while braking (objects), and told to anything else that lights up.
    std::vector<Ref<Object>> brakeLights;
    std::function<void(bool on)> onBrakeLights;

    // Where inputs come from when GetInput is not overridden (not owned unless given as such).
    ICarInputSource* inputSource = nullptr;
    void SetInputSource(std::unique_ptr<ICarInputSource> source);

    // --- running state ---
    // raw inputs of the last step
    float throttleInput = 0, brakeInput = 0, steerInput = 0, handbrakeInput = 0, clutchInput = 0;
    bool nitroOn = false, startEngineInput = false;
    int targetGear = 0;
    // eased inputs that reach the car (throttle and brake already swapped when reversing)
    float throttle = 0, brake = 0, steering = 0, handbrake = 0, clutch = 0;
    bool reversing = false;
    bool ABSTriggered = false, TCSTriggered = false, ESPTriggered = false;
    bool brakeLightsOn = false;
    bool flamesOn = false;           // an exhaust flame pulse is showing
    float speedKmh = 0;

    // Inputs of this step. Overridden by the game's controllers; the base asks inputSource.
    virtual void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                          float& clutchInput, bool& nitroOn, bool& startEngineInput, int& targetGear);

    // Called by the car each physics step.
    void Sample(float h, const CarTelemetry& car, CarInput& out);
    // Called by the car after each step: lights and flames.
    void AfterStep(float h, bool upshifted, float rpmShare);

    // Steering (-1..1) after the counter-steer of drift mode and control assistance, for a car
    // sliding at `slideAngle` radians at `forwardSpeed` m/s with a lock of `maxSteerDeg`.
    float CounterSteer(float steer, float slideAngle, float forwardSpeed, float maxSteerDeg) const;
    // A wheel's steering angle (degrees) for an axle with a lock of `maxSteerDeg`, after the
    // steering assist at `speed` m/s and the drag race limit.
    float WheelSteerAngle(float maxSteerDeg, float steer, float speed) const;
    // Assists and modes in force this step.
    bool DriftMode() const { return driftMode; }
    bool AbsOn() const { return ABS; }
    bool TcsOn() const { return TCS || dragRace; }
    bool EspOn() const { return ESP && !driftMode; }

    void Start() override;

private:
    std::unique_ptr<ICarInputSource> owned_;
    CarTelemetry telemetry_;
    float step_ = 0; // of the step being sampled, for the input source
    float flameTimer_ = 0;
    float prevThrottle_ = 0;
    bool lightsShown_ = true;
};

} // namespace engine
