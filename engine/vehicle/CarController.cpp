/*
 * Turns raw driver input into the eased controls a car uses in a physics step. Sample stores the
 * telemetry, asks GetInput, clamps the answers, swaps the pedals in reverse and eases the values
 * into the output. CounterSteer and WheelSteerAngle then work out steering without changing any
 * state. AfterStep reads the eased throttle and brake, so it belongs after Sample in the same
 * step.
 */
#include "engine/vehicle/CarController.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/vehicle/ICarInputSource.h"
#include "engine/vehicle/VehicleConstants.h"

#include <algorithm>
#include <cmath>

namespace engine {

CarController::CarController() = default;
CarController::~CarController() = default;

// Copies the settings, while running state starts from its defaults. The input source is not
// copied, so a clone needs its own. Flame points go into a new list, which keeps remapping the
// clone from changing the original's; the source's list must not be null. A new setting has to be
// added here or clones get its default.
CarController::CarController(const CarController& o)
    : Component(o), throttlePressTime(o.throttlePressTime), throttleReleaseTime(o.throttleReleaseTime),
      brakePressTime(o.brakePressTime), brakeReleaseTime(o.brakeReleaseTime), steerPressTime(o.steerPressTime),
      steerReleaseTime(o.steerReleaseTime), speedDependentSteerPressTime(o.speedDependentSteerPressTime),
      speedDependentSteerReleaseTime(o.speedDependentSteerReleaseTime), handbrakePressTime(o.handbrakePressTime),
      handbrakeReleaseTime(o.handbrakeReleaseTime), ABS(o.ABS), TCS(o.TCS), ESP(o.ESP),
      steerAssistance(o.steerAssistance), controlAssistance(o.controlAssistance), autoFlip(o.autoFlip),
      driftMode(o.driftMode), dragRace(o.dragRace), onlyView(o.onlyView), exhaustFlames(o.exhaustFlames),
      flamePoints(std::make_shared<std::vector<Ref<Object>>>(*o.flamePoints)), brakeLights(o.brakeLights),
      onBrakeLights(o.onBrakeLights) {}

void CarController::RemapReferences(const CloneMap& map) {
    map.Remap(brakeLights);
    if (flamePoints) map.Remap(*flamePoints);
}

void CarController::SetInputSource(std::unique_ptr<ICarInputSource> s) {
    // Destroys the source owned before, so inputSource must be set again right after.
    owned_ = std::move(s);
    inputSource = owned_.get();
}

void CarController::Start() { targetGear = telemetry_.gear; }

void CarController::GetInput(float& t, float& b, float& s, float& hb, float& c, bool& n, bool& se, int& g) {
    CarInput in;
    // Preset so that a source which leaves the gear alone asks for no shift.
    in.targetGear = telemetry_.gear;
    if (inputSource) inputSource->Sample(telemetry_, step_, in);
    t = in.throttle, b = in.brake, s = in.steer, hb = in.handbrake, c = in.clutch;
    n = in.nitro, se = in.startEngine, g = in.targetGear;
}

namespace {
// Moves at a constant rate: with 0.1 s and h = 0.02 a step covers at most 0.2, so 0 to 1 takes
// five. A time of 0 gets a huge limit, which jumps at once and avoids dividing by zero.
float Ease(float u, float target, float h, float press, float release) {
    float up = press > 0 ? h / press : 1e9f;
    float down = release > 0 ? h / release : 1e9f;
    return u + std::clamp(target - u, -down, up);
}
// Steering eases towards the target; moving back towards the centre counts as a release.
float EaseSteer(float u, float target, float h, float press, float release) {
    // Going from 0.5 to -0.8 counts as a release until the centre is reached, then as a press.
    bool towardsCentre = std::fabs(target) < std::fabs(u) || target * u < 0;
    float t = towardsCentre ? release : press;
    float rate = t > 0 ? h / t : 1e9f;
    return u + std::clamp(target - u, -rate, rate);
}
} // namespace

void CarController::Sample(float h, const CarTelemetry& car, CarInput& out) {
    // Stored before GetInput is called, because the base version passes both to the input source.
    telemetry_ = car;
    step_ = h;
    speedKmh = car.speedKmh;
    float t = 0, b = 0, s = 0, hb = 0, c = 0;
    bool n = false, se = false;
    int g = car.gear;
    if (!onlyView) GetInput(t, b, s, hb, c, n, se, g);
    // Clamped here because GetInput can be overridden and may return values out of range.
    throttleInput = Clamp01(t), brakeInput = Clamp01(b), steerInput = Clamp(s, -1, 1), handbrakeInput = Clamp01(hb);
    clutchInput = Clamp01(c), nitroOn = n, startEngineInput = se, targetGear = g;

    // In automatic reverse the pedals trade places: the brake pedal drives backwards and the
    // throttle pedal brakes. The raw inputs keep their own names.
    reversing = car.automatic && car.gear < car.neutralGear;
    float wantT = reversing ? brakeInput : throttleInput;
    float wantB = reversing ? throttleInput : brakeInput;
    throttle = Ease(throttle, wantT, h, throttlePressTime, throttleReleaseTime);
    brake = Ease(brake, wantB, h, brakePressTime, brakeReleaseTime);
    handbrake = Ease(handbrake, handbrakeInput, h, handbrakePressTime, handbrakeReleaseTime);
    clutch = clutchInput;
    // At 200 km/h this is 2, so with the defaults a full press takes 0.15 + 0.2 * 2 = 0.55 s.
    float fast = std::fabs(car.speedKmh) / 100.f;
    steering = EaseSteer(steering, steerInput, h, steerPressTime + speedDependentSteerPressTime * fast,
                         steerReleaseTime + speedDependentSteerReleaseTime * fast);

    out.throttle = throttle;
    out.brake = brake;
    out.steer = steering;
    out.handbrake = handbrake;
    out.clutch = clutch;
    out.nitro = nitroOn;
    out.startEngine = startEngineInput;
    out.targetGear = targetGear;
}

float CarController::CounterSteer(float steer, float slideAngle, float forwardSpeed, float maxSteerDeg) const {
    using namespace vehicle;
    if (!driftMode && !controlAssistance) return steer;
    // At least one degree, so an axle that does not steer causes no division by zero below.
    float maxSteer = std::max(1.f, maxSteerDeg) * kDeg2Rad;
    // Dividing by the lock turns the slide angle into a share of full steering, matching the -1..1
    // of `steer`.
    if (forwardSpeed > kCounterSteerMinSpeed) steer = Clamp(steer - kCounterSteer * slideAngle / maxSteer, -1, 1);
    return steer;
}

float CarController::WheelSteerAngle(float maxSteerDeg, float steer, float speed) const {
    using namespace vehicle;
    float deg = maxSteerDeg * steer;
    // Full angle up to kSteerAssistSpeed, then falling with speed down to the minimum share; the
    // 0.1 covers a standing car.
    if (steerAssistance) deg *= Clamp(kSteerAssistSpeed / std::max(speed, 0.1f), kSteerAssistMin, 1.f);
    if (dragRace) deg = Clamp(deg, -kDragRaceSteer, kDragRaceSteer);
    return deg;
}

void CarController::AfterStep(float h, bool upshifted, float rpmShare) {
    // `brake` is already swapped, so in automatic reverse the lights follow the throttle pedal.
    bool on = brake > 0.05f && !onlyView;
    // lightsShown_ starts true and brakeLightsOn false, so one of the tests holds on the first
    // call and the light objects are set once whatever state they began in.
    if (on != brakeLightsOn || lightsShown_ != on) {
        brakeLightsOn = on;
        lightsShown_ = on;
        for (auto& l : brakeLights)
            if (Object* o = l.Get()) o->SetActive(on);
        if (onBrakeLights) onBrakeLights(on);
    }
    // flames: a pulse on each upshift and when the throttle lifts at high revs
    if (exhaustFlames) {
        if (upshifted || (prevThrottle_ > 0.5f && throttle < 0.2f && rpmShare > 0.8f)) flameTimer_ = 0.12f;
        // The timer loses h already in the step that starts it: at h = 0.02 a pulse goes from 0.12
        // to 0.10 at once.
        flameTimer_ = std::max(0.f, flameTimer_ - h);
        flamesOn = flameTimer_ > 0;
    } else {
        flamesOn = false;
    }
    prevThrottle_ = throttle;
}

} // namespace engine
