/*
 * Makes noise and slow random modulation, filters signals, sets their level and turns them into
 * audio clips. Signals are plain sample vectors at one fixed rate. A loop is usually built from
 * noise or partials, run through a chain of filter sections that keep their own history, scaled,
 * and converted last. The loop helpers work on whole cycles or repeated passes so that the end
 * meets the start.
 */
#include "content/sounds/Dsp.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>

namespace content::sounds::dsp {

namespace {
// Divides by a0 so that the filter can run without it; a0 is 1 + alpha, which is above zero for
// the capped frequencies and a positive q.
Biquad Normalised(float b0, float b1, float b2, float a0, float a1, float a2) {
    Biquad q;
    q.b0 = b0 / a0, q.b1 = b1 / a0, q.b2 = b2 / a0, q.a1 = a1 / a0, q.a2 = a2 / a0;
    return q;
}
} // namespace

// The cap at 0.49 of the sample rate (about 10.8 kHz) keeps w below pi, so alpha stays positive
// and the filter stable.
Biquad Biquad::LowPass(float hz, float q) {
    float w = kTau * std::min(hz, 0.49f * kRate) / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::HighPass(float hz, float q) {
    float w = kTau * std::min(hz, 0.49f * kRate) / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::BandPass(float hz, float q) {
    float w = kTau * std::min(hz, 0.49f * kRate) / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return Normalised(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Signal WhiteNoise(int n, Rng& rng) {
    Signal s(size_t(std::max(n, 0)));
    for (float& x : s) x = rng.Symmetric();
    return s;
}

// The history in `f` must carry on from one pass to the next: the first two passes let its
// start-up settle.
Signal FilterLoop(const Signal& loop, const std::function<float(float)>& f) {
    Signal out(loop.size());
    for (int copy = 0; copy < 3; ++copy)
        for (size_t i = 0; i < loop.size(); ++i) {
            float y = f(loop[i]);
            if (copy == 2) out[i] = y;
        }
    return out;
}

Signal Filter(const Signal& s, const std::function<float(float)>& f) {
    Signal out(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i] = f(s[i]);
    return out;
}

// Copies of the returned function share one filter history. Make a new chain for each signal, or
// the last one's tail leaks in.
std::function<float(float)> Chain(std::vector<Biquad> sections) {
    auto shared = std::make_shared<std::vector<Biquad>>(std::move(sections));
    return [shared](float x) {
        for (Biquad& b : *shared) x = b(x);
        return x;
    };
}

Signal Wander(int n, float lo, float hi, float depth, Rng& rng) {
    Signal w(size_t(n), 0.f);
    const float base = float(kRate) / float(n);
    // For 2 s the base is 0.5 Hz, so 3 to 6 Hz uses multiples 6 to 12. At least one multiple is
    // used even if none lies in the range, and multiple 0 is left out, so the mean stays zero.
    int k0 = std::max(1, int(std::ceil(lo / base))), k1 = std::max(k0, int(std::floor(hi / base)));
    for (int k = k0; k <= k1; ++k) {
        float phase = kTau * rng.Uniform(), amp = 0.5f + 0.5f * rng.Uniform();
        for (int i = 0; i < n; ++i) w[size_t(i)] += amp * std::cos(kTau * float(k) * float(i) / float(n) + phase);
    }
    float p = Peak(w);
    if (p > 0)
        for (float& x : w) x *= depth / p;
    return w;
}

float Rms(const Signal& s) {
    double sum = 0;
    for (float x : s) sum += double(x) * x;
    return s.empty() ? 0.f : float(std::sqrt(sum / double(s.size())));
}

float Peak(const Signal& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::abs(x));
    return p;
}

// Silence is left as it is. With an RMS of 0.1 and a peak of 0.5, a target of -9 dB asks for a
// gain of 3.55; a -0.5 dB limit cuts it to 1.89.
void SetLevel(Signal& s, float rmsDb, float peakDb) {
    float r = Rms(s);
    if (r <= 0) return;
    float g = Db(rmsDb) / r;
    float p = Peak(s) * g;
    if (p > Db(peakDb)) g *= Db(peakDb) / p;
    for (float& x : s) x *= g;
}

void SetPeak(Signal& s, float peakDb) {
    float p = Peak(s);
    if (p <= 0) return;
    for (float& x : s) x *= Db(peakDb) / p;
}

std::shared_ptr<engine::AudioClip> ToClip(const std::string& name, const Signal& s) {
    auto clip = engine::AudioClip::Create(name, int(s.size()), 1, kRate);
    clip->SetData(std::span<const float>(s));
    return clip;
}

} // namespace content::sounds::dsp
