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

constexpr float kPi = 3.14159265f;

float Stretch(float c) { return std::tan(kPi / (2 * c)); }

// The substeps evaluate the curves dozens of times per wheel and step, and the library's atan
// and sin were a fifth of the car's cost. This holds a curve as cubic pieces (from its values
// and slopes every 1/64) up to 8 times the peak slip, good to about 1e-8; past that, where only
// locked wheels and full slides go, the formula itself.
class ShapeTable {
public:
    explicit ShapeTable(float c) : c_(c), stretch_(Stretch(c)) {
        const double b = std::tan(3.14159265358979 / (2.0 * c)), h = 1.0 / kPerUnit;
        auto value = [&](double s) { return std::sin(c * std::atan(b * s)); };
        auto slope = [&](double s) { return std::cos(c * std::atan(b * s)) * c * b / (1 + b * b * s * s) * h; };
        for (int i = 0; i < kPieces; ++i) {
            double p0 = value(i * h), p1 = value((i + 1) * h), m0 = slope(i * h), m1 = slope((i + 1) * h);
            piece_[i] = {float(p0), float(m0), float(3 * (p1 - p0) - 2 * m0 - m1), float(2 * (p0 - p1) + m0 + m1)};
        }
    }
    float operator()(float sigma) const {
        if (!(sigma < kEnd)) return std::sin(c_ * std::atan(stretch_ * sigma));
        float u = sigma * kPerUnit;
        int i = int(u);
        float t = u - float(i);
        const Piece& p = piece_[i];
        return p.a + t * (p.b + t * (p.c + t * p.d));
    }

private:
    static constexpr int kPerUnit = 64;
    static constexpr float kEnd = 8;
    static constexpr int kPieces = int(kEnd) * kPerUnit;
    struct Piece {
        float a, b, c, d;
    };
    float c_, stretch_;
    Piece piece_[kPieces];
};

const ShapeTable& ShapeOfX() {
    static const ShapeTable t(TyreModel::kShapeX);
    return t;
}
const ShapeTable& ShapeOfY() {
    static const ShapeTable t(TyreModel::kShapeY);
    return t;
}

} // namespace

float TyreModel::Shape(float c, float sigma) { return std::sin(c * std::atan(Stretch(c) * sigma)); }

float TyreModel::ShapeSlope(float c) { return c * Stretch(c); }

TyreAtLoad TyreModel::AtLoad(const TyreCurve& c, float tanAlpha, float fz) {
    TyreAtLoad t;
    if (fz <= 0) return t;
    t.invKappaPeak = 1 / c.kappaPeak;
    t.sy = tanAlpha / c.tanAlphaPeak;
    t.muXFz = c.muX * fz;
    t.muYFz = c.muY * fz;
    return t;
}

Vec2 TyreModel::Forces(const TyreAtLoad& t, float kappa) {
    static const ShapeTable& shapeX = ShapeOfX();
    static const ShapeTable& shapeY = ShapeOfY();
    float sx = kappa * t.invKappaPeak;
    float s = std::sqrt(sx * sx + t.sy * t.sy);
    if (!(s >= 1e-6f) || t.muXFz <= 0) return Vec2(0.f);
    float inv = 1 / s;
    return Vec2(t.muXFz * (sx * inv) * shapeX(s), -t.muYFz * (t.sy * inv) * shapeY(s));
}

Vec2 TyreModel::Forces(const TyreCurve& c, float kappa, float tanAlpha, float fz) {
    return Forces(AtLoad(c, tanAlpha, fz), kappa);
}

} // namespace engine
