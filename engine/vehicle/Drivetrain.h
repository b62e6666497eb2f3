#pragma once
// Engine, clutch, gearbox and differentials of a car, on the car root. The settings are the
// fields the game's upgrades write; the running state is what gauges, sounds and races read.
//
// Units the game writes:
// - maxPower: stock power in hp; powerMultiplier scales it live, defaultPower keeps the value
//   the upgrades set.
// - turboPower: extra power at full boost as a share of maxPower (0.25 = +25 %).
// - nitroPower: 0..5, each unit adds 10 % of maxPower while nitro burns, so a full nitro
//   upgrade (5) gives +50 %. nitroDuration is the nitro left in seconds, maxNitroDuration the
//   capacity; both 0 means no nitro. Unused nitro refills at nitroRefillRate seconds per second.
// - differentialLockCoefficient: 0 (open) .. 100 (locked).
#include "engine/core/Component.h"
#include "engine/vehicle/CarInput.h"
#include "engine/vehicle/Clutch.h"
#include "engine/vehicle/Engine.h"
#include "engine/vehicle/Gearbox.h"

#include <vector>

namespace engine {

class Wheel;
class CarDynamics;
struct CornerWheels;

enum class DriveType { RearWheelDrive = 0, FrontWheelDrive = 1, AllWheelDrive = 2 };

class Drivetrain : public Component {
public:
    // --- settings ---
    float maxPower = 160;            // hp
    float powerMultiplier = 1;
    float defaultPower = 1;
    float turboPower = 0;
    float nitroPower = 0;
    float nitroDuration = 4;
    float maxNitroDuration = 4;
    float nitroRefillRate = 0.05f;
    float maxRPM = 7000;
    float minRPM = 900;
    float shiftUpRPM = 6600;
    float shiftDownRPM = 3000;
    float shiftTime = 0.25f;
    float finalDriveRatio = 4.1f;
    std::vector<float> gearRatios = {-3.3f, 0.f, 3.5f, 2.2f, 1.55f, 1.2f, 1.0f, 0.84f};
    float differentialLockCoefficient = 25;
    DriveType driveType = DriveType::RearWheelDrive;
    bool automatic = true;
    bool autoReverse = true;
    float engineInertia = 0.2f;
    float clutchCapacityFactor = 1.7f; // clutch torque capacity over the engine's peak torque

    // --- running state ---
    float rpm = 900;
    int gear = 2;
    float throttle = 0;              // what reaches the engine, 0..1
    float speed = 0;                 // m/s along the car
    float driftAngle = 0;            // degrees, the body's slide angle (0 below 3 m/s)
    float lastCollisionImpulse = 0;  // the largest contact impulse of the last frame
    float ratio = 0;                 // overall ratio of the current gear, negative in reverse
    float lastGearRatio = 0;         // overall ratio of the gear left at the last shift
    float differentialSpeed = 0;     // rad/s at the driven differential
    float turboLevel = 0;            // 0..1
    bool engineStarting = false;
    bool shiftTriggered = false;     // set when a shift starts; the sound clears it
    bool shiftSoundPlayed = false;   // set by the sound once the clunk played
    bool nitroActive = false;
    Clutch clutch;
    Engine engine;
    Gearbox gearbox;

    // Gear numbering of the list.
    int NeutralGear() const { return Gearbox::Neutral(gearRatios); }
    int FirstGear() const { return Gearbox::FirstForward(gearRatios); }
    int FirstReverseGear() const { return Gearbox::FirstReverse(gearRatios); }
    int GearCount() const { return int(gearRatios.size()); }
    bool IsReverse() const { return gear < NeutralGear(); }
    bool Shifting() const { return gearbox.shifting; }

    void Shift(int to);
    void ShiftUp() { Shift(gearbox.shifting ? gearbox.targetGear + 1 : gear + 1); }
    void ShiftDown() { Shift(gearbox.shifting ? gearbox.targetGear - 1 : gear - 1); }
    // Halts the car at once: body, wheels, turbo and shift; the engine drops to idle.
    void StopCar();
    void StartEngine();
    // Power now in hp, turbo included.
    float CurrentPower() const { return maxPower * (powerMultiplier + turboPower * turboLevel); }
    // Top speed the gearing allows at the rev limit (m/s) for a wheel of radius r.
    float RevLimitedSpeed(float wheelRadius) const;

    void Awake() override;

    // --- used by the car's step ---
    struct Request {
        float throttle = 0, brake = 0, handbrake = 0, clutch = 0;
        bool nitro = false, abs = true, tcs = true;
        float espThrottle = 1;       // ESP halves the throttle
        float lockOverride = -1;     // drift mode's differential lock, -1 = none
        bool startEngine = false;
        float carMass = 0;           // kg, for traction control's spin-up share
    };
    // The wheels the engine drives, front left, front right, rear left, rear right as there
    // are; returns how many.
    int DrivenWheels(const CornerWheels& corners, Wheel* out[4]) const;
    // Shifts when the gearbox decides to; fills in the drivetrain's side of `d`.
    void ChooseGear(GearDecision d, const CornerWheels& corners, float h);
    // Runs the substeps over all the car's wheels; fills each wheel's averaged forces and flags.
    // Returns whether TCS acted.
    bool Run(float h, const Request& req, const std::vector<Wheel*>& wheels, const CornerWheels& corners, int substeps);
    float tcsFactor = 1;    // throttle share traction control allows
    void ResetTraction() { tcsFactor = 1, tcsTrim_ = 1; }
    bool lastAbs = false;   // ABS acted in the last step
    CarTelemetry Telemetry() const;

private:
    EngineSettings Settings() const;
    // Engine torque the driven tyres can take at their peak (at speed, through the
    // differentials), with the engine's inertia spun up along or not (a slipping clutch); -1
    // when traction control is off.
    float TractionTorque(const Request& req, const EngineSettings& es, float G, Wheel* const* driven, int nd,
                         float lock, bool withEngine) const;
    float tcsTrim_ = 1;
    void BeginShift(int to);
    float absTimer_ = 0;
};

} // namespace engine
