// The car clips other than the engine, and which clips and tuning each car model gets.
#include "content/sounds/CarSounds.h"
#include "content/sounds/Dsp.h"

#include "engine/audio/AudioClip.h"
#include "game/car/CarSoundAndGauge.h"
#include "game/car/SoundController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace content::sounds {
using namespace dsp;

namespace {

// Rounds to the nearest sample, so 0.001 s gives 22 samples (22.05 before rounding).
int Samples(float seconds) { return int(std::lround(seconds * kRate)); }

// Sine partials on a phase that follows a loop-periodic frequency wobble.
void AddPartials(Signal& s, const std::vector<std::pair<float, float>>& hzGain, const Signal& fm) {
    // The phase counts cycles and is kept in double, so it doesn't drift over a long clip. A
    // wobble from `Wander` averages to zero over the loop, so a partial joins at the seam when hz
    // times seconds is whole: 2600 Hz over 2 s is 5200 cycles. Keep that product whole when
    // changing a pitch or a length. An empty `fm` means a steady tone, otherwise it must be at
    // least as long as `s`.
    for (auto [hz, g] : hzGain) {
        double phase = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            phase += double(hz) * (1 + (fm.empty() ? 0.f : fm[i])) / kRate;
            s[i] += g * float(std::sin(kTau * phase));
        }
    }
}

// Multiplies by 1 + wander (a loop-periodic tremolo).
void Tremolo(Signal& s, const Signal& w) {
    for (size_t i = 0; i < s.size(); ++i) s[i] *= 1 + w[i];
}

// The gain is relative to the RMS level of what is already in `into`, so Db(-10) puts the added
// layer at about 0.32 of it whatever its own level was. If `into` is silent, the gain is applied
// directly. The floor of 1e-9 avoids dividing by zero for a silent layer. Later layers are
// measured against the sum so far, so the order of calls matters.
void Mix(Signal& into, const Signal& add, float gainToInto) {
    float g = Rms(into) > 0 ? Rms(into) * gainToInto / std::max(Rms(add), 1e-9f) : gainToInto;
    for (size_t i = 0; i < into.size() && i < add.size(); ++i) into[i] += g * add[i];
}

// Whistle partials with a slight shared wobble, plus a narrow band of noise centred on the lowest
// partial. The supercharger version sits lower and has one more partial.
Signal Turbo(bool supercharger, Rng& rng) {
    int n = Samples(2);
    Signal s(size_t(n), 0.f);
    Signal fm = Wander(n, 3, 6, 0.005f, rng);
    if (supercharger) AddPartials(s, {{1800, 1}, {3600, Db(-6)}, {5400, Db(-12)}}, fm);
    else AddPartials(s, {{2600, 1}, {5200, Db(-12)}}, fm);
    Mix(s, FilterLoop(WhiteNoise(n, rng), Chain({Biquad::BandPass(supercharger ? 1800.f : 2600.f, 8)})), Db(-10));
    SetLevel(s, -18);
    return s;
}

Signal BlowOff(bool twin, Rng& rng) {
    int n = Samples(0.6f);
    Signal s(static_cast<size_t>(n));
    Biquad bp;
    for (int i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        // The centre falls geometrically from 4500 to 1200 Hz in 0.4 s and then stays there.
        // Halfway, at 0.2 s, it is about 2324 Hz.
        float f = 4500.f * std::pow(1200.f / 4500.f, std::min(t / 0.4f, 1.f));
        // New coefficients every 32 samples (about 1.5 ms) save the trigonometry on the rest. The
        // old filter's history is carried over, because starting from zero would click at each
        // change. The first pass, at i = 0, replaces the default pass-through filter before any
        // sample goes through it.
        if (i % 32 == 0) {
            Biquad next = Biquad::BandPass(f, 1.5f);
            next.x1 = bp.x1, next.x2 = bp.x2, next.y1 = bp.y1, next.y2 = bp.y2;
            bp = next;
        }
        // Rises in 8 ms, so the clip doesn't start with a click, and then decays to about 2% by
        // the end.
        float env = std::min(t / 0.008f, 1.f) * std::exp(-t / 0.15f);
        // Flutters 18 times a second, with a factor between 0.4 and 1.
        if (twin) env *= 1 - 0.3f * (1 + std::sin(kTau * 18 * t));
        s[size_t(i)] = bp(rng.Symmetric()) * env;
    }
    SetPeak(s, -3);
    return s;
}

// Makes ten compression strokes. Four cylinders give 4 / 2 * 250 / 60 = 8.33 strokes a second and
// a clip of 1.2 s; eight give twice the rate and half the length. The whole number of strokes
// makes the end of the clip meet the start of a stroke.
Signal Starter(int cylinders) {
    const float compressionHz = float(cylinders) / 2.f * 250.f / 60.f;
    int n = Samples(10.f / compressionHz);
    Signal s(static_cast<size_t>(n));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float c = std::fmod(t * compressionHz, 1.f); // place in the compression stroke
        float bump = std::exp(-c * 6.f);
        // The motor slows under load: 330 Hz drops by 8% to about 304 Hz at the start of a stroke
        // and recovers as `bump` fades.
        phase += 330.0 * (1 - 0.08f * bump) / kRate;
        float saw = float(2 * (phase - std::floor(phase)) - 1);
        // c / compressionHz is the time in seconds since the stroke began, so the 80 Hz thump
        // restarts from zero phase with every stroke.
        float thump = std::sin(kTau * 80.f * c / compressionHz) * bump;
        s[size_t(i)] = saw * (0.5f + 0.5f * (1 - bump)) + 0.8f * thump;
    }
    s = FilterLoop(s, Chain({Biquad::LowPass(2000)}));
    SetLevel(s, -14);
    return s;
}

// Steady partials without a wobble. Their whole-number frequencies fit the one-second loop, and
// only the loudness wanders, by up to 15%.
Signal Whine(Rng& rng) {
    int n = Samples(1);
    Signal s(size_t(n), 0.f);
    AddPartials(s, {{1100, 1}, {2200, Db(-9)}, {3300, Db(-18)}}, {});
    Tremolo(s, Wander(n, 2, 5, 0.15f, rng));
    SetLevel(s, -26);
    return s;
}

Signal Brake(Rng& rng) {
    int n = Samples(2);
    Signal s = FilterLoop(WhiteNoise(n, rng), Chain({Biquad::HighPass(400), Biquad::LowPass(2500)}));
    // The tremolo comes before the ring is mixed in, so only the noise pulses and the 3100 Hz ring
    // stays even at a tenth of its level.
    Tremolo(s, Wander(n, 3, 7, 0.3f, rng));
    Signal ring(size_t(n), 0.f);
    AddPartials(ring, {{3100, 1}}, {});
    Mix(s, ring, Db(-20));
    SetLevel(s, -12);
    return s;
}

Signal Abs(Rng& rng) {
    int n = Samples(0.07f);
    Signal s(static_cast<size_t>(n));
    auto hp = Biquad::HighPass(1000);
    for (int i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float thud = (std::sin(kTau * 60 * t) + std::sin(kTau * 180 * t)) * std::exp(-t / 0.012f);
        // Noise is fed in for the first 3 ms only. After that the filter gets zeros, so its tail
        // rings out instead of being cut off.
        float click = t < 0.003f ? hp(rng.Symmetric()) : hp(0.f);
        s[size_t(i)] = thud + 0.6f * click;
    }
    SetPeak(s, -6);
    return s;
}

// A one-shot in two parts: a 4 ms noise click at the start, then a clunk of two low tones with a
// faint 1700 Hz ring from 25 ms on. `u` is the time since the clunk began, so these sines start at
// zero and make no step.
Signal Shift(Rng& rng) {
    int n = Samples(0.25f);
    Signal s(static_cast<size_t>(n));
    auto bp = Chain({Biquad::HighPass(2000), Biquad::LowPass(5000)});
    for (int i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float click = bp(t < 0.004f ? rng.Symmetric() : 0.f);
        float u = t - 0.025f;
        float clunk = u > 0 ? std::sin(kTau * 110 * u) * std::exp(-u / 0.04f) + std::sin(kTau * 260 * u) * std::exp(-u / 0.02f)
                            : 0.f;
        float ring = u > 0 ? Db(-15) * std::sin(kTau * 1700 * u) * std::exp(-u / 0.05f) : 0.f;
        s[size_t(i)] = 2.f * click + clunk + ring;
    }
    SetPeak(s, -10);
    return s;
}

Signal Wind(Rng& rng) {
    int n = Samples(4);
    Signal s = FilterLoop(WhiteNoise(n, rng), Chain({Biquad::LowPass(600)}));
    Mix(s, FilterLoop(WhiteNoise(n, rng), Chain({Biquad::BandPass(1200, 0.7f)})), Db(-6));
    // A 4 s loop has a base frequency of 0.25 Hz, so this range uses its first three multiples. A
    // shorter clip couldn't hold the slowest gust.
    Tremolo(s, Wander(n, 0.25f, 0.75f, 0.3f, rng));
    SetLevel(s, -14);
    return s;
}

Signal Skid(Rng& rng) {
    int n = Samples(2);
    Signal s(size_t(n), 0.f);
    // The three partials share one wobble of up to 2.5%, so they slide together and keep their
    // ratios; 880 Hz moves by at most 22 Hz.
    AddPartials(s, {{880, 1}, {1698, 0.45f}, {2385, 0.2f}}, Wander(n, 3, 9, 0.025f, rng));
    Signal am = Wander(n, 2, 6, 0.2f, rng);
    for (float& a : am) a -= 0.2f; // 0.6 .. 1
    Tremolo(s, am);
    Mix(s, FilterLoop(WhiteNoise(n, rng), Chain({Biquad::BandPass(2500, 0.8f)})), Db(-14));
    // The peak limit is raised to -0.5 dB for this clip. If the peak would still pass it, the
    // level ends below -9 dB.
    SetLevel(s, -9, -0.5f);
    return s;
}

Signal Grass(Rng& rng) {
    int n = Samples(3);
    Signal s = FilterLoop(WhiteNoise(n, rng), Chain({Biquad::HighPass(250), Biquad::LowPass(2500)}));
    Tremolo(s, Wander(n, 4, 12, 0.5f, rng));
    // Two equal low-pass sections make a steeper slope, which keeps this layer a deep rumble. It
    // is added after the tremolo and so stays steady.
    Mix(s, FilterLoop(WhiteNoise(n, rng), Chain({Biquad::LowPass(120), Biquad::LowPass(120)})), Db(-10));
    SetLevel(s, -20);
    return s;
}

Signal Sand(Rng& rng) {
    int n = Samples(3);
    Signal s = FilterLoop(WhiteNoise(n, rng), Chain({Biquad::HighPass(1500)}));
    Signal clicks(size_t(n), 0.f);
    for (int c = 0; c < 1200; ++c) { // 400 a second
        int at = int(rng.Uniform() * float(n));
        // Clicks of 22 samples are added on top of each other, and the modulo wraps one that
        // starts near the end round to the beginning, so the seam doesn't cut it.
        for (int i = 0; i < Samples(0.001f); ++i) clicks[size_t((at + i) % n)] += rng.Symmetric();
    }
    Mix(s, FilterLoop(clicks, Chain({Biquad::BandPass(3000, 1)})), Db(-3));
    Mix(s, FilterLoop(WhiteNoise(n, rng), Chain({Biquad::LowPass(200), Biquad::LowPass(200)})), Db(-12));
    SetLevel(s, -20);
    return s;
}

Signal Offroad(Rng& rng) {
    int n = Samples(3);
    Signal s(size_t(n), 0.f);
    for (int c = 0; c < 360; ++c) { // 120 stones a second
        int at = int(rng.Uniform() * float(n));
        // Each stone gets a pitch from 1500 to 4500 Hz and a gain from 1 down to 0.1, spread
        // evenly in decibels.
        float hz = 1500 + 3000 * rng.Uniform(), g = Db(-20 * rng.Uniform());
        for (int i = 0; i < Samples(0.02f); ++i) {
            float t = float(i) / kRate;
            s[size_t((at + i) % n)] += g * std::sin(kTau * hz * t) * std::exp(-t / 0.004f);
        }
    }
    Mix(s, FilterLoop(WhiteNoise(n, rng), Chain({Biquad::BandPass(150, 1)})), Db(-6));
    SetLevel(s, -20);
    return s;
}

// Both versions are one-shots made of low tones and filtered noise with their own decays. The hard
// one is longer and adds ringing partials and random ticks; the soft one adds a short 400 Hz
// knock.
Signal Crash(bool hard, Rng& rng) {
    int n = Samples(hard ? 1.2f : 0.5f);
    Signal s(size_t(n), 0.f);
    auto lp = Chain({Biquad::LowPass(hard ? 6000.f : 3000.f)});
    std::vector<std::pair<float, float>> partials; // hz, tau
    // Six partials spread geometrically from 520 to 4100 Hz, a factor of about 1.51 apart, each
    // shifted by up to 5% and given a decay time of 0.2 to 0.5 s. The uneven spacing keeps them
    // from forming a clear note.
    if (hard)
        for (int k = 0; k < 6; ++k) partials.push_back({520.f * std::pow(4100.f / 520.f, float(k) / 5.f) * (0.95f + 0.1f * rng.Uniform()), 0.2f + 0.3f * rng.Uniform()});
    for (int i = 0; i < n; ++i) {
        float t = float(i) / kRate, v;
        if (hard) {
            v = (std::sin(kTau * 55 * t) + std::sin(kTau * 95 * t)) * std::exp(-t / 0.15f) + lp(rng.Symmetric()) * std::exp(-t / 0.06f);
            for (size_t k = 0; k < partials.size(); ++k)
                v += Db(-12 - 2.4f * float(k)) * std::sin(kTau * partials[k].first * t) * std::exp(-t / partials[k].second);
            // The chance is taken per sample, so the 26460 samples get about 53 ticks. A tick
            // changes one sample only, so it is heard as a crackle and not as a tone.
            if (rng.Uniform() < 0.002f) v += 0.3f * std::sin(kTau * (5000 + 3000 * rng.Uniform()) * t);
        } else {
            v = std::sin(kTau * 80 * t) * std::exp(-t / 0.06f) + lp(rng.Symmetric()) * std::exp(-t / 0.03f) +
                0.5f * std::sin(kTau * 400 * t) * std::exp(-t / 0.025f);
        }
        s[size_t(i)] = v;
    }
    SetPeak(s, hard ? -1.f : -3.f);
    return s;
}

Signal Scrape(Rng& rng) {
    int n = Samples(2);
    Signal s = FilterLoop(WhiteNoise(n, rng), Chain({Biquad::HighPass(1000), Biquad::LowPass(6000)}));
    // A depth of 0.7 swings the noise between 0.3 and 1.7 of its level. The screech and the rumble
    // are mixed in later and don't follow this swing.
    Tremolo(s, Wander(n, 8, 25, 0.7f, rng));
    Signal screech(size_t(n), 0.f);
    AddPartials(screech, {{1900, 1}, {3200, 0.8f}}, Wander(n, 3, 8, 0.05f, rng));
    Mix(s, screech, Db(-10));
    Mix(s, FilterLoop(WhiteNoise(n, rng), Chain({Biquad::LowPass(300), Biquad::LowPass(300)})), Db(-12));
    SetLevel(s, -12);
    return s;
}

// The clips that don't depend on the car model. They are built once and handed to every controller
// that `FillCarSounds` sets up.
struct SharedClips {
    SoundController::Clip turbo, supercharger, blowOff, blowOffTwin, whine, brake, abs, shift, wind, skid, grass, sand,
        offroad, crashHigh, crashLow, scrape;
    std::map<int, SoundController::Clip> starters; // by cylinders
};

// Synthesises the whole set on the first call, and later calls return the same object.
const SharedClips& Shared() {
    static const SharedClips c = [] {
        SharedClips c;
        // One generator runs through all the clips below in turn. Adding, removing or reordering a
        // call that draws from it changes the noise of every clip after it; `Starter` draws
        // nothing.
        Rng rng(2026);
        c.turbo = ToClip("turbo", Turbo(false, rng));
        c.supercharger = ToClip("supercharger", Turbo(true, rng));
        c.blowOff = ToClip("blow-off", BlowOff(false, rng));
        c.blowOffTwin = ToClip("blow-off twin", BlowOff(true, rng));
        c.whine = ToClip("transmission", Whine(rng));
        c.brake = ToClip("brake", Brake(rng));
        c.abs = ToClip("abs", Abs(rng));
        c.shift = ToClip("shift", Shift(rng));
        c.wind = ToClip("wind", Wind(rng));
        c.skid = ToClip("skid", Skid(rng));
        c.grass = ToClip("grass", Grass(rng));
        c.sand = ToClip("sand", Sand(rng));
        c.offroad = ToClip("off-road", Offroad(rng));
        c.crashHigh = ToClip("crash high", Crash(true, rng));
        c.crashLow = ToClip("crash low", Crash(false, rng));
        c.scrape = ToClip("scrape", Scrape(rng));
        // These keys must cover every value `Cylinders` returns, because `FillCarSounds` looks
        // them up with at(), which throws on a missing key.
        for (int cyl : {4, 6, 8}) c.starters[cyl] = ToClip("start", Starter(cyl));
        return c;
    }();
    return c;
}

// Used only to pick the starter clip. The flat fours and the rotary fall through to 4 along with
// the plain four.
int Cylinders(EngineKind k) {
    switch (k) {
    case EngineKind::I6:
    case EngineKind::V6: return 6;
    case EngineKind::V8X:
    case EngineKind::V8R: return 8;
    default: return 4;
    }
}

// An FNV-1a hash: the same id gives the same seed on every run and platform, so a car keeps its
// sound. The cast to an unsigned byte keeps the result independent of whether char is signed, and
// the multiplication wraps by design.
std::uint32_t Seed(std::string_view id) {
    std::uint32_t h = 2166136261u;
    for (char c : id) h = (h ^ std::uint8_t(c)) * 16777619u;
    return h;
}

} // namespace

EngineVoice EngineVoiceFor(std::string_view id) {
    using K = EngineKind;
    struct Row {
        const char* id;
        K kind;
        float limit;
        bool twin, sc;
    };
    static const Row rows[] = {
        {"celica", K::I4, 8200, false, false},     {"cooper_s", K::I4, 6750, false, true},
        {"eclipse", K::I4, 7000, false, false},    {"civic", K::I4, 8400, false, false},
        {"mx_5", K::I4, 7000, false, false},       {"240sx", K::I4, 6800, false, false},
        {"focus_1", K::I4, 7200, false, false},    {"s2000", K::I4, 9000, false, false},
        {"silvia", K::I4, 7500, false, false},     {"integra", K::I4, 8400, false, false},
        {"audi_tt", K::I4, 6800, false, false},    {"lancer_6", K::I4, 7500, false, false},
        {"lancer_9", K::I4, 7500, false, false},   {"scion_fr_s", K::F4E, 7400, false, false},
        {"impreza", K::F4U, 7900, false, false},   {"rx_8", K::R2, 9000, false, false},
        {"rx_7", K::R2, 8000, true, false},        {"skyline_32", K::I6, 8000, true, false},
        {"supra", K::I6, 6800, true, false},       {"skyline_34", K::I6, 8000, true, false},
        {"golf_32", K::V6, 6800, false, false},    {"350z", K::V6, 6600, false, false},
        {"mustang_gt", K::V8X, 6250, false, false}, {"cobra_r", K::V8X, 7000, false, false},
        {"bmw_m3_gtr", K::V8R, 8000, false, false},
    };
    // The comparison is exact, including case. The returned fields follow the order of
    // `EngineVoice`; its last two are both bool, so swapping them would still compile.
    for (const Row& r : rows)
        if (id == r.id) return {r.kind, r.limit, r.twin, r.sc};
    return {};
}

// A positive limit replaces the table's, while zero or less keeps it. The loops for a model and
// limit are made on first use and kept for the rest of the run, so the first call for a car is the
// slow one.
void FillCarSounds(SoundController& sound, std::string_view carId, float limitRpm) {
    EngineVoice voice = EngineVoiceFor(carId);
    if (limitRpm > 0) voice.limitRpm = limitRpm;
    struct Engine {
        SoundController::Clip on, off;
    };
    static std::map<std::string, Engine> engines;
    // The limit is part of the key because it sets the rpm the loops are made at. It is cut to a
    // whole number, so 7000.2 and 7000.8 share one entry.
    std::string key = std::string(carId) + "@" + std::to_string(int(voice.limitRpm));
    auto it = engines.find(key);
    if (it == engines.end()) {
        // The limit plays at pitch 1.5, so the loops are made at two thirds of it.
        float ref = voice.limitRpm / 1.5f;
        // Both loops get the same seed; `EngineLoop` mixes the load state into it, so their noise
        // still differs. A limit of 8400 gives a reference of 5600 rpm.
        Engine e{EngineLoop(voice.kind, ref, true, Seed(carId)), EngineLoop(voice.kind, ref, false, Seed(carId))};
        it = engines.emplace(key, e).first;
    }
    const SharedClips& c = Shared();
    sound.engineThrottle = it->second.on;
    sound.engineNoThrottle = it->second.off;
    // Pitch 0.2 at rest and 1.5 at the limit: idle sounds low without the rise being squashed.
    sound.enginePitchOffset = 0.2f;
    // 0.2 + 1.3 = 1.5 has to match the divisor used for `ref` above. Changing one alone puts the
    // engine out of tune with its rpm.
    sound.engineThrottlePitchFactor = sound.engineNoThrottlePitchFactor = 1.3f;
    // Every car gets one of the two clips, including models with neither flag set.
    sound.turboAudio = voice.supercharger ? c.supercharger : c.turbo;
    sound.turboEffectAudio = voice.twinTurbo ? c.blowOffTwin : c.blowOff;
    sound.startEngine = c.starters.at(Cylinders(voice.kind));
    sound.transmission = c.whine;
    sound.brakeNoise = c.brake;
    sound.skid = c.skid;
    sound.crashHiSpeed = c.crashHigh;
    sound.crashLowSpeed = c.crashLow;
    sound.scrapeNoise = c.scrape;
    sound.ABSTrigger = c.abs;
    sound.shiftTrigger = c.shift;
    sound.wind = c.wind;
    sound.rollingNoiseGrass = c.grass;
    sound.rollingNoiseSand = c.sand;
    sound.rollingNoiseOffroad = c.offroad;
}

} // namespace content::sounds

namespace content {
void RegisterCarSounds() {
    // Passes a function instead of clips, so registering does no synthesis itself. `maxRpm`
    // becomes the limit, and 0 falls back to the model's table value.
    SetCarSoundAssets([](SoundController& s, const std::string& carName, float maxRpm) {
        sounds::FillCarSounds(s, carName, maxRpm);
    });
}
} // namespace content
