// Engine loops from firing pulses through exhaust resonances. Each firing group (a bank, a
// pipe, a rotor face) has its own strength, timing and resonances; their differences are
// what makes a V8 burble and a four hum.
#include "content/sounds/CarSounds.h"
#include "content/sounds/Dsp.h"

#include <array>
#include <cmath>
#include <vector>

namespace content::sounds {
using namespace dsp;

namespace {

struct Resonance {
    float hz, q, gain;
};

// What sets one engine kind apart. The length of `groupOfSlot` is the number of firings in a
// cycle, and its values index `gain` and `delay`, so both need an entry for each group. The table
// in `Shape` fills the fields by position, so their order matters.
struct KindShape {
    std::vector<int> groupOfSlot;  // firing slot -> group
    std::vector<float> gain, delay; // per group; delay in firing periods
    std::vector<Resonance> res;
    float secondGroupScale = 1;     // group B's resonances move by this
    float tauOn = 0.08f, sigmaA = 0.04f;
    bool rotary = false;
};

const KindShape& Shape(EngineKind k) {
    static const std::vector<Resonance> i4 = {{170, 2, 1}, {520, 3, 0.8f}, {1300, 4, 0.5f}};
    // Takes new frequencies but borrows sharpness and gain from the four-cylinder list by
    // position; further entries would reuse its last one.
    auto like = [](std::initializer_list<float> f) {
        std::vector<Resonance> r;
        size_t i = 0;
        for (float hz : f) {
            Resonance base = i4[std::min(i, i4.size() - 1)];
            r.push_back({hz, base.q, base.gain});
            ++i;
        }
        return r;
    };
    // Indexed by the enum value, so the rows must stay in the order of `EngineKind`.
    static const std::array<KindShape, 8> shapes = {{
        {{0, 1, 2, 3}, {1, .96f, 1.03f, .98f}, {0, .01f, 0, .015f}, i4, 1, .08f, .04f, false},
        {{0, 0, 1, 1}, {1, .97f}, {0, .03f}, like({150, 450, 1200}), 1, .09f, .04f, false},
        {{0, 0, 1, 1}, {1, .90f}, {0, .12f}, like({150, 450, 1200}), .9f, .09f, .05f, false},
        {{0, 1, 0, 1, 0, 1}, {1, .95f}, {0, .04f}, like({200, 640, 1600}), 1, .08f, .04f, false},
        {{0, 1, 0, 1, 0, 1}, {1, .90f}, {0, .06f}, like({150, 480, 1250}), .9f, .09f, .04f, false},
        {{0, 1, 1, 0, 1, 0, 0, 1}, {1, .88f}, {0, .09f}, {{110, 2, 1}, {330, 2.5f, .6f}, {900, 4, .25f}}, .88f, .13f,
         .05f, false},
        {{0, 1, 1, 0, 1, 0, 0, 1}, {1, .94f}, {0, .05f}, {{140, 2, 1}, {420, 3, .8f}, {1100, 4, .5f}, {2400, 4, .3f}},
         .9f, .09f, .04f, false},
        {{0, 1, 2, 3, 4, 5}, {1, .93f, .97f, .95f, .90f, .98f}, {0, .02f, 0, .01f, 0, .03f}, like({240, 760, 2100}), 1,
         .05f, .05f, true},
    }};
    return shapes[size_t(k)];
}

// Rises from 0 at u = 0 to exactly 1 at u = 1, then dies away.
float Pulse(float u) { return u > 0 ? u * std::exp(1 - u) : 0.f; }

} // namespace

// A four fires twice per turn: 6000 rpm gives 200 firings a second. The rotary formula gives the
// same rate.
float FiringHz(EngineKind kind, float rpm) {
    if (kind == EngineKind::R2) return rpm / 30.f;
    return rpm / 60.f * float(Shape(kind).groupOfSlot.size()) / 2.f;
}

std::shared_ptr<engine::AudioClip> EngineLoop(EngineKind kind, float wantedRefRpm, bool onLoad, std::uint32_t seed,
                                              float* refRpm) {
    const KindShape& sh = Shape(kind);
    const int n = int(sh.groupOfSlot.size());
    const float seconds = onLoad ? 1.5f : 1.7f; // unequal, so the two loops never lock in phase
    const int N = int(std::lround(seconds * kRate));
    // A piston cycle takes two turns and the rotary one three.
    const float perCycle = sh.rotary ? 180.f : 120.f; // rpm per cycle per second
    // Only whole cycles join at the seam, so the rpm is bent to fit. For 5000 rpm on load, 62.5
    // cycles round to 63 and the true reference is 5040 rpm.
    const int K = std::max(1, int(std::lround(seconds * wantedRefRpm / perCycle)));
    if (refRpm) *refRpm = perCycle * float(kRate) * float(K) / float(N);
    const float Tf = float(N) / float(K * n); // firing period in samples
    const float tau = (onLoad ? sh.tauOn : sh.tauOn * 2) * Tf;
    const float gamma = onLoad ? 0.5f : 0.1f;
    const float sigmaA = onLoad ? sh.sigmaA : sh.sigmaA * 2.5f;
    Rng rng(seed * 31u + unsigned(kind) * 7u + (onLoad ? 1u : 2u));

    const int groups = int(sh.gain.size());
    // Groups are kept apart until each has been through its own resonances.
    std::vector<Signal> x(size_t(groups), Signal(size_t(N), 0.f));
    Signal envelope(size_t(N), 0.f), pops(size_t(N), 0.f);
    // Long enough for the second pulse, which starts half a period late, to fade to almost nothing
    // before it is cut.
    const int span = int(tau * 14 + Tf * 0.5f);
    for (int k = 0; k < K * n; ++k) {
        int g = sh.groupOfSlot[size_t(k % n)];
        float t0 = (float(k) + sh.delay[size_t(g)] + 0.004f * rng.Gauss()) * Tf;
        float a = sh.gain[size_t(g)] * (1 + sigmaA * rng.Gauss());
        for (int i = int(std::floor(t0)); i < int(t0) + span; ++i) {
            float u = (float(i) - t0) / tau, v = (float(i) - t0 - Tf / 2) / tau;
            // Jitter can place the first pulse slightly before sample 0, and % keeps the sign,
            // hence the added N.
            size_t at = size_t(((i % N) + N) % N); // pulses wrap round the loop
            float p = Pulse(u);
            // A weaker, inverted pulse follows half a period later. Off load it shrinks from 0.5
            // to 0.1 of the first.
            x[size_t(g)][at] += a * (p - gamma * Pulse(v));
            envelope[at] += p;
        }
        // off load: a few crackles after the firing
        if (!onLoad && rng.Uniform() < 0.025f) {
            float start = t0 + 0.3f * Tf, amp = 2.5f + 2.5f * rng.Uniform();
            for (int i = 0; i < int(0.012f * kRate); ++i) {
                size_t at = size_t((int(start) + i) % N);
                pops[at] += amp * rng.Symmetric() * std::exp(-float(i) / (0.0025f * kRate));
            }
        }
    }

    Signal y(size_t(N), 0.f);
    for (int g = 0; g < groups; ++g) {
        Signal& xg = x[size_t(g)];
        // The pulses lean to one side, so the mean is removed before the unfiltered part is mixed
        // in.
        double mean = 0;
        for (float v : xg) mean += v;
        mean /= N;
        for (float& v : xg) v -= float(mean);
        // Odd groups are detuned: at a scale of 0.88 a 110 Hz resonance moves to 96.8 Hz.
        float scale = (g % 2 == 1) ? sh.secondGroupScale : 1.f;
        for (size_t i = 0; i < N; ++i) y[i] += 0.35f * xg[i];
        for (const Resonance& r : sh.res) {
            Signal f = FilterLoop(xg, Chain({Biquad::BandPass(r.hz * scale, r.q)}));
            for (size_t i = 0; i < size_t(N); ++i) y[i] += r.gain * f[i];
        }
    }
    // Measured before any noise is added, so the roar is set against the pulses alone.
    const float harmonicRms = Rms(y);
    if (onLoad) {
        // intake roar, breathing with the firings
        float envPeak = Peak(envelope);
        Signal roar = FilterLoop(WhiteNoise(N, rng), Chain({Biquad::BandPass(1800, 1.2f), Biquad::BandPass(1800, 1.2f)}));
        for (size_t i = 0; i < size_t(N); ++i) roar[i] *= 0.3f + (envPeak > 0 ? envelope[i] / envPeak : 0.f);
        float g = harmonicRms * Db(-13) / std::max(Rms(roar), 1e-9f);
        for (size_t i = 0; i < size_t(N); ++i) y[i] += g * roar[i];
    } else {
        // Thins out the firing note itself: at 168 firings a second the corner lies near 202 Hz.
        // The crackles are added afterwards and escape this filter.
        y = FilterLoop(y, Chain({Biquad::HighPass(1.2f * float(kRate) / Tf)}));
        Signal p = FilterLoop(pops, Chain({Biquad::HighPass(600)}));
        float g = 0.35f * Rms(y);
        for (size_t i = 0; i < size_t(N); ++i) y[i] += g * p[i];
    }
    // valvetrain tick
    Signal valve = FilterLoop(WhiteNoise(N, rng), Chain({Biquad::LowPass(6000)}));
    float vg = Rms(y) * Db(-34) / std::max(Rms(valve), 1e-9f);
    for (size_t i = 0; i < size_t(N); ++i) y[i] += vg * valve[i];
    // These two q values together make a fourth-order Butterworth low-pass, flat up to its corner.
    // The level is set after it, since filtering changes the level.
    y = FilterLoop(y, Chain({Biquad::LowPass(5500, 0.5412f), Biquad::LowPass(5500, 1.3066f), Biquad::HighPass(25)}));
    SetLevel(y, onLoad ? -16.f : -20.f, -1.f);
    return ToClip(std::string("engine ") + (onLoad ? "on" : "off") + " load", y);
}

} // namespace content::sounds
