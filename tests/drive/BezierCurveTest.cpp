// Bezier curves against points worked out by hand.
#include "game/car/BezierCurve.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(BezierCurve, MatchesKnownPoints) {
    // the view change's timing curve is the smoothstep 3t^2 - 2t^3
    const std::vector<Vec2> timing = {{0, 0}, {0.5f, 0}, {0.5f, 1}, {1, 1}};
    for (float t : {0.f, 0.1f, 0.25f, 0.5f, 0.8f, 1.f})
        EXPECT_NEAR(BezierCurve::Interpolate(timing, t).y, 3 * t * t - 2 * t * t * t, 1e-6f) << t;
    EXPECT_NEAR(BezierCurve::Interpolate(timing, 0.5f).x, 0.5f, 1e-6f);
    // a quadratic's middle lies halfway between the chord's middle and the control point
    const std::vector<Vec3> arc = {{0, 0, 0}, {1, 2, 0}, {2, 0, 4}};
    Vec3 mid = BezierCurve::Interpolate(arc, 0.5f);
    EXPECT_NEAR(mid.x, 1, 1e-6f);
    EXPECT_NEAR(mid.y, 1, 1e-6f);
    EXPECT_NEAR(mid.z, 1, 1e-6f);
    // ends are the end points; two points are a straight line
    EXPECT_EQ(BezierCurve::Interpolate(arc, 0), arc[0]);
    EXPECT_EQ(BezierCurve::Interpolate(arc, 1), arc[2]);
    EXPECT_NEAR(BezierCurve::Interpolate(std::vector<Vec2>{{0, 0}, {4, 2}}, 0.25f).x, 1, 1e-6f);
    // the view flight's five-point path: at t = 0.5 the weights are 1, 4, 6, 4, 1 sixteenths
    const std::vector<Vec3> path = {{0, 0, -4}, {0, 0, -3}, {0, 3, 0}, {0, 1, 1}, {0, 1, 1.4f}};
    EXPECT_NEAR(BezierCurve::Interpolate(path, 0.5f).y, (6 * 3 + 4 * 1 + 1 * 1) / 16.f, 1e-6f);
}

TEST(BezierCurve, FactorialsComeFromTheTableAndBeyondIt) {
    const int expected[] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320, 362880, 3628800, 39916800, 479001600};
    for (int n = 0; n < 13; ++n) EXPECT_EQ(BezierCurve::Factorial(n), expected[n]) << n;
    // ten points (degree 9) need 9! from outside the table
    std::vector<Vec2> line;
    for (int i = 0; i < 10; ++i) line.push_back({float(i), 0});
    EXPECT_NEAR(BezierCurve::Interpolate(line, 0.5f).x, 4.5f, 1e-4f);
}
