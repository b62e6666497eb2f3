// The sound component on a car: sources only where cars are driven, the per-frame triggers
// (shift, blow-off, crashes) and the sound setting.
#include "SoundTestSupport.h"

#include "content/sounds/CarSounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/ReferenceCar.h"
#include "game/car/CarGauge.h"
#include "game/car/CarSoundAndGauge.h"
#include "game/car/SoundController.h"
#include "game/records/PlayerData.h"
#include "game/world/GameLayers.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Initialising this at namespace scope points OpenAL Soft at the wave writer before a test can
// open the device, since the library reads its configuration only once.
const std::string& kWave = sound_test::WavePath();

// Counts direct children only, which is where the controller hangs its sources, one object named
// "audio" for each.
int AudioChildren(Object* car) {
    int n = 0;
    for (const auto& c : car->Children()) n += c->Name() == "audio";
    return n;
}

// Fills the clip slots with one shared tone. It lasts half a second, about 30 frames, so a
// triggered sound is still playing when a test looks at it after a step.
void GiveClips(SoundController& s) {
    auto tone = AudioClip::CreateTone("t", 440, 0.5f);
    for (auto* clip : {&s.engineThrottle, &s.engineNoThrottle, &s.turboAudio, &s.turboEffectAudio, &s.startEngine,
                       &s.transmission, &s.brakeNoise, &s.skid, &s.crashHiSpeed, &s.crashLowSpeed, &s.scrapeNoise,
                       &s.ABSTrigger, &s.shiftTrigger, &s.wind, &s.rollingNoiseGrass, &s.rollingNoiseSand,
                       &s.rollingNoiseOffroad})
        *clip = tone;
}

// A running engine with an empty scene of the given name. The name matters because the controller
// decides by it whether the car is driven or only on show.
struct Scene_ {
    Runtime rt;
    explicit Scene_(const char* name) {
        // Player data is static and outlives the scene, so the sound setting is switched on again
        // here; the muting test leaves it off.
        if (!PlayerData::data) PlayerData::data = std::make_unique<PlayerData>();
        PlayerData::data->soundEnabled = true;
        SceneManager::Register(name, [](Scene&) {});
        SceneManager::LoadScene(name);
        rt.Step(1.f / 60.f);
    }
};
} // namespace

// The clips are supplied, so the lack of sources comes from the scene and not from missing sounds.
TEST(SoundController, ShowCarsInTheGarageAndDealerMakeNoSources) {
    for (const char* scene : {"garage", "autoshow"}) {
        SCOPED_TRACE(scene);
        Scene_ s(scene);
        Object* car = ReferenceCar::Create();
        auto* sound = car->AddComponent<SoundController>();
        GiveClips(*sound);
        s.rt.StepFrames(3);
        EXPECT_TRUE(sound->onlyView);
        EXPECT_EQ(sound->SourceCount(), 0);
        EXPECT_EQ(AudioChildren(car), 0);
        EXPECT_TRUE(car->GetComponentsInChildren<AudioSource>().empty());
    }
}

TEST(SoundController, ADrivenCarGetsItsSourcesAndTheSoundSettingMutesThem) {
    for (bool enabled : {true, false}) {
        Scene_ s("city");
        // This must come after Scene_, whose constructor turns the sound on, and before the steps
        // that create the sources.
        PlayerData::data->soundEnabled = enabled;
        Object* car = ReferenceCar::Create();
        auto* sound = car->AddComponent<SoundController>();
        GiveClips(*sound);
        s.rt.StepFrames(2);
        // 13 single sources and two per wheel
        EXPECT_EQ(sound->SourceCount(), 13 + 2 * 4);
        // 13 + 2 * 4 is 21, and the child count must agree with SourceCount: one child object per
        // source.
        EXPECT_EQ(AudioChildren(car), 13 + 2 * 4);
        for (AudioSource* a : car->GetComponentsInChildren<AudioSource>()) {
            EXPECT_EQ(a->spatialBlend, 1.f);
            // The setting mutes the sources and does not remove or stop them: the engine and wind
            // loops below are expected to play in both passes.
            EXPECT_EQ(a->mute, !enabled);
        }
        EXPECT_TRUE(sound->engineThrottleSource->IsPlaying());
        EXPECT_TRUE(sound->windSource->IsPlaying());
        EXPECT_FALSE(sound->startEngineSource->IsPlaying());
        EXPECT_FALSE(sound->rollingNoiseSource[0]->IsPlaying());
    }
}

// The car here is a bare object with a drivetrain and no wheels, so the controller has to cope
// without them.
TEST(SoundController, AShiftPlaysTheClunkOnceAndTellsTheDrivetrain) {
    Scene_ s("city");
    Object* car = Object::Create("car");
    auto* d = car->AddComponent<Drivetrain>();
    auto* sound = car->AddComponent<SoundController>();
    GiveClips(*sound);
    s.rt.Step(1.f / 60.f);
    ASSERT_FALSE(sound->shiftTriggerSource->IsPlaying());
    // The two flags are a handshake: the drivetrain raises shiftTriggered, and the controller
    // plays the clunk, lowers that flag and raises shiftSoundPlayed. Lowering it is what keeps the
    // next frame from playing the clunk again.
    d->shiftTriggered = true;
    d->shiftSoundPlayed = false;
    s.rt.Step(1.f / 60.f);
    EXPECT_FALSE(d->shiftTriggered);
    EXPECT_TRUE(d->shiftSoundPlayed);
    EXPECT_TRUE(sound->shiftTriggerSource->IsPlaying());
}

// The sound fires when the level drops from a previous value above 0.5, then stays blocked until a
// frame passes without a fall. So 0.8 to 0.6 fires, 0.6 to 0.55 does not, holding 0.55 re-arms it,
// and 0.55 to 0.52 fires again.
TEST(SoundController, TheBlowOffFiresOnceWhenTheTurboFallsFromAboveItsValue) {
    Scene_ s("city");
    Object* car = Object::Create("car");
    auto* d = car->AddComponent<Drivetrain>();
    auto* sound = car->AddComponent<SoundController>();
    GiveClips(*sound);
    auto frame = [&](float turbo) {
        d->turboLevel = turbo;
        s.rt.Step(1.f / 60.f);
        bool fired = sound->turboEffectSource->IsPlaying();
        // Without the stop, the half-second tone would still be playing on the next frame and
        // would read as a second firing.
        sound->turboEffectSource->Stop(); // so only the rule can hold it back
        return fired;
    };
    EXPECT_FALSE(frame(0.8f));
    EXPECT_FALSE(frame(0.8f));
    EXPECT_TRUE(frame(0.6f));  // falling from above 0.5
    // The volume follows the level after the drop: 0.6 * 0.35 is 0.21, where the earlier 0.8 would
    // give 0.28. Stopping the source leaves its volume readable.
    EXPECT_NEAR(sound->turboEffectSource->volume, 0.6f * 0.35f, 1e-5f);
    EXPECT_FALSE(frame(0.55f)); // still falling: not again
    EXPECT_FALSE(frame(0.55f)); // held for a frame: may fire again
    EXPECT_TRUE(frame(0.52f));
    EXPECT_FALSE(frame(0.5f));
    EXPECT_FALSE(frame(0.5f));
    EXPECT_FALSE(frame(0.3f)); // from 0.5, not above it
}

// The contact normal is +z in each case. Velocity against it gives full strength and both sounds;
// velocity across it gives 0.3, enough for the light sound but not the hard one. A collider on the
// wheel layer is ignored, so the factor stays at 0.
TEST(SoundController, AHeadOnHitPlaysBothCrashesAGlancingOneOnlyTheLightAndAWheelNone) {
    struct Case {
        const char* name;
        Vec3 velocity;
        int layer;
        bool hard, light;
        float factor;
    } cases[] = {
        {"10 m/s into a wall", {0, 0, -10}, 0, true, true, 1.f},
        {"10 m/s along a wall", {10, 0, 0}, 0, false, true, 0.3f},
        {"a wheel touching", {0, 0, -10}, GameLayers::Wheel, false, false, 0.f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Scene_ s("city");
        Object* car = Object::Create("car");
        car->AddComponent<Drivetrain>();
        auto* sound = car->AddComponent<SoundController>();
        GiveClips(*sound);
        // The sources are created during this step, so it has to run before the handler is called
        // and they are inspected.
        s.rt.Step(1.f / 60.f);
        // The collider sits on a child, because the handler looks at the layer of the part that
        // touched and not at that of the car.
        Object* part = Object::Create("part", car);
        part->SetLayer(k.layer);
        Collision c;
        c.relativeVelocity = k.velocity;
        ContactPoint p;
        p.normal = {0, 0, 1};
        p.thisCollider = part->AddComponent<BoxCollider>();
        c.contacts.push_back(p);
        // Calling the handler directly, without the physics, keeps velocity and normal exact
        // enough for the tight tolerances.
        sound->OnCollisionEnter(c);
        EXPECT_NEAR(sound->volumeFactor, k.factor, 1e-5f);
        EXPECT_EQ(sound->crashHiSpeedSource->IsPlaying(), k.hard);
        EXPECT_EQ(sound->crashLowSpeedSource->IsPlaying(), k.light);
        if (k.light) {
            // For the glancing hit this is 0.3 * 0.7 = 0.21.
            EXPECT_NEAR(sound->crashLowSpeedSource->volume, k.factor * 0.7f, 1e-5f);
        }
    }
}

TEST(SoundController, AttachingGivesADrivenCarItsClipsAndGaugeAndAShowCarNothing) {
    // Registered before attaching, so that the clips for the model can be found.
    content::RegisterCarSounds();
    for (const char* scene : {"city", "garage"}) {
        SCOPED_TRACE(scene);
        Scene_ s(scene);
        Object* cam = Object::Create("Main Camera");
        // The tag lets the attach step find this camera, which becomes the listener when the scene
        // has none.
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        s.rt.Step(1.f / 60.f);
        Object* car = ReferenceCar::Create();
        CarSoundAndGauge attached = AttachCarSoundAndGauge(*car, "mustang_gt");
        s.rt.StepFrames(2);
        ASSERT_TRUE(attached.sound);
        const bool driven = std::string(scene) == "city";
        EXPECT_EQ(attached.gauge != nullptr, driven);
        EXPECT_EQ(attached.sound->SourceCount() > 0, driven);
        // The show car gets its clips too; what it goes without is the sources and the gauge.
        EXPECT_TRUE(attached.sound->engineThrottle && attached.sound->skid); // the model's clips
        if (driven) {
            EXPECT_EQ(attached.gauge->drivetrain, car->GetComponent<Drivetrain>());
            EXPECT_TRUE(attached.sound->engineThrottleSource->IsPlaying());
            // the scene had no listener: the car is heard from the camera
            ASSERT_NE(AudioListener::Current(), nullptr);
            EXPECT_EQ(AudioListener::Current()->GetObject(), cam);
        }
        // A second call must return the existing component; another one would double the car's
        // sounds.
        EXPECT_EQ(AttachCarSoundAndGauge(*car, "mustang_gt").sound, attached.sound); // once per car
    }
}
