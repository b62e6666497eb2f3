#pragma once
// Bezier curves of any degree through their control points (Bernstein form), in 2D and 3D.
// Factorials up to 8! come from a table, so curves of up to nine points never multiply them out.
#include "engine/core/Math.h"

#include <vector>

class BezierCurve {
public:
    static engine::Vec2 Interpolate(const std::vector<engine::Vec2>& points, float t);
    static engine::Vec3 Interpolate(const std::vector<engine::Vec3>& points, float t);
    // The Bernstein weight of point k of n + 1 at t.
    static float b(int k, int n, float t);
    static int Factorial(int number);

    static constexpr int factorialsLength = 9;
    static const int factorials[factorialsLength];
};
