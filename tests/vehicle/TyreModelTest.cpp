// The tyre curves over a grid of slips: the peak sits at the tyre's peak slip, the force
// never passes what the friction allows, it opposes the slip, and the quick evaluation the
// substeps use follows the curve's own formula.
#include "engine/vehicle/TyreModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;

TEST(TyreModel, CurvesPeakAtOneAndKeepMostOfItInTheTail) {
    for (float c : {TyreModel::kShapeX, TyreModel::kShapeY}) {
        EXPECT_NEAR(TyreModel::Shape(c, 1), 1.f, 1e-5f);
        EXPECT_LT(TyreModel::Shape(c, 0.9f), 1.f);
        EXPECT_LT(TyreModel::Shape(c, 1.1f), 1.f);
    }
    EXPECT_NEAR(TyreModel::Shape(TyreModel::kShapeX, 10), 0.75f, 0.05f) << "a locked wheel keeps about 3/4";
    EXPECT_GT(TyreModel::Shape(TyreModel::kShapeY, 10), 0.84f) << "a full slide keeps 85-90 %";
}

TEST(TyreModel, ForcesFollowTheCurveStayInTheFrictionCircleAndOpposeTheSlip) {
    const float fz = 4000, muX = 1.0f, muY = 0.95f, kappaPeak = 0.1f, alphaPeak = 8 * kDeg2Rad;
    const TyreCurve curve{muX, muY, kappaPeak, std::tan(alphaPeak)};
    int worst = 0;
    float worstError = 0;
    for (int i = -40; i <= 40; ++i)
        for (int j = -40; j <= 40; ++j) {
            // slips well past the peaks both ways, finely near zero
            float kappa = std::copysign(std::pow(std::fabs(i) / 40.f, 2.f) * 1.5f, float(i));
            float tanAlpha = std::copysign(std::pow(std::fabs(j) / 40.f, 2.f) * 1.2f, float(j));
            Vec2 f = TyreModel::Forces(curve, kappa, tanAlpha, fz);
            float sx = kappa / kappaPeak, sy = tanAlpha / curve.tanAlphaPeak, s = std::hypot(sx, sy);
            Vec2 exact(0.f);
            if (s > 1e-6f)
                exact = Vec2(muX * fz * sx / s * TyreModel::Shape(TyreModel::kShapeX, s),
                             -muY * fz * sy / s * TyreModel::Shape(TyreModel::kShapeY, s));
            float error = glm::length(f - exact);
            if (error > worstError) worstError = error, worst = i * 100 + j;
            float ex = f.x / (muX * fz), ey = f.y / (muY * fz);
            EXPECT_LE(ex * ex + ey * ey, 1 + 1e-5f) << kappa << " " << tanAlpha;
            if (kappa != 0) EXPECT_GT(f.x * kappa, 0.f) << "forward force drives the contact to the tyre's speed";
            if (tanAlpha != 0) EXPECT_LT(f.y * tanAlpha, 0.f) << "sideways force opposes the slide";
        }
    EXPECT_LT(worstError, 1e-5f * fz) << "at grid point " << worst;
    EXPECT_EQ(TyreModel::Forces(curve, 0.2f, 0.1f, 0), Vec2(0.f)) << "no load, no force";
}

} // namespace
