#pragma once
// The tyre curve's shape sin(C atan(B s)) divided by the slip s, as cubic pieces (from its values
// and slopes every 1/32) up to 4 times the peak slip, good to about 1e-7; past that, where only
// locked wheels and full slides go, the formula itself. The substeps evaluate the curves dozens
// of times per wheel and step: the library's atan and sin were a fifth of the car's cost, and
// dividing by the slip sat on the substeps' critical path.
#include <cmath>

namespace engine {

class TyreShapeOverSlip {
public:
    // `c` is the shape factor C; B = tan(pi / 2C) puts the peak at s = 1.
    explicit TyreShapeOverSlip(float c);

    float operator()(float s) const {
        if (!(s < kEnd)) return s >= kEnd ? std::sin(c_ * std::atan(stretch_ * s)) / s : 0.f;
        float u = s * kPerUnit;
        int i = int(u);
        float t = u - float(i);
        const Piece& p = piece_[i];
        return p.a + t * (p.b + t * (p.c + t * p.d));
    }

    static const TyreShapeOverSlip& Forward();  // C of the forward curve
    static const TyreShapeOverSlip& Sideways(); // C of the sideways curve

private:
    static constexpr int kPerUnit = 32;
    static constexpr float kEnd = 4;
    static constexpr int kPieces = int(kEnd) * kPerUnit;
    struct Piece {
        float a, b, c, d;
    };
    float c_, stretch_;
    Piece piece_[kPieces];
};

} // namespace engine
