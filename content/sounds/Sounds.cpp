/*
 * Synthesises the scenes' short music loops and the interface sounds as float samples and wraps
 * them in mono clips at 22050 Hz. For music, TuneFor turns a mood and variant into a Tune, Render
 * plays it out, and MusicLoop keeps the clip in a map under that pair. The one-shots are built on
 * first request and held in function statics, so callers share one clip for the whole run.
 * RegisterRaceSounds offers the two start sounds by resource path.
 */
#include "content/sounds/Sounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using engine::AudioClip;

namespace content::sounds {
namespace {

constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

float Note(int semitonesFromA4) { return 440.f * std::pow(2.f, float(semitonesFromA4) / 12.f); }

// Small deterministic noise for the hats.
struct Noise {
    // The xorshift state must not be 0, or it would stay 0 for good. Each Render starts from this
    // same value, so a tune's hats repeat exactly.
    std::uint32_t s = 0x9E3779B9u;
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s) / 2147483648.f - 1.f;
    }
};

struct Tune {
    float bpm;
    int root;                 // semitones from A4
    std::vector<int> chords;  // chord roots per bar, semitones from `root`
    bool minor;
    float hats;               // hat loudness
    float bassDrive;          // bass loudness
};

// The variant shifts the key, by a step that depends on the mood: City variant 2 has root -9 + 6 =
// -3. Hats at 0 also silence the kick, as Render tests the same field.
Tune TuneFor(Mood mood, int variant) {
    switch (mood) {
    case Mood::Loading: return {84, -9 + variant, {0, 5, 3, 7}, true, 0.f, 0.35f};
    case Mood::Garage: return {96, -7 + variant * 2, {0, 8, 3, 10}, true, 0.05f, 0.6f};
    case Mood::Dealer: return {104, -4 + variant, {0, 5, 7, 5}, false, 0.04f, 0.5f};
    case Mood::City: return {124, -9 + variant * 3, {0, 10, 8, 7}, true, 0.08f, 0.8f};
    }
    return {100, 0, {0}, false, 0, 0.5f};
}

// Computes each sample from its time alone, apart from the hat noise. The length is one bar per
// chord: at 84 bpm four bars make 252000 samples, about 11.4 s.
std::vector<float> Render(const Tune& t) {
    const float beat = 60.f / t.bpm;
    const int bars = int(t.chords.size());
    const int total = int(float(kRate) * beat * 4.f * float(bars));
    std::vector<float> out(size_t(total), 0.f);
    Noise noise;
    const int third = t.minor ? 3 : 4;
    for (int i = 0; i < total; ++i) {
        float time = float(i) / float(kRate);
        int bar = int(time / (beat * 4.f)) % bars;
        float inBeat = std::fmod(time, beat) / beat;
        float inEighth = std::fmod(time, beat * 0.5f) / (beat * 0.5f);
        int chordRoot = t.root + t.chords[size_t(bar)];
        // Pad: a soft triad with a slow swell, slightly detuned for width.
        float pad = 0;
        for (int interval : {0, third, 7, 12}) {
            float f = Note(chordRoot + interval);
            pad += std::sin(kTau * f * time) + 0.5f * std::sin(kTau * f * 1.003f * time);
        }
        float barPos = std::fmod(time, beat * 4.f) / (beat * 4.f);
        // The swell gain starts a bar at 0.94, peaks at 1 about 18 % in and sinks to 0.26 by the
        // end.
        pad *= 0.035f * (0.6f + 0.4f * std::sin(kTau * barPos * 0.5f + 1.f));
        // Bass: root on each beat, plucked.
        float fb = Note(chordRoot - 24);
        // By the end of the beat the pluck is down to e^-4, about 2 %, so the next one starts
        // almost from silence.
        float bass = (std::sin(kTau * fb * time) + 0.3f * std::sin(kTau * 2.f * fb * time)) *
                     std::exp(-inBeat * 4.f) * 0.22f * t.bassDrive;
        // Arpeggio on eighths.
        int step = int(time / (beat * 0.5f)) % 4;
        // In a minor tune this is 0, 7, 12, 15, run through twice a bar.
        int arp[4] = {0, 7, 12, third + 12};
        float fa = Note(chordRoot + arp[step]);
        float lead = std::sin(kTau * fa * time) * std::exp(-inEighth * 6.f) * 0.07f;
        // Kick on beats 1 and 3 for the livelier moods, hats on the off-beats.
        int beatIndex = int(time / beat) % 4;
        float kick = 0;
        if (t.hats > 0 && (beatIndex == 0 || beatIndex == 2)) {
            // Back to seconds, so the kick's drop from 130 Hz and its decay do not depend on
            // tempo.
            float k = inBeat * beat;
            kick = std::sin(kTau * (50.f + 80.f * std::exp(-k * 30.f)) * k) * std::exp(-k * 12.f) * 0.35f;
        }
        // The hat starts halfway through each eighth. The noise advances only while a hat sounds.
        float hat = (inEighth > 0.5f) ? noise.Next() * std::exp(-(inEighth - 0.5f) * 40.f) * t.hats : 0.f;
        out[size_t(i)] = pad + bass + lead + kick + hat;
    }
    // Fade the seam so the loop joins without a click.
    const int fade = kRate / 50;
    // Over 441 samples, 20 ms, both ends ramp to exactly 0, so the last sample meets the first at
    // the same level. The i < total test guards very short buffers.
    for (int i = 0; i < fade && i < total; ++i) {
        float g = float(i) / float(fade);
        out[size_t(i)] *= g;
        out[size_t(total - 1 - i)] *= g;
    }
    return out;
}

std::shared_ptr<AudioClip> FromSamples(const std::string& name, const std::vector<float>& s) {
    auto clip = AudioClip::Create(name, int(s.size()), 1, kRate);
    clip->SetData(std::span<const float>(s));
    return clip;
}

} // namespace

std::shared_ptr<AudioClip> MusicLoop(Mood mood, int variant) {
    static std::map<std::pair<int, int>, std::shared_ptr<AudioClip>> cache;
    auto key = std::make_pair(int(mood), variant);
    // A hit returns the shared clip without rendering again.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto clip = FromSamples("music " + std::to_string(int(mood)) + "." + std::to_string(variant), Render(TuneFor(mood, variant)));
    cache[key] = clip;
    return clip;
}

std::shared_ptr<AudioClip> Click() {
    static std::shared_ptr<AudioClip> c = [] {
        // 882 samples, 40 ms; by then the decay has reached e^-7.2, so the end does not click.
        std::vector<float> s(size_t(kRate / 25));
        for (size_t i = 0; i < s.size(); ++i) {
            float t = float(i) / float(kRate);
            s[i] = std::sin(kTau * 1800.f * t) * std::exp(-t * 180.f) * 0.5f;
        }
        return FromSamples("click", s);
    }();
    return c;
}

std::shared_ptr<AudioClip> MessageChime() {
    static std::shared_ptr<AudioClip> c = [] {
        std::vector<float> s(size_t(kRate * 6 / 10));
        for (size_t i = 0; i < s.size(); ++i) {
            float t = float(i) / float(kRate);
            float a = std::sin(kTau * Note(3) * t) * std::exp(-t * 6.f);
            // The second note is a fifth above the first and enters 0.12 s later. Its phase counts
            // from its own start, so it begins at zero.
            float b = t > 0.12f ? std::sin(kTau * Note(10) * (t - 0.12f)) * std::exp(-(t - 0.12f) * 5.f) : 0.f;
            s[i] = (a + b) * 0.3f;
        }
        return FromSamples("message", s);
    }();
    return c;
}

namespace {
// A square-ish tone with a fast attack and a soft end, like a timing box's buzzer.
std::vector<float> Buzzer(float hertz, float seconds, float gain) {
    std::vector<float> s(size_t(float(kRate) * seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(kRate);
        float tone = std::sin(kTau * hertz * t) + 0.3f * std::sin(kTau * 3.f * hertz * t) +
                     0.12f * std::sin(kTau * 5.f * hertz * t);
        float envelope = std::min(1.f, t / 0.004f) * std::min(1.f, (seconds - t) / 0.03f);
        s[i] = tone * envelope * gain;
    }
    return s;
}
} // namespace

std::shared_ptr<AudioClip> StartBeep() {
    static std::shared_ptr<AudioClip> c = FromSamples("start_1", Buzzer(Note(3), 0.22f, 0.3f));
    return c;
}

std::shared_ptr<AudioClip> StartGo() {
    static std::shared_ptr<AudioClip> c = FromSamples("start_2", Buzzer(Note(15), 0.7f, 0.32f));
    return c;
}

void RegisterRaceSounds() {
    // The loader receives the full path, prefix included, and answers null for names it does not
    // know.
    engine::Resources::Register("Sounds/", [](const std::string& path) -> std::shared_ptr<engine::Resource> {
        if (path == "Sounds/start_1") return StartBeep();
        if (path == "Sounds/start_2") return StartGo();
        return nullptr;
    });
}

} // namespace content::sounds
