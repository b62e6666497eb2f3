#pragma once
// Slip curves of the tyre: stateless. Slip ratio and slip angle in, forces out, with a peak
// at the tyre type's peak slip and a falling tail (a locked wheel keeps about 3/4 of the
// peak, a full slide 85-90 %).
#include "engine/core/Math.h"
#include "engine/vehicle/TyreShape.h"

namespace engine {

// Front and rear variants: the rears grip a touch more, for mild understeer.
enum class TyreType {
    CompetitionFront = 0, CompetitionRear = 1,
    SuperSportFront = 2, SuperSportRear = 3,
    SportFront = 4, SportRear = 5,
    StreetFront = 6, StreetRear = 7,
};

struct TyreParams {
    float mu = 1;          // peak friction coefficient
    float kappaPeak = 0.1; // slip ratio of the longitudinal peak
    float alphaPeak = 0.14f; // slip angle of the lateral peak (radians)
};

// A tyre's curve on its ground, worked out once per step for the substeps.
struct TyreCurve {
    float muX = 1, muY = 1;     // friction coefficients forwards and sideways
    float kappaPeak = 0.1f;     // slip ratio of the forward peak
    float tanAlphaPeak = 0.14f; // tangent of the slip angle of the sideways peak
};

// A tyre's curve at a fixed load and slip angle, for the substeps where only the slip ratio
// changes.
struct TyreAtLoad {
    float invKappaPeak = 10;
    float sy = 0;               // sideways slip over its peak
    float muXFz = 0, muYFz = 0; // N, the friction limits (0 in the air)
    const TyreShapeOverSlip* forward = nullptr;
    const TyreShapeOverSlip* sideways = nullptr;
};

class TyreModel {
public:
    static constexpr float kShapeX = 1.5f;
    static constexpr float kShapeY = 1.35f;

    static TyreParams Params(TyreType type);
    // sin(C atan(B s)) with B chosen so the peak lies at s = 1 (Forces uses a quicker
    // evaluation of the same curve).
    static float Shape(float c, float sigma);
    // Slope of the shape at zero slip (B*C).
    static float ShapeSlope(float c);
    // Forces along the tyre's forward (x) and sideways (y, towards its right) axes, opposing
    // the slip. kappa = slip ratio, tanAlpha = v_y / |v_x|.
    static Vec2 Forces(const TyreCurve& curve, float kappa, float tanAlpha, float fz);
    static TyreAtLoad AtLoad(const TyreCurve& curve, float tanAlpha, float fz);
    static Vec2 Forces(const TyreAtLoad& tyre, float kappa) {
        if (tyre.muXFz <= 0) return Vec2(0.f);
        float sx = kappa * tyre.invKappaPeak;
        float s = std::sqrt(sx * sx + tyre.sy * tyre.sy);
        return Vec2(tyre.muXFz * sx * (*tyre.forward)(s), -tyre.muYFz * tyre.sy * (*tyre.sideways)(s));
    }
};

} // namespace engine
