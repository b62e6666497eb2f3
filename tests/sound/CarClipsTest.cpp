// The synthesised car clips: engine loops sound at their firing frequency, join without a step,
// differ by engine kind the way their firing orders do, and come out the same from a seed.
#include "content/sounds/CarSounds.h"

#include "engine/audio/AudioClip.h"
#include "game/car/SoundController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using content::sounds::EngineKind;

namespace {
std::vector<float> Samples(const engine::AudioClip& c) {
    std::vector<float> s(size_t(c.Samples()));
    c.GetData(s);
    return s;
}

// Magnitude of DFT bin k of a whole loop (the loop repeats, so every partial sits on a bin).
double Bin(const std::vector<float>& x, int k) {
    double re = 0, im = 0, w = 2 * M_PI * k / double(x.size());
    for (size_t i = 0; i < x.size(); ++i) re += x[i] * std::cos(w * double(i)), im -= x[i] * std::sin(w * double(i));
    return std::hypot(re, im);
}

double Db(double a, double b) { return 20 * std::log10(a / b); }

struct Loop {
    std::vector<float> x;
    float refRpm = 0;
    int cycles = 0; // whole engine cycles in the loop
};

Loop Make(EngineKind kind, float rpm, bool onLoad, unsigned seed = 7) {
    Loop l;
    auto clip = content::sounds::EngineLoop(kind, rpm, onLoad, seed, &l.refRpm);
    l.x = Samples(*clip);
    const float perCycle = kind == EngineKind::R2 ? 180.f : 120.f;
    l.cycles = int(std::lround(l.refRpm * float(l.x.size()) / (perCycle * 22050.f)));
    return l;
}
} // namespace

TEST(CarClips, EngineLoopsPeakAtTheirFiringFrequencyAndJoinWithoutAStep) {
    struct Case {
        EngineKind kind;
        int firingsPerCycle;
    } kinds[] = {{EngineKind::I4, 4}, {EngineKind::I6, 6}, {EngineKind::V8X, 8}, {EngineKind::R2, 6}};
    for (const Case& k : kinds)
        for (bool onLoad : {true, false}) {
            SCOPED_TRACE(int(k.kind) * 10 + onLoad);
            Loop l = Make(k.kind, 4640, onLoad);
            ASSERT_GT(l.x.size(), 20000u);
            const int firing = l.cycles * k.firingsPerCycle;
            EXPECT_NEAR(content::sounds::FiringHz(k.kind, l.refRpm), firing * 22050.0 / double(l.x.size()), 0.01);
            // the strongest bin between 20 and 2000 Hz is the firing frequency
            const double binHz = 22050.0 / double(l.x.size());
            int best = 0;
            double bestMag = 0;
            for (int b = int(20 / binHz); b <= int(2000 / binHz); b += 1) {
                if (b % l.cycles != 0) continue; // every partial is a multiple of the cycle
                double m = Bin(l.x, b);
                if (m > bestMag) bestMag = m, best = b;
            }
            EXPECT_EQ(best, firing);
            // the seam is no bigger than the loop's own larger steps
            std::vector<float> steps;
            for (size_t i = 1; i < l.x.size(); ++i) steps.push_back(std::abs(l.x[i] - l.x[i - 1]));
            std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 999 / 1000), steps.end());
            EXPECT_LE(std::abs(l.x.front() - l.x.back()), steps[steps.size() * 999 / 1000]);
            float peak = 0;
            for (float v : l.x) peak = std::max(peak, std::abs(v));
            EXPECT_LE(peak, 0.9f);
        }
}

TEST(CarClips, ACrossPlaneEightBurblesAndAnInlineFourDoesNot) {
    // Orders of the crank speed: a V8's uneven banks put sound at 1.5 and 2.5 against its
    // firing order 4; an even four has next to nothing below its firing order 2.
    Loop v8 = Make(EngineKind::V8X, 4160, true), i4 = Make(EngineKind::I4, 4640, true);
    const int v8Rev = 2 * v8.cycles, i4Rev = 2 * i4.cycles;
    double v8Firing = Bin(v8.x, 4 * v8Rev);
    for (int halfOrder : {3, 5}) {
        double d = Db(Bin(v8.x, halfOrder * v8Rev / 2), v8Firing);
        EXPECT_GT(d, -22) << "order " << halfOrder / 2.0;
        EXPECT_LT(d, -3) << "order " << halfOrder / 2.0;
    }
    double i4Firing = Bin(i4.x, 2 * i4Rev);
    for (int halfOrder : {1, 2, 3}) EXPECT_LT(Db(Bin(i4.x, halfOrder * i4Rev / 2), i4Firing), -25) << halfOrder;
}

TEST(CarClips, TheSameSeedGivesTheSameClipAndModelsGetTheirOwnEngines) {
    Loop a = Make(EngineKind::I6, 4560, true, 11), b = Make(EngineKind::I6, 4560, true, 11),
         c = Make(EngineKind::I6, 4560, true, 12);
    EXPECT_EQ(a.x, b.x);
    EXPECT_NE(a.x, c.x);

    SoundController four, six, eight;
    content::sounds::FillCarSounds(four, "civic");
    content::sounds::FillCarSounds(six, "supra");
    content::sounds::FillCarSounds(eight, "mustang_gt");
    ASSERT_TRUE(four.engineThrottle && six.engineThrottle && eight.engineThrottle);
    EXPECT_NE(Samples(*four.engineThrottle), Samples(*six.engineThrottle));
    EXPECT_NE(Samples(*six.engineThrottle), Samples(*eight.engineThrottle));
    EXPECT_EQ(content::sounds::EngineVoiceFor("mustang_gt").kind, EngineKind::V8X);
    EXPECT_EQ(content::sounds::EngineVoiceFor("rx_7").kind, EngineKind::R2);
    // every sound has a clip, and the game's pitch tuning plays the limit at 1.5
    for (const SoundController* s : {&four, &six, &eight}) {
        for (const auto* clip : {&s->engineNoThrottle, &s->turboAudio, &s->turboEffectAudio, &s->startEngine,
                                 &s->transmission, &s->brakeNoise, &s->skid, &s->crashHiSpeed, &s->crashLowSpeed,
                                 &s->scrapeNoise, &s->ABSTrigger, &s->shiftTrigger, &s->wind, &s->rollingNoiseGrass,
                                 &s->rollingNoiseSand, &s->rollingNoiseOffroad})
            EXPECT_TRUE(*clip && (*clip)->Samples() > 0);
        EXPECT_NEAR(s->enginePitchOffset + s->engineThrottlePitchFactor, 1.5f, 1e-5f);
    }
    // cached per model: the same clip object, not a new one
    SoundController again;
    content::sounds::FillCarSounds(again, "civic");
    EXPECT_EQ(again.engineThrottle, four.engineThrottle);
}
