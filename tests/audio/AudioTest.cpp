#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

using namespace engine;

namespace {
// OpenAL Soft reads its configuration once, at its first call: point it at the wave writer
// before any test runs.
std::string WavePath() {
    static std::string path = [] {
        auto dir = std::filesystem::temp_directory_path() / ("roadmere-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::string wav = (dir / "out.wav").string(), conf = (dir / "alsoft.conf").string();
        std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << wav << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        return wav;
    }();
    return path;
}
const std::string kWave = WavePath();

// RMS of the samples in a WAV file (16-bit or float PCM); -1 if it cannot be read.
double WaveRms(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0) return -1;
    int format = 0, bits = 0;
    size_t i = 12;
    while (i + 8 <= b.size()) {
        std::uint32_t len;
        std::memcpy(&len, &b[i + 4], 4);
        if (std::memcmp(&b[i], "fmt ", 4) == 0) {
            std::uint16_t f, bps;
            std::memcpy(&f, &b[i + 8], 2);
            std::memcpy(&bps, &b[i + 22], 2);
            format = f;
            bits = bps;
            if (format == 0xFFFE) std::memcpy(&f, &b[i + 32], 2), format = f; // extensible: sub-format
        } else if (std::memcmp(&b[i], "data", 4) == 0) {
            size_t end = std::min(b.size(), i + 8 + len);
            double sum = 0;
            size_t n = 0;
            for (size_t k = i + 8; k + bits / 8 <= end; k += size_t(bits / 8), ++n) {
                double v = 0;
                if (format == 3 && bits == 32) {
                    float x;
                    std::memcpy(&x, &b[k], 4);
                    v = x;
                } else if (format == 1 && bits == 16) {
                    std::int16_t x;
                    std::memcpy(&x, &b[k], 2);
                    v = x / 32768.0;
                } else if (format == 1 && bits == 8) {
                    v = (static_cast<unsigned char>(b[k]) - 128) / 128.0;
                } else
                    return -1;
                sum += v * v;
            }
            return n ? std::sqrt(sum / double(n)) : 0.0;
        }
        i += 8 + len + (len & 1);
    }
    return -1;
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
