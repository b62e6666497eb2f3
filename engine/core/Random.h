#pragma once
// The game's one random generator. Tests fix it with Seed.
#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // A whole number from a to b, both included (a > b is read as b..a).
    static int Range(int a, int b);
    // A float in [a, b].
    static float Range(float a, float b);
    static float Value(); // [0, 1]
};

} // namespace engine
