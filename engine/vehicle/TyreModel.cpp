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
    case TyreType::StreetRear:
    default: return {0.94f, 0.11f, 9 * deg};
    }
}

namespace {
float Stretch(float c) { return std::tan(3.14159265f / (2 * c)); }
} // namespace

float TyreModel::Shape(float c, float sigma) { return std::sin(c * std::atan(Stretch(c) * sigma)); }

float TyreModel::ShapeSlope(float c) { return c * std::tan(3.14159265f / (2 * c)); }

Vec2 TyreModel::Forces(float kappa, float tanAlpha, float fz, float muX, float muY, float kappaPeak, float alphaPeak) {
    return Forces(TyreCurve{muX, muY, kappaPeak, std::tan(alphaPeak)}, kappa, tanAlpha, fz);
}

Vec2 TyreModel::Forces(const TyreCurve& c, float kappa, float tanAlpha, float fz) {
    static const float stretchX = Stretch(kShapeX), stretchY = Stretch(kShapeY);
    if (fz <= 0) return Vec2(0.f);
    float sx = kappa / c.kappaPeak;
    float sy = tanAlpha / c.tanAlphaPeak;
    float s = std::sqrt(sx * sx + sy * sy);
    if (s < 1e-6f) return Vec2(0.f);
    float fx = c.muX * fz * (sx / s) * std::sin(kShapeX * std::atan(stretchX * s));
    float fy = -c.muY * fz * (sy / s) * std::sin(kShapeY * std::atan(stretchY * s));
    return Vec2(fx, fy);
}

} // namespace engine
