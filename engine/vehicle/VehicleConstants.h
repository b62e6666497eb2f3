#pragma once
// The fixed numbers of the car model, in one place with their units. The tunable values of a
// car are settings on its components; these are the model's own shape and the assists' rules.
namespace engine::vehicle {

// --- tyre slips and contacts ---
constexpr float kSlipSpeedFloor = 3.f;        // m/s: slips are measured against at least this speed
constexpr float kStaticContactSpeed = 0.5f;   // m/s: slower contacts hold by static friction

// --- suspension ---
constexpr float kDamperKneeSpeed = 0.15f;     // m/s: above it the fast bump/rebound factor applies
constexpr float kBumpStopStart = 0.9f;        // share of the travel where the bump stop begins
constexpr float kBumpStopStiffness = 10.f;    // bump stop rate over the spring rate
constexpr float kPreloadRamp = 20.f;          // preload comes in over preload / (this x spring rate) m
constexpr float kRimScrapeDepth = 0.35f;      // share of the radius past full bump where the rim scrapes

// --- grip scales (multiply the tyre's friction coefficient) ---
constexpr float kLoadSensitivity = 0.12f;     // grip lost per unit of load over the static load
constexpr float kLoadScaleMin = 0.7f, kLoadScaleMax = 1.1f;
constexpr float kPressureSensitivity = 0.6f;  // per (pressure / optimal - 1)^2
constexpr float kPressureScaleMin = 0.8f;
constexpr float kCamberSensitivity = 0.004f;  // per degree^2 away from the best camber
constexpr float kBestCamber = -1.5f;          // degrees
constexpr float kCamberScaleMin = 0.9f;
constexpr float kPressureFloor = 0.25f;       // lowest pressure share rolling resistance counts

// --- ABS (slip ratios over the tyre's peak slip) ---
constexpr float kAbsReleaseBelow = -1.15f;    // the brake lets go past this slip
constexpr float kAbsReapplyAbove = -0.6f;     // and bites again above this one
constexpr float kAbsBrakeShare = 0.3f;        // brake torque share while released

// --- TCS ---
// m/s: below the first a driven wheel may spin through the differential; above the second
// traction control holds it, between them it comes in
constexpr float kTcsSpinAllowedBelow = 12.f;
constexpr float kTcsSpinHeldAbove = 18.f;

// --- ESP ---
constexpr float kEspMinSpeed = 5.f;           // m/s
constexpr float kEspSpeedSquared = 400.f;     // m^2/s^2: understeer gradient of the target yaw rate
constexpr float kEspGripShare = 0.85f;        // share of the front tyres' grip the target may ask
constexpr float kEspDeadband = 0.05f;         // rad/s of yaw-rate error it lets pass
constexpr float kEspDeadbandShare = 0.1f;     // plus this share of the target
constexpr float kEspBrakeGain = 3000.f;       // N*m of brake per rad/s of error
constexpr float kEspThrottleShare = 0.5f;     // throttle left while it acts

// --- steering assists and modes ---
constexpr float kSteerAssistSpeed = 12.f;     // m/s: above it the steering angle shrinks as 12 / v
constexpr float kSteerAssistMin = 0.2f;       // share of the angle it never goes below
constexpr float kCounterSteer = 0.5f;         // share of the slide angle steered against
constexpr float kCounterSteerMinSpeed = 3.f;  // m/s
constexpr float kSlideAngleMinSpeed = 3.f;    // m/s: slower, the slide (drift) angle reads 0
constexpr float kDragRaceSteer = 3.f;         // degrees each way
constexpr float kDriftRearGrip = 0.85f;       // drift mode: rear sideways grip share
constexpr float kDriftRearPeakAngle = 1.3f;   // drift mode: rear peak slip angle scale
constexpr float kDriftDifferentialLock = 0.6f;

// --- drivetrain ---
constexpr float kFrontTorqueShare = 0.4f;     // all-wheel drive: the front axle's share, open

// --- automatic gearbox: changing direction ---
constexpr float kReverseMaxSpeed = 1.f;       // m/s: the car must be this slow
constexpr float kReverseHoldTime = 0.3f;      // s the driver holds the other pedal
constexpr float kPedalHeld = 0.5f, kPedalOff = 0.1f;

// --- auto-flip ---
constexpr float kFlipUpright = 0.2f;          // up . world up below this counts as over
constexpr float kFlipMaxSpeed = 1.f;          // m/s
constexpr float kFlipWait = 2.f;              // s
constexpr float kFlipLift = 0.5f;             // m

// --- rays and chassis ---
constexpr float kKerbRayOffset = 0.6f;        // extra rays this share of the radius ahead and behind
constexpr float kWheelRayBoxMargin = 0.05f;   // m round the box of a car's wheel rays
constexpr float kCcdMotionThreshold = 0.5f;   // m per step
constexpr float kCcdSweptSphereRadius = 0.4f; // m
constexpr float kSagWarningShare = 0.6f;      // warn when the static sag passes this share of travel

} // namespace engine::vehicle
