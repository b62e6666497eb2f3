#pragma once
// The driven car's sounds, on the car root beside the vehicle physics: engine on and off load,
// turbo whistle and blow-off, engine start, transmission whine, brakes, ABS chatter, shift
// clunk, wind, skid and rolling noise per wheel, crashes and scraping. Every frame it turns the
// car's state into the volume and pitch of a set of 3D sources. Outside the driving scenes the
// car is a show model and gets no sources at all.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/CollisionListener.h"
#include "engine/vehicle/SurfaceTable.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class CarController;
class CarDynamics;
class Drivetrain;
class Object;
class Wheel;
} // namespace engine

// What the sound reads from the car in one frame.
struct CarSoundState {
    float rpm = 0, maxRpm = 7000, minRpm = 900;
    float throttle = 0, brake = 0, turbo = 0;
    bool hasClutch = true;
    float clutchPosition = 1;
    float ratio = 0, lastGearRatio = 0, differentialSpeed = 0;
    float speed = 0; // m/s
    struct Wheel {
        float tyreVelocity = 0, angularVelocity = 0, slipVelocity = 0;
        engine::SurfaceType surface = engine::SurfaceType::Track;
        bool onGround = true, rimScraping = false;
    };
    std::vector<Wheel> wheels;
};

// The volumes and pitches the rules give for a state.
struct CarSoundMix {
    float engineOnVolume = 0, engineOnPitch = 1, engineOffVolume = 0, engineOffPitch = 1;
    float turboVolume = 0, turboPitch = 1;
    float transmissionVolume = 0, transmissionPitch = 1;
    float brakeVolume = 0, windVolume = 0;
    bool rimScraping = false;
    float scrapeVolume = 0; // from the last scraping rim
    struct Wheel {
        float skidVolume = 0, skidPitch = 1;
        bool rolling = false; // a rolling clip for the surface plays
        float rollVolume = 0;
    };
    std::vector<Wheel> wheels;
};

class SoundController : public engine::Component, public engine::CollisionListener {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    // --- tuning, set on the car model ---
    Clip engineThrottle, engineNoThrottle;
    float engineThrottleVolume = 0.35f, engineNoThrottleVolume = 0.35f;
    float engineThrottlePitchFactor = 1, engineNoThrottlePitchFactor = 1;
    // Pitch at 0 rpm; with the factor it sets how far pitch travels from idle to the limit.
    float enginePitchOffset = 0.5f;
    Clip turboAudio;
    float turboVolume = 0.35f, turboPitchFactor = 1;
    Clip turboEffectAudio;
    float turboEffectVolume = 0.35f, playTurboEffectValue = 0.5f;
    Clip startEngine;
    float startEngineVolume = 1, startEnginePitch = 1;
    engine::Ref<engine::Object> enginePosition;
    Clip transmission;
    float transmissionVolume = 0.5f, transmissionVolumeReverse = 0.5f, transmissionSourcePitch = 1;
    Clip brakeNoise;
    float brakeNoiseVolume = 0.2f;
    Clip skid;
    float skidVolume = 1, skidPitchFactor = 1;
    Clip crashHiSpeed;
    float crashHighVolume = 0.75f;
    Clip crashLowSpeed;
    float crashLowVolume = 0.7f;
    Clip scrapeNoise;
    float scrapeNoiseVolume = 1;
    Clip ABSTrigger;
    float ABSTriggerVolume = 0.2f;
    Clip shiftTrigger;
    float shiftTriggerVolume = 1;
    Clip wind;
    float windVolume = 1;
    Clip rollingNoiseGrass, rollingNoiseSand, rollingNoiseOffroad;

    // --- run-time state ---
    engine::AudioSource *engineThrottleSource = nullptr, *engineNoThrottleSource = nullptr, *turboSource = nullptr,
                        *turboEffectSource = nullptr, *startEngineSource = nullptr, *transmissionSource = nullptr,
                        *brakeNoiseSource = nullptr, *crashHiSpeedSource = nullptr, *crashLowSpeedSource = nullptr,
                        *scrapeNoiseSource = nullptr, *ABSTriggerSource = nullptr, *shiftTriggerSource = nullptr,
                        *windSource = nullptr;
    std::vector<engine::AudioSource*> skidSource, rollingNoiseSource;
    float prevTurbo = 0;
    bool turboEffectCanPlay = false;
    bool rimScraping = false;
    float volumeFactor = 0;
    bool onlyView = false;
    engine::CarController* carController = nullptr;
    engine::CarDynamics* carDynamics = nullptr;
    engine::Drivetrain* drivetrain = nullptr;
    std::vector<engine::Wheel*> wheels;

    // Scenes where a car is driven and heard.
    static bool SoundsIn(std::string_view sceneName);

    // The rules: volumes and pitches for a state (no sources needed).
    CarSoundMix Mix(const CarSoundState& s) const;
    // The crash strength of a hit at relative velocity v against contact normal n.
    static float CrashStrength(engine::Vec3 v, engine::Vec3 n);
    // Scrape loudness of a contact: glancing hits scrape most.
    float ScrapeVolume(engine::Vec3 v, engine::Vec3 n, bool hasContacts, float divisor) const;
    CarSoundState ReadState() const;
    // Number of audio sources made (0 for a show car).
    int SourceCount() const;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionStay(const engine::Collision& c) override;
    void OnCollisionExit(const engine::Collision& c) override;

private:
    engine::AudioSource* MakeSource(const Clip& clip, bool looping, bool start, engine::Vec3 at);
    void HandleShift(bool markPlayed);
    bool set_ = false;
    std::vector<engine::AudioSource*> all_;
};
