/*
 * Computes tyre forces from slip using a normalised curve whose peak lies at slip 1. `AtLoad`
 * scales slip and grip for one load and slip angle, then `Forces` looks up both directions in
 * shared tables. The tables are built once, on first use, from the same formula `Shape` evaluates
 * directly.
 */
#include "engine/vehicle/TyreModel.h"

#include <cmath>

namespace engine {

TyreParams TyreModel::Params(TyreType t) {
    constexpr float deg = kDeg2Rad;
    switch (t) {
    case TyreType::CompetitionFront: return {1.20f, 0.08f, 7 * deg};
    case TyreType::CompetitionRear: return {1.22f, 0.08f, 7 * deg};
    case TyreType::SuperSportFront: return {1.10f, 0.09f, 8 * deg};
    case TyreType::SuperSportRear: return {1.12f, 0.09f, 8 * deg};
    case TyreType::SportFront: return {1.00f, 0.10f, 8 * deg};
    case TyreType::SportRear: return {1.02f, 0.10f, 8 * deg};
    case TyreType::StreetFront: return {0.92f, 0.11f, 9 * deg};
    // Shares the default, so an unknown value gets street rear tyres.
    case TyreType::StreetRear:
    default: return {0.94f, 0.11f, 9 * deg};
    }
}

namespace {

constexpr float kPi = 3.14159265f;

// Solves C * atan(B) = pi / 2, where the sine peaks. For C = 1.5 that is tan(60 degrees), about
// 1.73. C must be above 1, since the tangent blows up there.
float Stretch(float c) { return std::tan(kPi / (2 * c)); }

} // namespace

TyreShapeOverSlip::TyreShapeOverSlip(float c) : c_(c), stretch_(Stretch(c)) {
    const double b = std::tan(3.14159265358979 / (2.0 * c)), h = 1.0 / kPerUnit;
    // psi(s) = sin(C atan(B s)) / s is even in s: B C at 0 with no slope
    auto value = [&](double s) { return s > 0 ? std::sin(c * std::atan(b * s)) / s : b * c; };
    // Quotient rule, times the piece width `h` because each cubic runs over t from 0 to 1.
    auto slope = [&](double s) {
        if (s <= 0) return 0.0;
        double shape = std::sin(c * std::atan(b * s)), dshape = std::cos(c * std::atan(b * s)) * c * b / (1 + b * b * s * s);
        return (dshape * s - shape) / (s * s) * h;
    };
    for (int i = 0; i < kPieces; ++i) {
        double p0 = value(i * h), p1 = value((i + 1) * h), m0 = slope(i * h), m1 = slope((i + 1) * h);
        // Hermite coefficients: neighbouring pieces share the value and slope at their joint, so
        // the curve has no step or kink there.
        piece_[i] = {float(p0), float(m0), float(3 * (p1 - p0) - 2 * m0 - m1), float(2 * (p0 - p1) + m0 + m1)};
    }
}

const TyreShapeOverSlip& TyreShapeOverSlip::Forward() {
    static const TyreShapeOverSlip t(TyreModel::kShapeX);
    return t;
}

const TyreShapeOverSlip& TyreShapeOverSlip::Sideways() {
    static const TyreShapeOverSlip t(TyreModel::kShapeY);
    return t;
}

float TyreModel::Shape(float c, float sigma) { return std::sin(c * std::atan(Stretch(c) * sigma)); }

float TyreModel::ShapeSlope(float c) { return c * Stretch(c); }

TyreAtLoad TyreModel::AtLoad(const TyreCurve& c, float tanAlpha, float fz) {
    TyreAtLoad t;
    t.forward = &TyreShapeOverSlip::Forward();
    t.sideways = &TyreShapeOverSlip::Sideways();
    // Without load the friction limits stay 0, which makes `Forces` return zero.
    if (fz <= 0) return t;
    t.invKappaPeak = 1 / c.kappaPeak;
    // Slip in units of its peak: a tangent of 0.07 against a peak of 0.14 gives 0.5.
    t.sy = tanAlpha / c.tanAlphaPeak;
    t.muXFz = c.muX * fz;
    t.muYFz = c.muY * fz;
    return t;
}

Vec2 TyreModel::Forces(const TyreCurve& c, float kappa, float tanAlpha, float fz) {
    return Forces(AtLoad(c, tanAlpha, fz), kappa);
}

} // namespace engine
