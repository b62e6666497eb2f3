#pragma once
// Small signal tools for the synthesised clips: noise, biquads, level and seamless loops.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
}

namespace content::sounds::dsp {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;
constexpr float kTau = 6.2831853f;

using Signal = std::vector<float>;

// Deterministic noise from a seed (same seed, same clip).
class Rng {
public:
    explicit Rng(std::uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) {}
    float Uniform() { // 0..1
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return float(s_ >> 8) / 16777216.f;
    }
    float Symmetric() { return Uniform() * 2.f - 1.f; }
    float Gauss() { // Box-Muller
        float u = std::max(Uniform(), 1e-7f), v = Uniform();
        return std::sqrt(-2.f * std::log(u)) * std::cos(kTau * v);
    }

private:
    std::uint32_t s_;
};

// A second-order filter section (the usual cookbook forms).
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad LowPass(float hz, float q = 0.7071f);
    static Biquad HighPass(float hz, float q = 0.7071f);
    static Biquad BandPass(float hz, float q); // unit gain at the centre
    float operator()(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

Signal WhiteNoise(int n, Rng& rng);
// Runs `f` over three copies of a loop and keeps the third, so the filtered loop joins
// without a step.
Signal FilterLoop(const Signal& loop, const std::function<float(float)>& f);
// Runs `f` over a one-shot sound from the start.
Signal Filter(const Signal& s, const std::function<float(float)>& f);
// Two sections in a row: a fourth-order slope.
std::function<float(float)> Chain(std::vector<Biquad> sections);

// Slow wander for a loop of n samples: cosines on whole multiples of the loop's frequency
// between lo and hi Hz, scaled to peak at +-depth.
Signal Wander(int n, float lo, float hi, float depth, Rng& rng);

float Rms(const Signal& s);
float Peak(const Signal& s);
// Scales to an RMS level in dBFS, then lowers it if the peak would pass peakDb.
void SetLevel(Signal& s, float rmsDb, float peakDb = -1.f);
void SetPeak(Signal& s, float peakDb);
inline float Db(float db) { return std::pow(10.f, db / 20.f); }

std::shared_ptr<engine::AudioClip> ToClip(const std::string& name, const Signal& s);

} // namespace content::sounds::dsp
