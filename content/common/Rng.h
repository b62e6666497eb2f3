#pragma once
// Deterministic randomness for generated content. Our own generator and float mapping, so the
// same seed gives the same bytes with every compiler and standard library.
#include <cstdint>

namespace content {

constexpr uint64_t SplitMix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Seeds from (family, id, generator version); each generator picks its own family constant.
constexpr uint64_t ContentSeed(uint64_t family, uint64_t id, uint64_t version) {
    return SplitMix64(SplitMix64(family ^ SplitMix64(id)) ^ version);
}

// PCG32 (XSH RR).
class Pcg32 {
public:
    explicit Pcg32(uint64_t seed, uint64_t stream = 0x5851F42D4C957F2Dull) {
        inc_ = (stream << 1u) | 1u;
        state_ = 0;
        Next();
        state_ += seed;
        Next();
    }
    uint32_t Next() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ull + inc_;
        uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = uint32_t(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    // [0, 1) from the top 24 bits: exact in float everywhere.
    float Float() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Float(); }
    // Integer in [lo, hi], both ends included.
    int Int(int lo, int hi) {
        uint32_t span = uint32_t(hi - lo) + 1u;
        return lo + int(uint64_t(Next()) * span >> 32);
    }
    bool Chance(float p) { return Float() < p; }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

} // namespace content
