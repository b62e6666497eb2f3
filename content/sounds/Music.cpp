// The composer and the synthesiser of the music pieces. Chords are stacked diatonic thirds of
// the mood's key, the lead plays a two-bar motif that moves with the chords, drums follow the
// mood's 16-step grid; voices are rendered sample by sample into a small reverb and a soft
// clipper, straight into 16-bit samples.
#include "content/sounds/Music.h"

#include "content/sounds/Dsp.h"
#include "game/shell/Game.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace content::sounds {
using namespace dsp;

namespace {

// Each voice has its own branch in Render. Those that use a filter also need a case in Prepare,
// and Tail sets how long they ring. Kick to Shaker ignore Note::hz, which Drums passes as 0.
enum class Voice { Kick, Snare, Clap, Hat, OpenHat, Shaker, Bass, SawBass, EPiano, Pad, Vibes, Pluck, Square };

struct Note {
    double start; // seconds
    float length; // seconds the note is held
    Voice voice;
    float hz, velocity;
};

// degree counts scale steps from the key's root, with 0 as the tonic. sus wins over seventh in
// ChordDegrees.
struct Chord {
    int degree;
    bool seventh = true, sus = false;
};

// Compose picks chords with k % 4, so a and b need at least four entries each.
struct Style {
    float bpmLo, bpmHi;
    bool minor;
    float swing; // share of the beat the off-beat 16th sits at (0.5 straight)
    std::vector<Chord> a, b;
    std::vector<int> kick, snare, hats; // 16-step grids (1-based, as a drummer counts)
    Voice snareVoice, hatVoice, bass, pad, lead;
};

// Returns one static Style per mood. Composer compares its address with StyleOf(Mood::Dealer) to
// switch on the dealer's own parts, so a copied Style would fail that test. Loading has no case
// and gets the city style.
const Style& StyleOf(Mood mood) {
    static const Style garage{84, 92, true, 0.57f,
                              {{0}, {3}, {6}, {2}}, {{5}, {4}, {3}, {4, false, true}},
                              {1, 8, 11}, {5, 13}, {1, 3, 5, 7, 9, 11, 13, 15},
                              Voice::Snare, Voice::Hat, Voice::Bass, Voice::EPiano, Voice::Vibes};
    static const Style dealer{112, 118, false, 0.5f,
                              {{0}, {5}, {1}, {4}}, {{3}, {2}, {5}, {4, true, true}},
                              {1, 5, 9, 13}, {5, 13}, {3, 7, 11, 15},
                              Voice::Clap, Voice::OpenHat, Voice::Bass, Voice::Pad, Voice::Pluck};
    static const Style city{124, 140, true, 0.5f,
                            {{0, false}, {5, false}, {2, false}, {6, false}}, {{3, false}, {5, false}, {6, false}, {0, false}},
                            {1, 5, 9, 11, 13}, {5, 13}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                            Voice::Snare, Voice::Hat, Voice::SawBass, Voice::Pad, Voice::Square};
    switch (mood) {
    case Mood::Garage: return garage;
    case Mood::Dealer: return dealer;
    default: return city;
    }
}

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11}, kMinor = {0, 2, 3, 5, 7, 8, 10};

// Semitones above the key's root of scale degree d (any integer, octaves included).
int DegreeSemitones(int d, bool minor) {
    const auto& s = minor ? kMinor : kMajor;
    // Rounds the octave down for negative degrees too, which keeps the index in 0..6: d = -1 gives
    // octave -1 and index 6, in minor 10 - 12 = -2 semitones.
    int octave = d >= 0 ? d / 7 : -((-d + 6) / 7);
    return s[size_t(d - octave * 7)] + 12 * octave;
}

float Hz(int semitonesFromA4) { return 440.f * std::pow(2.f, float(semitonesFromA4) / 12.f); }

std::vector<int> ChordDegrees(const Chord& c) {
    // The fourth takes the place of the third, and the seventh is added whatever c.seventh says.
    if (c.sus) return {c.degree, c.degree + 3, c.degree + 4, c.degree + 6};
    if (c.seventh) return {c.degree, c.degree + 2, c.degree + 4, c.degree + 6};
    return {c.degree, c.degree + 2, c.degree + 4};
}

enum class Section { Intro, A, A2, B, Breakdown, A3, B2, Outro };

// Turns a mood and an index into a list of notes. One rng serves tempo, key, motif and humanising
// in turn, so adding, dropping or moving a draw changes what is drawn after it. Compose appends to
// notes and may alter motifSteps, so run it once per object.
struct Composer {
    const Style& st;
    Rng rng;
    float bpm;
    int root; // key root, semitones from A4
    double beat;
    std::vector<Note> notes;
    std::vector<int> motifRhythm; // 16 eighth slots of two bars: 1 = a note starts
    std::vector<int> motifSteps;  // scale-degree moves between the motif's notes

    // The seed depends on mood and index alone, so DescribePiece and RenderPiece arrive at the
    // same piece: garage piece 0 is seeded with 1000 + 0 + 17 = 1017.
    Composer(Mood mood, int index)
        : st(StyleOf(mood)), rng(std::uint32_t(1000 * int(mood) + index + 17)) {
        bpm = std::round(st.bpmLo + (st.bpmHi - st.bpmLo) * rng.Uniform());
        // For a draw from 0 up to 1 this lands on -15..-9 semitones from A4.
        root = -12 + int(rng.Uniform() * 7.f) - 3; // somewhere round A3
        beat = 60.0 / bpm;
        static const int patterns[6][16] = {
            {1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0},
            {1, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0}, {1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0},
            {0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1, 0},
        };
        // The factor 5.99 keeps the index at 5 or below even for a draw of exactly 1.
        const int* p = patterns[size_t(rng.Uniform() * 5.99f)];
        motifRhythm.assign(p, p + 16);
        // Rests get a step as well, so the index always matches the slot. Of the steps, about 60 %
        // move one or two degrees, 30 % leap three and 10 % repeat the note.
        for (int i = 0; i < 16; ++i) {
            float r = rng.Uniform();
            int step = r < 0.6f ? (rng.Uniform() < 0.5f ? -1 : 1) * (1 + int(rng.Uniform() * 1.99f))
                       : r < 0.9f ? (rng.Uniform() < 0.5f ? -3 : 3) // a leap of a fourth or less
                                  : 0;
            motifSteps.push_back(step);
        }
    }

    // The floor at 0 keeps a note on the very first beat from being shifted to before the piece
    // starts.
    void Add(double t, float len, Voice v, float hz, float vel) {
        // humanised: +-4 ms and +-10 % velocity
        notes.push_back({std::max(0.0, t + 0.004 * rng.Symmetric()), len, v, hz, vel * (1 + 0.1f * rng.Symmetric())});
    }

    double Step16(int bar, int step) const { // start of a 16th step, swung
        double t = (bar * 4 + step / 4) * beat;
        int in = step % 4;
        // Swing moves the second and fourth 16ths: at 0.57 they sit at 0.285 and 0.785 of the beat
        // instead of 0.25 and 0.75.
        double pos = in == 0 ? 0 : in == 1 ? st.swing * 0.5 : in == 2 ? 0.5 : 0.5 + st.swing * 0.5;
        return t + pos * beat;
    }

    // Writes one bar: nothing in the breakdown, only softer hats in intro and outro, the full grid
    // elsewhere. The grids count from 1 and Step16 from 0, hence k - 1.
    void Drums(int bar, Section s) {
        if (s == Section::Breakdown) return;
        bool intro = s == Section::Intro || s == Section::Outro;
        for (int k : st.kick)
            if (!intro) Add(Step16(bar, k - 1), 0.5f, Voice::Kick, 0, 0.9f);
        for (int k : st.snare)
            if (!intro) Add(Step16(bar, k - 1), 0.3f, st.snareVoice, 0, 0.6f);
        for (int k : st.hats) Add(Step16(bar, k - 1), 0.15f, st.hatVoice, 0, intro ? 0.2f : 0.3f);
        if (&st == &StyleOf(Mood::Dealer) && !intro)
            for (int k = 0; k < 16; ++k) Add(Step16(bar, k), 0.05f, Voice::Shaker, 0, k % 2 ? 0.1f : 0.16f);
        // a fill every fourth bar of the chorus
        if ((s == Section::B || s == Section::B2) && bar % 4 == 3)
            for (int k = 12; k < 16; ++k) Add(Step16(bar, k), 0.2f, st.snareVoice, 0, 0.3f + 0.08f * float(k - 12));
    }

    // Writes one bar of bass and chords, in the breakdown too, where they play without drums. The
    // style's bass and pad voices choose the pattern.
    void Harmony(int bar, const Chord& c, Section s) {
        const double t = bar * 4 * beat;
        std::vector<int> degs = ChordDegrees(c);
        int bassSemi = root - 12 + DegreeSemitones(c.degree, st.minor);
        if (st.bass == Voice::SawBass) {
            for (int e = 0; e < 8; ++e) Add(t + e * beat / 2, float(beat * 0.45), Voice::SawBass, Hz(bassSemi), 0.5f);
        } else if (&st == &StyleOf(Mood::Dealer)) {
            // The bass falls between the dealer's on-beat kicks, with its second and fourth notes
            // an octave up.
            for (int b = 0; b < 4; ++b) Add(t + (b + 0.5) * beat, float(beat * 0.4), Voice::Bass, Hz(bassSemi + (b % 2) * 12), 0.55f);
        } else {
            const int steps[] = {1, 4, 7, 11, 14};
            for (int k : steps) Add(Step16(bar, k - 1), float(beat * 0.7), Voice::Bass, Hz(bassSemi), 0.6f);
        }
        if (st.pad == Voice::EPiano) { // stabs on the upbeats of 2 and 4
            for (int k : {6, 14})
                for (int d : degs) Add(Step16(bar, k), float(beat * 0.8), Voice::EPiano, Hz(root + 12 + DegreeSemitones(d, st.minor)), 0.25f);
        } else {
            for (int d : degs) Add(t, float(beat * 4), Voice::Pad, Hz(root + 12 + DegreeSemitones(d, st.minor)), s == Section::Intro ? 0.12f : 0.16f);
        }
        // The modulo walks up the chord: eight eighths over four chord tones play it twice a bar.
        if (&st == &StyleOf(Mood::Dealer) && s != Section::Intro) // pluck arpeggio
            for (int k = 0; k < 16; k += 2)
                Add(Step16(bar, k), float(beat * 0.4), Voice::Pluck, Hz(root + 24 + DegreeSemitones(degs[size_t(k / 2) % degs.size()], st.minor)), 0.16f);
    }

    // The motif over bars [bar, bar + 2), moved to the chord of its first bar.
    void Motif(int bar, const Chord& c, bool lastOfSection, int octave) {
        int degree = ChordDegrees(c)[0] + 7 * octave;
        // Steps may carry the line at most seven degrees, one octave, from the chord root it
        // started on.
        const int lo = degree - 7, hi = degree + 7;
        for (int slot = 0; slot < 16; ++slot) {
            if (!motifRhythm[size_t(slot)]) continue;
            // Slots 0, 4, 8 and 12 take the first, second, third and again first chord tone, which
            // pulls the line back to the harmony. The % 3 also fits triads. A rest on such a slot
            // skips the reset.
            if (slot % 4 == 0) degree = ChordDegrees(c)[size_t(slot / 4) % 3] + 7 * octave; // chord tones on 1 and 3
            else degree = std::clamp(degree + motifSteps[size_t(slot)], lo, hi);
            if (lastOfSection && slot >= 12) degree = c.degree + 7 * octave; // end on the root
            // A note lasts to the next onset or the end of the second bar, and sounds for 90 % of
            // that: an onset at slot 10 with none after it gives len 6, or 2.7 beats.
            int len = 1;
            while (slot + len < 16 && !motifRhythm[size_t(slot + len)]) ++len;
            Add((bar * 4 + slot / 2.0) * beat, float(len * beat * 0.5 * 0.9), st.lead,
                Hz(root + 12 + DegreeSemitones(degree, st.minor)), 0.3f);
        }
    }

    // Walks the form bar by bar and calls Motif on even k only, since it fills two bars at once.
    // The notes therefore come out unsorted.
    void Compose() {
        // Lengths are multiples of four, so bar % 4 in Drums agrees with k % 4 here, and the fills
        // land at the end of a chord round.
        const std::pair<Section, int> form[] = {{Section::Intro, 4}, {Section::A, 8}, {Section::A2, 8}, {Section::B, 8},
                                                {Section::Breakdown, 4}, {Section::A3, 8}, {Section::B2, 8}, {Section::Outro, 4}};
        int bar = 0;
        for (auto [s, n] : form) {
            const auto& chords = (s == Section::B || s == Section::B2) ? st.b : st.a;
            for (int k = 0; k < n; ++k, ++bar) {
                const Chord& c = chords[size_t(k % 4)];
                Drums(bar, s);
                Harmony(bar, c, s);
                bool leadHere = s != Section::Intro && s != Section::Outro && s != Section::Breakdown;
                if (leadHere && k % 2 == 0) {
                    // The sign flip below stays in motifSteps, so the sections after A2 inherit
                    // it.
                    bool last = k + 2 >= n;
                    // the second verse changes its last two bars
                    if (s == Section::A2 && last) motifSteps[size_t(rng.Uniform() * 15.99f)] *= -1;
                    Motif(bar, c, last, (s == Section::B || s == Section::B2) ? 1 : 0);
                }
                // Odd bars put the long note over the second half of each motif.
                if (s == Section::A3 && k % 2 == 1) // the counter-line: long notes a third above
                    Add(bar * 4 * beat, float(beat * 3.5), st.lead, Hz(root + 24 + DegreeSemitones(c.degree + 2, st.minor)), 0.12f);
            }
        }
    }
    // Must equal the sum of the bar counts in Compose's form, because RenderPiece sizes its buffer
    // by it.
    static constexpr int kBars = 52;
};

// --- the synthesiser ---

struct Playing {
    // Points into Composer::notes, so that vector must not grow or be sorted again while voices
    // play.
    const Note* n;
    Biquad filter, filter2;
    // Oscillator phases in cycles, from 0 up to 1. The pad uses all three.
    double phase[3] = {0, 0, 0};
    Rng noise{1};
};

// Moves the phase on by one sample and returns a ramp from -1 to 1. Wrapping by floor keeps the
// phase small however long the note.
float Saw(double& phase, double hz) {
    phase += hz / kMusicRate;
    phase -= std::floor(phase);
    return float(2 * phase - 1);
}

// Gives one sample of a voice, t seconds after its start. Filters, noise and phases advance on
// each call, so it must run once per output sample, in order, after Prepare.
float Render(Playing& p, double t) {
    const Note& n = *p.n;
    const float tf = float(t), vel = n.velocity;
    const double w = kTau * n.hz;
    switch (n.voice) {
    case Voice::Kick: {
        // the sweep's phase: integral of 45 + 100 e^(-t/0.04)
        double ph = kTau * (45 * t + 100 * 0.04 * (1 - std::exp(-t / 0.04)));
        // The phase is integrated because the pitch falls from 145 towards 45 Hz; multiplying the
        // current frequency by t would give a different sweep.
        return vel * float(std::sin(ph)) * std::exp(-tf / 0.3f);
    }
    case Voice::Snare:
        return vel * (0.8f * p.filter(p.noise.Symmetric()) * std::exp(-tf / 0.12f) +
                      0.5f * std::sin(kTau * 185 * tf) * std::exp(-tf / 0.06f));
    case Voice::Clap: {
        // Three bursts 10 ms apart, each loud for 4 ms and then at 0.3, lead into one decay from
        // 30 ms on.
        float bursts = tf < 0.03f ? (std::fmod(tf, 0.01f) < 0.004f ? 1.f : 0.3f) : std::exp(-(tf - 0.03f) / 0.1f);
        return vel * p.filter(p.noise.Symmetric()) * bursts;
    }
    case Voice::Hat: return vel * p.filter(p.noise.Symmetric()) * std::exp(-tf / 0.03f);
    case Voice::OpenHat: return vel * p.filter(p.noise.Symmetric()) * std::exp(-tf / 0.15f);
    case Voice::Shaker: return vel * p.filter(p.noise.Symmetric()) * std::exp(-tf / 0.02f);
    case Voice::Bass: {
        // The 5 ms rise and 50 ms release keep the note's edges from clicking.
        float env = std::min(tf / 0.005f, 1.f) * (tf < n.length ? 1.f : std::exp(-(tf - n.length) / 0.05f));
        return vel * env * float(std::sin(w * t) + 0.3 * std::sin(2 * w * t)) * std::exp(-tf / 0.8f);
    }
    case Voice::SawBass: {
        float env = std::exp(-tf / 0.12f);
        // the filter opens with each note: LP 250 + 900 * env Hz
        if ((int(t * kMusicRate) & 31) == 0) {
            // The cutoff is renewed every 32 samples, starting from 250 + 900 = 1150 Hz as in
            // Prepare. The filter's history is carried over, as a cleared one would make the
            // output jump.
            Biquad next = Biquad::LowPass(250 + 900 * env, 0.9f);
            next.x1 = p.filter.x1, next.x2 = p.filter.x2, next.y1 = p.filter.y1, next.y2 = p.filter.y2;
            p.filter = next;
        }
        float gate = tf < n.length ? 1.f : std::exp(-(tf - n.length) / 0.02f);
        return vel * gate * p.filter(Saw(p.phase[0], n.hz));
    }
    case Voice::EPiano:
        // The sine is phase-modulated at its own frequency. The depth decays from 1.8, so the note
        // starts bright and settles towards a plain sine.
        return vel * float(std::sin(w * t + 1.8 * std::exp(-t / 0.35) * std::sin(w * t))) * std::exp(-tf / 1.5f) *
               (tf < n.length ? 1.f : std::exp(-(tf - n.length) / 0.15f));
    case Voice::Pad: {
        float env = std::min(tf / 0.5f, 1.f) * (tf < n.length ? 1.f : std::exp(-(tf - n.length) / 0.4f));
        // The outer saws are about 8 cents sharp and flat, and beat slowly against the middle one.
        // Dividing by 3 keeps the sum within -1..1.
        float s = Saw(p.phase[0], n.hz) + Saw(p.phase[1], n.hz * 1.00463) + Saw(p.phase[2], n.hz * 0.99539);
        return vel * env * p.filter2(p.filter(s / 3));
    }
    case Voice::Vibes: {
        // The level swings by 20 % five times a second. The held length has no part in this
        // envelope; the note rings on its own decay.
        float trem = 1 + 0.2f * std::sin(kTau * 5 * tf);
        return vel * trem * float(std::sin(w * t) + 0.25 * std::sin(4 * w * t) * std::exp(-t / 0.2)) * std::exp(-tf / 1.2f);
    }
    case Voice::Pluck: return vel * p.filter(Saw(p.phase[0], n.hz)) * std::exp(-tf / 0.15f);
    case Voice::Square: {
        // A vibrato of 0.6 %, about 10 cents, grows in over 0.3 s. As the frequency varies, the
        // phase is accumulated and not computed from t.
        double vib = 1 + 0.006 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.3);
        p.phase[0] += n.hz * vib / kMusicRate;
        p.phase[0] -= std::floor(p.phase[0]);
        float sq = p.phase[0] < 0.5 ? 1.f : -1.f;
        float gate = std::min(tf / 0.01f, 1.f) * (tf < n.length ? 1.f : std::exp(-(tf - n.length) / 0.06f));
        return 0.6f * vel * gate * p.filter(sq);
    }
    }
    return 0;
}

// Seconds a voice is kept after its held length. It has to outlast the release: a pad's 0.4 s
// release has fallen to e^-5, under 1 %, after 2 s. Raise it along with any longer decay in
// Render.
float Tail(Voice v) {
    switch (v) {
    case Voice::Pad: return 2.f;
    case Voice::EPiano:
    case Voice::Vibes: return 4.f;
    case Voice::Kick: return 0.8f;
    default: return 0.6f;
    }
}

void Prepare(Playing& p) {
    switch (p.n->voice) {
    case Voice::Snare: p.filter = Biquad::BandPass(1500, 0.8f); break;
    case Voice::Clap: p.filter = Biquad::BandPass(1200, 1.2f); break;
    case Voice::Hat:
    case Voice::OpenHat: p.filter = Biquad::HighPass(7000); break;
    case Voice::Shaker: p.filter = Biquad::HighPass(5000); break;
    case Voice::Pad: p.filter = Biquad::LowPass(1000), p.filter2 = Biquad::LowPass(1000); break;
    case Voice::Pluck: p.filter = Biquad::LowPass(2500); break;
    case Voice::Square: p.filter = Biquad::LowPass(4500); break;
    case Voice::SawBass: p.filter = Biquad::LowPass(1150, 0.9f); break;
    default: break;
    }
    p.noise = Rng(std::uint32_t(p.n->start * 1000) + 7);
}

// Four combs and two all-passes, quiet under the dry sound.
class Reverb {
public:
    Reverb() {
        // Unequal delays keep the echoes from falling together: 29.7 ms is 654 samples, 43.7 ms is
        // 963.
        for (float ms : {29.7f, 37.1f, 41.1f, 43.7f}) combs_.emplace_back(size_t(ms * kMusicRate / 1000), 0.f);
        for (float ms : {5.f, 1.7f}) passes_.emplace_back(size_t(ms * kMusicRate / 1000), 0.f);
        combAt_.assign(4, 0), passAt_.assign(2, 0);
    }
    float operator()(float x) {
        float y = 0;
        for (size_t i = 0; i < combs_.size(); ++i) {
            float& slot = combs_[i][combAt_[i]];
            float out = slot;
            // out was read before this write, so each line returns what went in one full length
            // earlier. The feedback must stay below 1 or the echoes would grow; at 0.75 the
            // shortest comb needs 24 rounds, about 0.7 s, to fall to a thousandth.
            slot = x + out * 0.75f;
            combAt_[i] = (combAt_[i] + 1) % combs_[i].size();
            y += out;
        }
        y *= 0.25f;
        for (size_t i = 0; i < passes_.size(); ++i) {
            float& slot = passes_[i][passAt_[i]];
            float delayed = slot;
            // Feedback and feed-forward share the factor 0.5, which makes this an all-pass: it
            // thickens the echoes without favouring a pitch. Change both together.
            slot = y + delayed * 0.5f;
            y = delayed - 0.5f * slot;
            passAt_[i] = (passAt_[i] + 1) % passes_[i].size();
        }
        return y;
    }

private:
    std::vector<std::vector<float>> combs_, passes_;
    std::vector<size_t> combAt_, passAt_;
};

} // namespace

int PieceCount(Mood mood) {
    switch (mood) {
    case Mood::Garage:
    case Mood::Dealer: return 3;
    case Mood::City: return 4;
    case Mood::Loading: return 0; // a load lasts seconds: its short loop is enough
    }
    return 0;
}

// Stores a render callback per piece, not samples. mood and i are captured by value because the
// callback outlives the loop. Names count from 1, indices from 0.
void AddMusicPieces(Game& game) {
    auto add = [](std::vector<Game::MusicPiece>& list, Mood mood, const char* name) {
        for (int i = 0; i < PieceCount(mood); ++i)
            list.push_back({std::string(name) + " " + std::to_string(i + 1), kMusicRate, [mood, i] { return RenderPiece(mood, i); }});
    };
    add(game.garageMusicPieces, Mood::Garage, "garage");
    add(game.autoshowMusicPieces, Mood::Dealer, "dealer");
    add(game.cityMusicPieces, Mood::City, "city");
}

PieceInfo DescribePiece(Mood mood, int index) {
    Composer c(mood, index);
    c.Compose();
    PieceInfo info;
    info.bpm = c.bpm;
    info.bars = Composer::kBars;
    // 52 bars are 208 beats, so 84 bpm gives about 148.6 s and 140 bpm about 89.1 s.
    info.seconds = float(info.bars * 4 * c.beat);
    return info;
}

std::vector<std::int16_t> RenderPiece(Mood mood, int index) {
    Composer c(mood, index);
    c.Compose();
    // The loop below starts notes with a single forward index, so a note out of order would hold
    // back those behind it.
    std::sort(c.notes.begin(), c.notes.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
    const double seconds = Composer::kBars * 4 * c.beat;
    const size_t total = size_t(seconds * kMusicRate);
    std::vector<std::int16_t> out(total);
    std::vector<Playing> playing;
    size_t next = 0;
    Reverb reverb;
    const float drive = 0.9f;
    const double fadeFrom = seconds - 4;
    for (size_t i = 0; i < total; ++i) {
        const double t = double(i) / kMusicRate;
        while (next < c.notes.size() && c.notes[next].start <= t) {
            Playing p;
            p.n = &c.notes[next++];
            Prepare(p);
            playing.push_back(p);
        }
        float dry = 0;
        for (Playing& p : playing) dry += Render(p, t - p.n->start);
        // Voices past their tail are dropped only every 1024 samples, about 46 ms, so the list is
        // not scanned for each sample.
        if (i % 1024 == 0)
            playing.erase(std::remove_if(playing.begin(), playing.end(),
                                         [&](const Playing& p) { return t > p.n->start + p.n->length + Tail(p.n->voice); }),
                          playing.end());
        float wet = reverb(dry);
        // tanh keeps the mix within -1..1 and the factor halves it, so peaks stay at half of full
        // scale.
        float y = std::tanh((dry + Db(-8) * wet) * drive) * 0.5f;
        if (t > fadeFrom) y *= float(std::max(0.0, (seconds - t) / 4)); // the outro fades over 4 s
        out[i] = std::int16_t(std::lround(std::clamp(y, -1.f, 1.f) * 32767.f));
    }
    return out;
}

} // namespace content::sounds
