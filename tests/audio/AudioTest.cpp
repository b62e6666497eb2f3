#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace engine;

namespace {
const std::string kWave = sound_test::WavePath();

// RMS of the samples in a WAV file; -1 if it cannot be read.
double WaveRms(const std::string& path) {
    sound_test::Wave w = sound_test::ReadWave(path);
    if (w.rate == 0) return -1;
    double sum = 0;
    for (float v : w.samples) sum += double(v) * v;
    return w.samples.empty() ? 0.0 : std::sqrt(sum / double(w.samples.size()));
}

// Plays `clip` through a flat source for about its length in real time (the wave writer
// mixes as a sound card would) and returns the RMS of what reached the file.
double Record(bool mute) {
    AudioDevice::Close();
    EXPECT_TRUE(AudioDevice::Open());
    EXPECT_FALSE(AudioDevice::IsSilent());
    Runtime rt;
    Object::Create("camera")->AddComponent<AudioListener>();
    auto* src = Object::Create("beeper")->AddComponent<AudioSource>();
    src->clip = AudioClip::CreateTone("beep", 440.f, 0.3f);
    src->mute = mute;
    src->Play();
    EXPECT_TRUE(src->IsPlaying());
    for (int f = 0; f < 30; ++f) {
        rt.Step(1.f / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    AudioDevice::Close(); // the writer completes the file
    return WaveRms(kWave);
}
} // namespace

TEST(Audio, APlayedToneReachesTheOutputAndMuteSilencesIt) {
    double silent = Record(true);
    ASSERT_GE(silent, 0) << "no readable wave file at " << kWave;
    EXPECT_LT(silent, 1e-4);
    double loud = Record(false);
    EXPECT_GT(loud, 0.02);
}

TEST(Audio, WithoutADeviceTheGameRunsSilentAndSoundsStillEnd) {
    AudioDevice::Close();
    LogCapture log;
    ASSERT_TRUE(AudioDevice::Open("no such output"));
    EXPECT_TRUE(AudioDevice::IsSilent());
    Runtime rt;
    Object* car = Object::Create("car");
    auto* once = car->AddComponent<AudioSource>();
    once->clip = AudioClip::CreateTone("click", 1000.f, 0.1f);
    auto* engineLoop = car->AddComponent<AudioSource>();
    engineLoop->clip = AudioClip::CreateTone("hum", 80.f, 0.05f);
    engineLoop->loop = true;
    once->Play();
    engineLoop->Play();
    EXPECT_TRUE(once->IsPlaying());
    rt.StepFrames(15); // 0.25 s of game time
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(engineLoop->IsPlaying());
    engineLoop->Stop();
    EXPECT_FALSE(engineLoop->IsPlaying());

    AudioDevice::Close();
    ASSERT_TRUE(AudioDevice::Open("no such output"));
    int warnings = 0;
    for (auto& l : log.Lines()) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1) << "the missing device is told once";
    AudioDevice::Close();
}
