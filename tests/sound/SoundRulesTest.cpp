// The volume and pitch rules of the car sound on a table of car states, at their edges.
#include "game/car/SoundController.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::SurfaceType;
using engine::Vec3;

namespace {

// The baseline the tests vary: engine at its minimum speed, clutch closed (1; 0 is fully open), no
// gear used before, and four wheels in their default state.
CarSoundState Idle() {
    CarSoundState s;
    s.rpm = 900, s.maxRpm = 7000, s.minRpm = 900;
    // 3.5 * 4.1 is 14.35, the first gear ratio that the whine table also uses.
    s.ratio = 3.5f * 4.1f, s.lastGearRatio = 0, s.clutchPosition = 1, s.differentialSpeed = 0;
    s.wheels.assign(4, {});
    return s;
}

struct Row {
    const char* name;
    CarSoundState state;
    float onVolume, onPitch, offVolume, offPitch;
};

} // namespace

TEST(SoundRules, EngineVolumeAndPitchAtIdleAndAtTheRevLimit) {
    SoundController c; // the design's defaults: volumes 0.35, factors 1, offset 0.5
    CarSoundState idle = Idle();
    CarSoundState limitFull = Idle();
    limitFull.rpm = 7000, limitFull.throttle = 1;
    CarSoundState limitLifted = limitFull;
    limitLifted.throttle = 0;
    CarSoundState stopped = Idle();
    stopped.rpm = 0;
    // About 0.129, which puts idle at an on-throttle volume of 0.009 and a pitch of 0.629.
    const float a = 900.f / 7000.f;
    const Row rows[] = {
        {"idle", idle, a * 0.2f * 0.35f, a + 0.5f, a * 0.35f, a + 0.5f},
        {"limit, full throttle", limitFull, std::min(1.f, 1.2f * 0.35f), 1.5f, 0, 1.5f},
        {"limit, lifted", limitLifted, 0.2f * 0.35f, 1.5f, 0.35f, 1.5f},
        {"engine stopped", stopped, 0, 0.5f, 0, 0.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CarSoundMix m = c.Mix(r.state);
        EXPECT_NEAR(m.engineOnVolume, r.onVolume, 1e-5f);
        EXPECT_NEAR(m.engineOnPitch, r.onPitch, 1e-5f);
        EXPECT_NEAR(m.engineOffVolume, r.offVolume, 1e-5f);
        EXPECT_NEAR(m.engineOffPitch, r.offPitch, 1e-5f);
    }
    // A loud model clamps at 1; the game's own tuning starts low and ends at 1.5.
    c.engineThrottleVolume = 1;
    // 1.2 * 1 would be 1.2, so the clamp is what is measured here.
    EXPECT_FLOAT_EQ(c.Mix(limitFull).engineOnVolume, 1.f);
    c.enginePitchOffset = 0.2f, c.engineThrottlePitchFactor = 1.3f;
    // 0.2 + 1.3 * 1 = 1.5 at the limit; the idle check below gives 0.2 + 1.3 * 0.129, about 0.37.
    EXPECT_NEAR(c.Mix(limitFull).engineOnPitch, 1.5f, 1e-5f);
    EXPECT_NEAR(c.Mix(idle).engineOnPitch, 0.2f + 1.3f * a, 1e-5f);
}

TEST(SoundRules, TransmissionWhineAcrossAGearChange) {
    SoundController c;
    CarSoundState s = Idle();
    s.throttle = 1, s.differentialSpeed = 200;
    struct Case {
        const char* name;
        float ratio, lastGearRatio, clutch;
        float volume, pitch;
    } cases[] = {
        // before any shift there is no last gear: the gear is its own reference
        {"first gear, no shift yet", 14.35f, 0, 1, 0.5f, 2.f},
        {"second after first", 9.02f, 14.35f, 1, 0.5f / (9.02f / 14.35f), 9.02f / 14.35f * 2.f},
        {"first after second (downshift)", 14.35f, 9.02f, 1, 0.5f / (14.35f / 9.02f), 14.35f / 9.02f * 2.f},
        {"neutral", 0, 14.35f, 1, 0, -1},
        {"clutch fully open", 9.02f, 14.35f, 0, 0, -1},
        {"reverse", -13.53f, 0, 1, 0.5f, 2.f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        s.ratio = k.ratio, s.lastGearRatio = k.lastGearRatio, s.clutchPosition = k.clutch;
        CarSoundMix m = c.Mix(s);
        EXPECT_NEAR(m.transmissionVolume, k.volume, 1e-5f);
        // A pitch of -1 in the table means the value is not compared, since the sound is silent
        // there.
        if (k.pitch >= 0) EXPECT_NEAR(m.transmissionPitch, k.pitch, 1e-4f);
        // Neutral has a ratio of 0, so the division must not leak an infinity or NaN into the
        // pitch, even at zero volume.
        EXPECT_TRUE(std::isfinite(m.transmissionPitch));
    }
    // lifting off takes a quarter of the volume away
    s.ratio = 14.35f, s.lastGearRatio = 0, s.clutchPosition = 1, s.throttle = 0;
    // 0.5 * 0.75 = 0.375.
    EXPECT_NEAR(c.Mix(s).transmissionVolume, 0.375f, 1e-5f);
}

// On the track the squeal is slip * 0.00875: 1.15 gives about 0.01, and 500 would give 4.4 but is
// capped at 1. On loose ground the roll volume is a base plus slip * 0.035, so grass at 15 gives
// 0.3 + 0.525 = 0.825. The rolling flag depends on the surface alone and stays true while a lifted
// or nearly still wheel has volume 0.
TEST(SoundRules, SkidStartsJustAboveItsThresholdAndRollingNoiseFollowsTheSurface) {
    SoundController c;
    struct Case {
        const char* name;
        SurfaceType surface;
        float slip, omega;
        bool onGround;
        float skid, roll;
        bool rolling;
    } cases[] = {
        {"track, below threshold", SurfaceType::Track, 1.14f, 30, true, 0, 0, false},
        {"track, above threshold", SurfaceType::Track, 1.15f, 30, true, 1.15f * 0.00875f, 0, false},
        {"track, drifting", SurfaceType::Track, 15, 30, true, 15 * 0.00875f, 0, false},
        {"track, sliding hard caps at skidVolume", SurfaceType::Track, 500, 30, true, 1, 0, false},
        {"grass never squeals", SurfaceType::Grass, 15, 30, true, 0, std::min(1.f, 0.3f + 15 * 0.035f), true},
        {"grass, wheel in the air", SurfaceType::Grass, 15, 30, false, 0, 0, true},
        {"grass, barely rolling", SurfaceType::Grass, 0, 0.9f, true, 0, 0, true},
        {"sand", SurfaceType::Sand, 2, 20, true, 0, 0.2f + 2 * 0.035f, true},
        {"off-road", SurfaceType::Offroad, 2, 20, true, 0, 0.2f + 2 * 0.035f, true},
        {"oil is silent", SurfaceType::Oil, 15, 30, true, 0, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CarSoundState s = Idle();
        // Only wheel 2 is changed, so a result written to the wrong wheel shows up in the check on
        // wheel 0.
        s.wheels[2].surface = k.surface;
        s.wheels[2].slipVelocity = k.slip;
        s.wheels[2].angularVelocity = k.omega;
        s.wheels[2].onGround = k.onGround;
        CarSoundMix m = c.Mix(s);
        EXPECT_NEAR(m.wheels[2].skidVolume, k.skid, 1e-5f);
        EXPECT_NEAR(m.wheels[2].rollVolume, k.roll, 1e-5f);
        EXPECT_EQ(m.wheels[2].rolling, k.rolling);
        EXPECT_EQ(m.wheels[0].skidVolume, 0.f); // the other wheels stay quiet
    }
}

TEST(SoundRules, BrakeWindAndRimScrapeFollowTheCar) {
    SoundController c;
    CarSoundState s = Idle();
    s.brake = 1, s.speed = 30;
    for (auto& w : s.wheels) w.tyreVelocity = 30;
    CarSoundMix m = c.Mix(s);
    EXPECT_NEAR(m.brakeVolume, 0.2f, 1e-5f);   // clamped at 1, times brakeNoiseVolume
    // 30 * 0.006 = 0.18.
    EXPECT_NEAR(m.windVolume, 30 * 0.006f, 1e-5f);
    EXPECT_FALSE(m.rimScraping);
    // One wheel on its rim is enough to set the flag for the whole car.
    s.wheels[1].rimScraping = true, s.wheels[1].angularVelocity = 20, s.wheels[1].slipVelocity = 4;
    m = c.Mix(s);
    EXPECT_TRUE(m.rimScraping);
    // A base of 0.2 plus slip: 0.2 + 4 * 0.035 = 0.34.
    EXPECT_NEAR(m.scrapeVolume, 0.2f + 4 * 0.035f, 1e-5f);
    s.brake = 0.5f;
    for (auto& w : s.wheels) w.tyreVelocity = 5;
    // Half brake at a tyre speed of 5 stays below the clamp and gives a quarter of the full noise,
    // 0.05.
    EXPECT_NEAR(c.Mix(s).brakeVolume, 0.25f * 0.2f, 1e-5f);
}

TEST(SoundRules, CrashStrengthHeadOnAgainstGlancing) {
    // 10 m/s straight into a wall: full strength; the same speed along the wall: 0.3.
    EXPECT_NEAR(SoundController::CrashStrength({0, 0, -10}, {0, 0, 1}), 1.f, 1e-5f);
    EXPECT_NEAR(SoundController::CrashStrength({10, 0, 0}, {0, 0, 1}), 0.3f, 1e-5f);
    // Below 10 m/s a head-on hit scales with speed: 4 m/s gives 0.4.
    EXPECT_NEAR(SoundController::CrashStrength({0, 0, -4}, {0, 0, 1}), 0.4f, 1e-5f);
    // With no relative velocity there is no direction to compare with the normal; the result must
    // be exactly 0 and not NaN.
    EXPECT_EQ(SoundController::CrashStrength({0, 0, 0}, {0, 0, 1}), 0.f);
    SoundController c;
    // head-on hits scrape little, glancing ones most; no contact points, no scrape
    EXPECT_NEAR(c.ScrapeVolume({0, 0, -10}, {0, 0, 1}, true, 1), 0.f, 1e-5f);
    EXPECT_NEAR(c.ScrapeVolume({10, 0, 0}, {0, 0, 1}, true, 10), 1.f, 1e-5f);
    // Along the wall the scrape grows with speed: 5 m/s gives half of what 10 m/s gives.
    EXPECT_NEAR(c.ScrapeVolume({5, 0, 0}, {0, 0, 1}, true, 10), 0.5f, 1e-5f);
    EXPECT_EQ(c.ScrapeVolume({10, 0, 0}, {0, 0, 1}, false, 10), 0.f);
}
