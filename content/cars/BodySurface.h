#pragma once
// The one parametric surface a car body is cut from: stations from nose to tail, each a
// section of superellipse arcs mirrored in x. Body panels, kit variants, glass and the vinyl
// charts all come from this grid, so they meet exactly.
#include "content/cars/CarModelData.h"
#include "content/common/MonotoneCubic.h"

#include <vector>

namespace content {

// Points per half section: bottom centre (0) round to top centre (13).
constexpr int kHalfRows = 14;
constexpr int kRing = 2 * kHalfRows - 1; // both halves, the bottom centre repeated at the end
// Half-row bands (quad j lies between points j and j + 1).
constexpr int kBottomRows = 3, kFlankRows = 3, kBandRows = 3, kTopRows = 4;
constexpr int kShoulderRow = kBottomRows + kFlankRows;           // 6: K2
constexpr int kRoofEdgeRow = kShoulderRow + kBandRows;          // 9: K3
constexpr float kArchRadius = 0.386f;
constexpr float kTyreRadius = 0.336f;

struct BodyStations {
    int frontBumperEnd, frontArchEnd, rearArchStart, rearBumperStart;
    int hoodStart, cowl, roofFront, roofRear, deck, doorStart, doorEnd, screenTop;
};

class BodySurface {
public:
    explicit BodySurface(const CarModelData& model);

    const CarModelData& Model() const { return model_; }
    int Stations() const { return int(f_.size()); }
    float Fraction(int i) const { return f_[size_t(i)]; }
    float Z(int i) const;
    const engine::Vec3& P(int i, int k) const { return p_[size_t(i * kRing + k)]; }
    const engine::Vec3& N(int i, int k) const { return n_[size_t(i * kRing + k)]; }
    // Half-row of ring index k and whether it lies on the left (x < 0) half.
    static int HalfRow(int k) { return k < kHalfRows ? k : kRing - 1 - k; }
    static bool LeftHalf(int k) { return k < kHalfRows - 1; }
    // Quad (i, k) dropped because it lies inside a wheel arch.
    bool InArch(int i, int k) const { return arch_[size_t(i * kRing + k)]; }

    // Chart coordinates.
    float Sigma(int i) const { return sigma_[size_t(i)]; }          // arc length along the top from the nose
    float Alpha(int i, int k) const { return alpha_[size_t(i * kRing + k)]; } // signed arc from the top centre
    float BetaFront(int i, int k) const { return betaF_[size_t(i * kRing + k)]; }
    float BetaRear(int i, int k) const { return betaR_[size_t(i * kRing + k)]; }
    float TopArcLength() const { return sigma_.back(); }
    float Density() const; // vinyl units per metre

    const BodyStations& St() const { return st_; }
    float FrontAxleZ() const { return model_.wheelbase * 0.5f; }
    float RearAxleZ() const { return -model_.wheelbase * 0.5f; }
    float NoseZ() const { return zNose_; }
    float TailZ() const { return zTail_; }
    float MidFlankY() const { return midFlankY_; }
    float NoseCentreY() const { return noseY_; }
    float TailCentreY() const { return tailY_; }
    float SigmaAtZ(float z) const;
    float HalfWidthAt(float f) const { return W_(f); }
    float TopAt(float f) const { return T_(f); }
    float BeltAt(float f) const { return Yb_(f); }
    float SillAt(float f) const { return B_(f); }
    bool Roadster() const { return model_.kind == BodyKind::Roadster; }
    bool ArchedRoof() const { return arched_; } // one curve from screen to deck
    // (x >= 0, y) of half-row point j of the smooth section at fraction f (no arch cuts).
    engine::Vec2 SectionAt(float f, int j) const { return Section(f, j); }
    // How far the nose or tail face leans in at height y near station fraction f: its top and
    // bottom edges are set back, so the ends round off in side view instead of standing flat.
    float EndRake(float f, float y) const;
    float ZAt(float f, float y) const; // the station's z with the rake applied

private:
    void Curves();
    void Stations_();
    void Grid();
    engine::Vec2 Section(float f, int j) const; // (x >= 0, y) of half-row point j
    int StationNear(float f) const;

    CarModelData model_;
    float zNose_ = 0, zTail_ = 0, midFlankY_ = 0, noseY_ = 0, tailY_ = 0;
    float nLow_ = 3, nTop_ = 4, g_ = 0.8f, tuck_ = 0.05f, flare_ = 0.015f, noseRake_ = 0.f;
    bool arched_ = false;
    float fCowl_ = 0, fRoofF_ = 0, fRoofR_ = 0, fDeck_ = 0, fScreen_ = 0;
    MonotoneCubic T_, Yb_, B_, W_;
    std::vector<float> f_;
    std::vector<engine::Vec3> p_, n_;
    std::vector<float> alpha_, betaF_, betaR_, sigma_;
    std::vector<char> arch_;
    BodyStations st_{};
};

} // namespace content
