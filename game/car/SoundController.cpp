/*
 * Gives a car its sound by turning driving state into volumes and pitches. Start creates the
 * sources once, in scenes that SoundsIn accepts; elsewhere it raises onlyView, and Update and the
 * collision callbacks then return before touching a source. Each Update copies the car's values
 * with ReadState, lets Mix calculate from that copy alone, and writes the result to the sources.
 * Collisions set the crash and scrape sources directly. The scrape source is shared with rim
 * scraping, so the rimScraping member tells OnCollisionExit when to leave it alone.
 */
#include "game/car/SoundController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/Wheel.h"
#include "game/records/PlayerData.h"
#include "game/world/GameLayers.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// Rolling noise of a wheel on a loose surface, and how hard a rim grinds.
float WheelNoise(const CarSoundState::Wheel& w) {
    // An angular velocity of 30 with a slip of 4 gives 0.3 + 0.14 = 0.44.
    return Clamp01(std::abs(w.angularVelocity) * 0.01f + std::abs(w.slipVelocity) * 0.035f);
}
} // namespace

bool SoundController::SoundsIn(std::string_view sceneName) {
    return sceneName == "city" || sceneName == "proving_ground";
}

// Reads its argument and the tuning members and changes no source. The wheels in the result keep
// the order of those in the state.
CarSoundMix SoundController::Mix(const CarSoundState& s) const {
    CarSoundMix m;
    float meanTyre = 0;
    for (const auto& w : s.wheels) meanTyre += w.tyreVelocity;
    // With no wheels the mean stays 0 and the division is skipped.
    if (!s.wheels.empty()) meanTyre /= float(s.wheels.size());
    // At full brake the noise reaches its limit, brakeNoiseVolume, from a mean tyre velocity of
    // 10.
    m.brakeVolume = Clamp01(s.brake * std::abs(meanTyre) * 0.1f) * brakeNoiseVolume;

    // The engine speed is used as a share of its maximum, so 4000 of 8000 gives 0.5; an unset
    // maximum gives 0 instead of a division by zero.
    const float a = s.maxRpm > 0 ? s.rpm / s.maxRpm : 0.f, t = s.throttle;
    m.engineOffVolume = Clamp01(a * (1 - t) * engineNoThrottleVolume);
    m.engineOffPitch = a * engineNoThrottlePitchFactor + enginePitchOffset;
    // The two engine loops cross-fade with the throttle, but a fifth of the loaded one remains
    // when it is closed. At a share of 0.5, a closed throttle gives factors of 0.5 off and 0.1 on,
    // and a full one gives 0 and 0.6.
    m.engineOnVolume = Clamp01(a * t * engineThrottleVolume + a * 0.2f * engineThrottleVolume);
    m.engineOnPitch = a * engineThrottlePitchFactor + enginePitchOffset;

    m.turboVolume = Clamp01(s.turbo * turboVolume);
    m.turboPitch = turboPitchFactor * s.turbo + 0.5f;

    // In neutral the ratio is 0, and the gearbox values stay at their defaults.
    if (s.hasClutch && s.clutchPosition != 0 && s.ratio != 0) {
        float v = s.ratio < 0 ? transmissionVolumeReverse : transmissionVolume;
        // Until the first shift there is no last gear: take the gear itself.
        float r = s.lastGearRatio != 0 ? std::abs(s.ratio / s.lastGearRatio) : 1.f;
        // A closed throttle takes off a quarter, and a lower ratio than the last gear's makes the
        // sound louder and deeper. With v at 0.4, no throttle and a change of ratio from 4 to 2, r
        // is 0.5 and the volume 0.3 / 0.5 = 0.6.
        m.transmissionVolume = Clamp01((v - 0.25f * v * (1 - t)) / r);
        m.transmissionPitch = r * std::abs(s.differentialSpeed * 0.01f) * transmissionSourcePitch;
    }

    m.windVolume = Clamp01(std::abs(s.speed) * windVolume * 0.006f);

    m.wheels.resize(s.wheels.size());
    for (size_t k = 0; k < s.wheels.size(); ++k) {
        const auto& w = s.wheels[k];
        auto& out = m.wheels[k];
        if (w.rimScraping) {
            m.rimScraping = true;
            // With several scraping rims, the last one in the list sets the volume.
            m.scrapeVolume = WheelNoise(w) * scrapeNoiseVolume;
        }
        out.skidPitch = skidPitchFactor;
        // The skidVolume member is the ceiling here: a slip of 40 gives 0.35 when the ceiling
        // allows it.
        out.skidVolume = std::clamp(std::abs(w.slipVelocity) * 0.00875f, 0.f, skidVolume);
        if (out.skidVolume <= 0.01f) out.skidVolume = 0;
        switch (w.surface) {
        case SurfaceType::Track: break;
        case SurfaceType::Grass:
        case SurfaceType::Sand:
        case SurfaceType::Offroad:
            out.rolling = true;
            out.rollVolume = WheelNoise(w);
            // A wheel in the air is silent but still counts as rolling, so its loop goes on and is
            // ready for the landing.
            if (out.rollVolume <= 0.01f || !w.onGround) out.rollVolume = 0;
            // On loose ground the rolling noise takes the place of the tyre squeal.
            out.skidVolume = 0;
            break;
        case SurfaceType::Oil: out.skidVolume = 0; break;
        }
    }
    return m;
}

// A head-on hit at speed 5 gives 0.5, a purely sideways one 0.15, as the angle factor does not
// fall below 0.3. That lowest factor also applies when the normal is zero, which is what a
// collision without contacts passes in.
float SoundController::CrashStrength(Vec3 v, Vec3 n) {
    float speed = glm::length(v);
    if (speed <= 0) return 0;
    return Clamp01(speed * 0.1f) * Clamp01(std::abs(glm::dot(v / speed, n)) + 0.3f);
}

// The opposite of a crash: sliding along the surface is loudest and a head-on hit gives 0. A speed
// of 5 with a divisor of 10, fully along the surface, gives half of scrapeNoiseVolume.
float SoundController::ScrapeVolume(Vec3 v, Vec3 n, bool hasContacts, float divisor) const {
    float speed = glm::length(v);
    float glancing = hasContacts && speed > 0 ? 1 - std::abs(glm::dot(n, v / speed)) : 0.f;
    return Clamp01(speed / divisor * glancing * scrapeNoiseVolume);
}

// A missing part leaves its values at their defaults, so Mix needs no pointer checks. Speed comes
// from the dynamics when there are any, otherwise from the drivetrain.
CarSoundState SoundController::ReadState() const {
    CarSoundState s;
    if (carController) s.brake = carController->brake;
    if (drivetrain) {
        const Drivetrain& d = *drivetrain;
        s.rpm = d.rpm, s.maxRpm = d.maxRPM, s.minRpm = d.minRPM, s.throttle = d.throttle, s.turbo = d.turboLevel;
        s.clutchPosition = d.clutch.position;
        s.ratio = d.ratio, s.lastGearRatio = d.lastGearRatio, s.differentialSpeed = d.differentialSpeed;
    }
    if (carDynamics) s.speed = carDynamics->speed;
    else if (drivetrain) s.speed = drivetrain->speed;
    for (const engine::Wheel* w : wheels) {
        CarSoundState::Wheel ws;
        ws.tyreVelocity = w->tyreVelocity, ws.angularVelocity = w->angularVelocity, ws.slipVelocity = w->slipVelocity;
        ws.surface = w->surfaceType, ws.onGround = w->onGround, ws.rimScraping = w->rimScraping;
        s.wheels.push_back(ws);
    }
    return s;
}

int SoundController::SourceCount() const { return int(all_.size()); }

// A source is made even without a clip, so later code checks the clip and not the pointer. Loops
// begin at volume 0 to stay unheard until Update sets them; start has an effect on loops alone.
AudioSource* SoundController::MakeSource(const Clip& clip, bool looping, bool start, Vec3 at) {
    Object* o = Object::Create("audio", GetObject());
    o->SetLocalPosition(at);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = looping;
    s->spatialBlend = 1;
    s->playOnAwake = false;
    if (looping) {
        s->volume = 0;
        if (start && clip) s->Play();
    }
    all_.push_back(s);
    return s;
}

void SoundController::Start() {
    // Update may call this before the engine does, and a second run would add a second set of
    // sources.
    if (set_) return;
    set_ = true;
    Object* root = GetObject();
    if (!carController) carController = root->GetComponent<CarController>();
    if (!carDynamics) carDynamics = root->GetComponent<CarDynamics>();
    if (!drivetrain) drivetrain = root->GetComponent<Drivetrain>();
    if (wheels.empty()) {
        if (carDynamics && !carDynamics->WheelList().empty()) wheels = carDynamics->WheelList();
        else if (auto* axles = root->GetComponent<Axles>()) axles->Wheels(wheels);
    }
    if (!SoundsIn(SceneManager::ActiveSceneName())) {
        onlyView = true;
        return;
    }
    Vec3 p{0.f};
    // The marker's place is converted to the car's own space, because the sources are its
    // children; without a marker they sit at the origin.
    if (Object* marker = enginePosition.Get()) p = root->InverseTransformPoint(marker->Position());

    engineThrottleSource = MakeSource(engineThrottle, true, true, p);
    engineThrottleSource->minDistance = 2.5f;
    engineNoThrottleSource = MakeSource(engineNoThrottle, true, true, p);
    engineNoThrottleSource->minDistance = 2.5f;
    turboSource = MakeSource(turboAudio, true, true, p);
    turboEffectSource = MakeSource(turboEffectAudio, false, false, p);
    // Starting from the present level keeps the first Update from taking the difference for a fall
    // in boost.
    prevTurbo = drivetrain ? drivetrain->turboLevel : 0.f;
    transmissionSource = MakeSource(transmission, true, true, Vec3(0.f));
    brakeNoiseSource = MakeSource(brakeNoise, true, true, Vec3(0.f));
    startEngineSource = MakeSource(startEngine, true, false, p);
    // MakeSource has set this loop to 0 and Update does not write its volume, so the level is
    // given here.
    startEngineSource->volume = startEngineVolume;
    startEngineSource->pitch = startEnginePitch;
    for (engine::Wheel* w : wheels)
        skidSource.push_back(MakeSource(skid, true, true, root->InverseTransformPoint(w->GetObject()->Position())));
    crashHiSpeedSource = MakeSource(crashHiSpeed, false, false, Vec3(0.f));
    crashLowSpeedSource = MakeSource(crashLowSpeed, false, false, Vec3(0.f));
    scrapeNoiseSource = MakeSource(scrapeNoise, false, false, Vec3(0.f));
    ABSTriggerSource = MakeSource(ABSTrigger, false, false, Vec3(0.f));
    ABSTriggerSource->volume = ABSTriggerVolume;
    shiftTriggerSource = MakeSource(shiftTrigger, false, false, Vec3(0.f));
    shiftTriggerSource->volume = shiftTriggerVolume;
    windSource = MakeSource(wind, true, true, Vec3(0.f));
    // One source per wheel in the same order as skidSource, since Update uses a single index for
    // both.
    for (engine::Wheel* w : wheels)
        rollingNoiseSource.push_back(
            MakeSource(rollingNoiseGrass, true, false, root->InverseTransformPoint(w->GetObject()->Position())));
    // Read once, after the last source exists, so that the whole list is muted.
    if (PlayerData::data && !PlayerData::data->soundEnabled)
        for (AudioSource* s : all_) s->mute = true;
}

// Lowering shiftTriggered makes one shift sound once: the second call in Update finds nothing to
// do unless the flag has been raised again. The flag is lowered even when there is no clip.
void SoundController::HandleShift(bool markPlayed) {
    if (!drivetrain || !drivetrain->shiftTriggered) return;
    if (shiftTriggerSource->clip) shiftTriggerSource->Play();
    drivetrain->shiftTriggered = false;
    if (markPlayed) drivetrain->shiftSoundPlayed = true;
}

namespace {
// Can be called each frame, as it leaves a source that is already playing alone.
void KeepPlaying(AudioSource* s) {
    if (s->clip && !s->IsPlaying()) s->Play();
}
} // namespace

void SoundController::Update() {
    if (!set_) Start();
    if (onlyView) return;
    const CarSoundState state = ReadState();
    const CarSoundMix m = Mix(state);

    // ABS chatter: replayed only once the last click has ended, so it chatters rather than buzzes.
    if (carController && carController->ABSTriggered && ABSTriggerSource->clip && !ABSTriggerSource->IsPlaying())
        ABSTriggerSource->Play();
    brakeNoiseSource->volume = m.brakeVolume;

    // The starter loops until the engine reaches its minimum speed and is then cut off at once.
    if (drivetrain && drivetrain->engineStarting && state.rpm < state.minRpm) KeepPlaying(startEngineSource);
    else if (startEngineSource->IsPlaying()) startEngineSource->Stop();

    HandleShift(true);

    engineNoThrottleSource->volume = m.engineOffVolume;
    engineNoThrottleSource->pitch = m.engineOffPitch;
    KeepPlaying(engineNoThrottleSource);
    engineThrottleSource->volume = m.engineOnVolume;
    engineThrottleSource->pitch = m.engineOnPitch;
    KeepPlaying(engineThrottleSource);

    turboSource->volume = m.turboVolume;
    turboSource->pitch = m.turboPitch;
    // Steady or rising boost arms the effect, and a fall plays it once if the level before was
    // above playTurboEffectValue. With that at 0.5, a fall from 0.8 to 0.7 sounds, and a further
    // one to 0.6 does not.
    if (state.turbo >= prevTurbo) {
        turboEffectCanPlay = true;
    } else if (turboEffectCanPlay && prevTurbo > playTurboEffectValue && !turboEffectSource->IsPlaying()) {
        turboEffectSource->volume = Clamp01(state.turbo * turboEffectVolume);
        if (turboEffectSource->clip) turboEffectSource->Play();
        turboEffectCanPlay = false;
    }
    // Stored after the comparison above, which needs the level of the previous frame.
    prevTurbo = state.turbo;

    if (state.hasClutch) {
        transmissionSource->volume = m.transmissionVolume;
        // a pitch OpenAL would refuse keeps the last one
        if (std::isfinite(m.transmissionPitch) && m.transmissionPitch > 0) transmissionSource->pitch = m.transmissionPitch;
    }
    HandleShift(false);

    windSource->volume = m.windVolume;

    rimScraping = m.rimScraping;
    if (rimScraping) {
        scrapeNoiseSource->volume = m.scrapeVolume;
        scrapeNoiseSource->loop = true;
        KeepPlaying(scrapeNoiseSource);
    } else {
        // The sound is not stopped but loses its loop, so the current pass plays to its end.
        scrapeNoiseSource->loop = false;
    }
    for (size_t k = 0; k < m.wheels.size() && k < skidSource.size(); ++k) {
        const auto& w = m.wheels[k];
        AudioSource* sk = skidSource[k];
        AudioSource* roll = rollingNoiseSource[k];
        sk->pitch = w.skidPitch;
        sk->volume = w.skidVolume;
        const SurfaceType surface = state.wheels[k].surface;
        if (w.rolling) {
            const Clip& clip = surface == SurfaceType::Grass  ? rollingNoiseGrass
                               : surface == SurfaceType::Sand ? rollingNoiseSand
                                                              : rollingNoiseOffroad;
            // The clip changes only when the surface does, so a loop is not restarted on each
            // frame.
            if (roll->clip != clip) {
                roll->Stop();
                roll->clip = clip;
            }
            roll->volume = w.rollVolume;
            KeepPlaying(roll);
        } else if (surface == SurfaceType::Oil) {
            roll->Stop();
            // With the clip gone, the next loose surface is seen as a change and sets its own
            // again.
            roll->clip = nullptr;
            roll->volume = 0;
        } else {
            // On other surfaces the loop is only silenced and runs on.
            roll->volume = 0;
        }
    }
}

void SoundController::OnCollisionEnter(const Collision& c) {
    if (onlyView || !set_) return;
    // A touch whose first contact belongs to a wheel is ordinary driving and makes no crash sound.
    if (!c.contacts.empty() && c.contacts[0].thisCollider &&
        c.contacts[0].thisCollider->GetObject()->Layer() == GameLayers::Wheel)
        return;
    const Vec3 v = c.relativeVelocity;
    const Vec3 n = c.contacts.empty() ? Vec3(0.f) : c.contacts[0].normal;
    volumeFactor = CrashStrength(v, n);
    // A head-on hit at 9.5 gives 0.95 and plays this as well as the low-speed sound below. A
    // source still playing is left to finish, so quick repeated hits do not restart it.
    if (volumeFactor > 0.9f && !crashHiSpeedSource->IsPlaying() && crashHiSpeedSource->clip) {
        crashHiSpeedSource->volume = Clamp01(volumeFactor * crashHighVolume);
        crashHiSpeedSource->Play();
    }
    if (!crashLowSpeedSource->IsPlaying() && crashLowSpeedSource->clip) {
        crashLowSpeedSource->volume = Clamp01(volumeFactor * crashLowVolume);
        crashLowSpeedSource->Play();
    }
    if (!scrapeNoiseSource->IsPlaying() && scrapeNoiseSource->clip) {
        scrapeNoiseSource->loop = false;
        // The divisor of 1 makes the first touch ten times as strong as the lasting contact in
        // OnCollisionStay, before the clamp.
        scrapeNoiseSource->volume = ScrapeVolume(v, n, !c.contacts.empty(), 1);
        scrapeNoiseSource->Play();
    }
}

void SoundController::OnCollisionStay(const Collision& c) {
    if (onlyView || !set_) return;
    const Vec3 n = c.contacts.empty() ? Vec3(0.f) : c.contacts[0].normal;
    scrapeNoiseSource->volume = ScrapeVolume(c.relativeVelocity, n, !c.contacts.empty(), 10);
    // Update takes the loop flag away when no rim scrapes, so it is set again for as long as the
    // contact lasts.
    scrapeNoiseSource->loop = true;
    KeepPlaying(scrapeNoiseSource);
}

void SoundController::OnCollisionExit(const Collision&) {
    // While a rim scrapes, Update owns this source, and silencing it here would break that sound.
    if (onlyView || !set_ || rimScraping) return;
    scrapeNoiseSource->volume = 0;
    scrapeNoiseSource->loop = false;
}
