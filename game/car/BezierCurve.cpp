/*
 * Evaluates a curve as the sum of its control points, each multiplied by its weight b at t. Sum is
 * shared by both Interpolate overloads.
 */
#include "game/car/BezierCurve.h"

#include <cmath>
#include <cstdint>

using namespace engine;

const int BezierCurve::factorials[BezierCurve::factorialsLength] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320};

int BezierCurve::Factorial(int number) {
    if (number < 0) return 1;
    if (number < factorialsLength) return factorials[number];
    // 32-bit arithmetic as the weights expect; past 12! it wraps, which no curve here reaches
    std::uint32_t f = std::uint32_t(factorials[factorialsLength - 1]);
    for (int i = factorialsLength; i <= number; ++i) f *= std::uint32_t(i);
    return int(f);
}

// For k = 1, n = 2 and t = 0.5 this is 0.5 * 0.5 * 2 / 1 = 0.5. At t = 0 only k = 0 has weight,
// because pow(0, 0) is 1, so the curve starts on its first point.
float BezierCurve::b(int k, int n, float t) {
    int denominator = Factorial(k) * Factorial(n - k);
    return std::pow(t, float(k)) * std::pow(1.f - t, float(n - k)) * float(Factorial(n)) / float(denominator);
}

namespace {
template <class V>
V Sum(const std::vector<V>& points, float t) {
    V p(0.f);
    // An empty list gives n = -1, skips the loop and returns zero.
    int n = int(points.size()) - 1;
    for (int i = 0; i <= n; ++i) p += BezierCurve::b(i, n, t) * points[size_t(i)];
    return p;
}
} // namespace

Vec2 BezierCurve::Interpolate(const std::vector<Vec2>& points, float t) { return Sum(points, t); }
Vec3 BezierCurve::Interpolate(const std::vector<Vec3>& points, float t) { return Sum(points, t); }
