// The start lights' sounds are resources by name: a short beep for each red light and a
// longer, higher start sound for green.
#include "content/sounds/Sounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace engine;

struct Heard {
    float seconds = 0, peak = 0, crossingsPerSecond = 0;
};

Heard Listen(const AudioClip& clip) {
    std::vector<float> s(size_t(clip.Samples() * clip.Channels()));
    EXPECT_TRUE(clip.GetData(s));
    Heard h;
    h.seconds = clip.Length();
    int crossings = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        h.peak = std::max(h.peak, std::abs(s[i]));
        if (i > 0 && (s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    }
    h.crossingsPerSecond = float(crossings) / h.seconds;
    return h;
}

TEST(RaceSounds, TheBeepAndTheStartSoundAreNamedResources) {
    content::sounds::RegisterRaceSounds();
    auto beep = Resources::Load<AudioClip>("Sounds/start_1");
    auto go = Resources::Load<AudioClip>("Sounds/start_2");
    ASSERT_TRUE(beep);
    ASSERT_TRUE(go);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/start_3"), nullptr);
    const Heard b = Listen(*beep), g = Listen(*go);
    // each red light has its beep over well before the next one a second later
    EXPECT_GT(b.seconds, 0.1f);
    EXPECT_LT(b.seconds, 0.5f);
    EXPECT_GT(g.seconds, 1.5f * b.seconds);
    EXPECT_LT(g.seconds, 1.f); // over with the green light
    for (const Heard& h : {b, g}) {
        EXPECT_GT(h.peak, 0.2f);
        EXPECT_LE(h.peak, 1.f);
    }
    EXPECT_GT(g.crossingsPerSecond, 1.5f * b.crossingsPerSecond) << "green sounds higher";
}

} // namespace
