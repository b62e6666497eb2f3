/*
 * Draws its numbers from one shared 64-bit Mersenne Twister, randomly seeded on first use, so
 * results after Seed depend on the order of calls.
 */
#include "engine/core/Random.h"

#include <random>
#include <utility>

namespace engine {
namespace {
std::mt19937_64& Gen() {
    static std::mt19937_64 g(std::random_device{}());
    return g;
}
} // namespace

void Random::Seed(std::uint64_t seed) { Gen().seed(seed); }

int Random::Range(int a, int b) {
    if (a > b) std::swap(a, b);
    return std::uniform_int_distribution<int>(a, b)(Gen());
}

float Random::Range(float a, float b) {
    if (a > b) std::swap(a, b);
    // Equal bounds return without advancing the generator.
    if (a == b) return a;
    return std::uniform_real_distribution<float>(a, b)(Gen());
}

float Random::Value() { return Range(0.f, 1.f); }

} // namespace engine
