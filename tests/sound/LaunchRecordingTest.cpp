// A recorded run: the reference car launches from rest to 100 km/h at full throttle in a scene
// named "city", heard through OpenAL Soft's wave writer (it mixes on the wall clock, so the run
// goes in real time). On the recording, the engine's pitch follows the rule between shifts and
// drops at each upshift.
#include "RecordedDrive.h"

#include "content/sounds/CarSounds.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/ICarInputSource.h"
#include "game/car/SoundController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace engine;
using content::sounds::EngineKind;

namespace {
struct FullThrottle : ICarInputSource {
    void Sample(const CarTelemetry&, float, CarInput& in) override {
        int gear = in.targetGear;
        in = CarInput{};
        in.throttle = 1;
        in.targetGear = gear;
    }
};

struct LogRow {
    double t;    // seconds since the device opened
    float rpm;
    float gain;  // engine volume, on and off load together
    int gear;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}
} // namespace

TEST(LaunchRecording, EnginePitchRisesInEachGearAndDropsAtEachUpshift) {
    sound_test::RecordedDrive drive;
    ASSERT_TRUE(drive.deviceOpen);
    Object* car = drive.car;
    car->GetComponent<CarController>()->SetInputSource(std::make_unique<FullThrottle>());
    auto* d = car->GetComponent<Drivetrain>();
    auto* dyn = car->GetComponent<CarDynamics>();
    Object::Create("ears", car)->AddComponent<AudioListener>();

    auto* sound = car->AddComponent<SoundController>();
    content::sounds::FillCarSounds(*sound, "", d->maxRPM);
    float refOn = 0, refOff = 0;
    sound->engineThrottle = content::sounds::EngineLoop(EngineKind::I4, d->maxRPM / 1.5f, true, 5, &refOn);
    sound->engineNoThrottle = content::sounds::EngineLoop(EngineKind::I4, d->maxRPM / 1.5f, false, 5, &refOff);
    // only the engine is heard
    sound->turboVolume = sound->turboEffectVolume = sound->transmissionVolume = sound->transmissionVolumeReverse = 0;
    sound->brakeNoiseVolume = sound->skidVolume = sound->windVolume = sound->ABSTriggerVolume = 0;
    sound->shiftTriggerVolume = sound->crashHighVolume = sound->crashLowVolume = sound->scrapeNoiseVolume = 0;
    sound->startEngineVolume = 0;

    std::vector<LogRow> log;
    std::vector<double> upshifts;
    int gear = d->gear;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        drive.rt->Step(drive.h);
        double t = drive.Now();
        if (sound->engineThrottleSource)
            log.push_back({t, d->rpm,
                           sound->engineThrottleSource->volume + sound->engineNoThrottleSource->volume, d->gear});
        if (d->gear > gear && gear > d->NeutralGear()) upshifts.push_back(t);
        gear = d->gear;
        if (dyn->speed * 3.6f >= 100) break;
        drive.Pace(frame);
    }
    ASSERT_GE(dyn->speed * 3.6f, 100.f) << "the car never reached 100 km/h";
    ASSERT_GE(upshifts.size(), 2u);
    sound_test::Wave w = drive.Finish("ROADMERE_KEEP_RECORDING");
    ASSERT_EQ(w.rate, 22050);
    ASSERT_GT(w.samples.size(), size_t(w.rate) * 4);
    const float fOn = content::sounds::FiringHz(EngineKind::I4, refOn);
    // The firing frequency heard at time t: the loop's own, at the pitch the game's tuning gives
    // the logged rpm (0.2 at rest, 1.5 at the limit).
    auto predicted = [&](double t) {
        auto it = std::lower_bound(log.begin(), log.end(), t, [](const LogRow& r, double v) { return r.t < v; });
        if (it == log.end()) --it;
        return std::pair<double, float>(fOn * (0.2 + 1.3 * it->rpm / d->maxRPM), it->gain);
    };
    auto nearShift = [&](double t, double before, double after) {
        for (double s : upshifts)
            if (t > s - before && t < s + after) return true;
        return false;
    };

    const size_t n = 2048, hop = 512;
    const float binHz = float(w.rate) / float(n);
    struct Point {
        double t, measured, strongest, expected;
    };
    std::vector<Point> track;
    for (size_t start = 0; start + n <= w.samples.size(); start += hop) {
        double t = (double(start) + n / 2.0) / w.rate;
        auto [expected, gain] = predicted(t);
        if (t < log.front().t + 0.2 || t > log.back().t || gain < 0.05f) continue;
        auto mag = sound_test::Spectrum(w.samples, start, n);
        track.push_back({t, sound_test::PeakHz(mag, binHz, float(expected) * 0.8f, float(expected) * 1.25f),
                         sound_test::PeakHz(mag, binHz, 20, 1500), expected});
    }
    ASSERT_GT(track.size(), 50u);
    if (FILE* f = std::fopen((sound_test::WavePath() + ".track.csv").c_str(), "w")) {
        for (const Point& p : track) std::fprintf(f, "%.3f,%.1f,%.1f,%.1f\n", p.t, p.measured, p.strongest, p.expected);
        std::fclose(f);
    }

    // Away from the shifts the engine is heard where the rule puts it, and it is the loudest thing.
    int steady = 0, onPitch = 0, loudest = 0;
    for (const Point& p : track) {
        if (nearShift(p.t, 0.1, 0.35)) continue;
        ++steady;
        onPitch += std::abs(p.measured / p.expected - 1) < 0.04;
        loudest += std::abs(p.strongest / p.expected - 1) < 0.04;
    }
    ASSERT_GT(steady, 30);
    EXPECT_GE(onPitch, steady * 9 / 10) << onPitch << " of " << steady;
    EXPECT_GE(loudest, steady * 9 / 10) << loudest << " of " << steady;

    // It drops at each upshift by most of what the rule predicts, and climbs again in the gear.
    for (size_t k = 0; k < upshifts.size(); ++k) {
        SCOPED_TRACE(k);
        const double s = upshifts[k];
        std::vector<double> before, after, beforeExp, afterExp;
        for (const Point& p : track) {
            if (p.t > s - 0.3 && p.t < s - 0.08) before.push_back(p.measured), beforeExp.push_back(p.expected);
            if (p.t > s + 0.12 && p.t < s + 0.3) after.push_back(p.measured), afterExp.push_back(p.expected);
        }
        ASSERT_FALSE(before.empty() || after.empty());
        const double heard = Median(before) / Median(after), rule = Median(beforeExp) / Median(afterExp);
        EXPECT_GT(rule, 1.1);
        EXPECT_GT(heard - 1, 0.7 * (rule - 1)) << "heard " << heard << " rule " << rule;
        // the rise through the gear
        const double end = k + 1 < upshifts.size() ? upshifts[k + 1] - 0.1 : log.back().t;
        std::vector<double> first, last, firstExp, lastExp;
        for (const Point& p : track) {
            if (p.t > s + 0.35 && p.t < s + 0.6) first.push_back(p.measured), firstExp.push_back(p.expected);
            if (p.t > end - 0.3 && p.t < end) last.push_back(p.measured), lastExp.push_back(p.expected);
        }
        if (end - s < 1.2 || first.empty() || last.empty()) continue;
        const double rise = Median(last) / Median(first), ruleRise = Median(lastExp) / Median(firstExp);
        EXPECT_GT(ruleRise, 1.05);
        EXPECT_GT(rise - 1, 0.7 * (ruleRise - 1)) << "heard " << rise << " rule " << ruleRise;
    }
}
