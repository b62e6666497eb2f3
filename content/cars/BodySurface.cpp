#include "content/cars/BodySurface.h"

#include "content/cars/CarLook.h"

#include <algorithm>
#include <cmath>

namespace content {
using engine::Vec2;
using engine::Vec3;

namespace {
float SuperPow(float c, float n) { return std::copysign(std::pow(std::abs(c), 2.f / n), c); }
} // namespace

BodySurface::BodySurface(const CarModelData& model) : model_(model) {
    Curves();
    Stations_();
    Grid();
}

float BodySurface::Z(int i) const { return zNose_ + (zTail_ - zNose_) * f_[size_t(i)]; }

float BodySurface::EndRake(float f, float y) const {
    const float span = 0.1f; // share of the length over which the lean fades out
    bool rear = f > 0.5f;
    float d = rear ? 1.f - f : f;
    if (d >= span) return 0.f;
    // A smooth fade whose steepest fall (1.5 / span) times the lean stays well under the length:
    // neighbouring stations never fold over each other, however far a tall face leans.
    float w = 1.f - glm::smoothstep(0.f, span, d);
    // Measured on the station's own section, so every row leans by the same share of the rake.
    float top = T_(f), bottom = B_(f), mid = 0.5f * (top + bottom), half = 0.5f * (top - bottom);
    float end = rear ? 1.f : 0.f, face = T_(end) - B_(end);
    // A tall nose leans back further at its top edge, so it rounds into its bonnet. The tail's
    // top falls steeply into the boot lid over a few close stations, so it leans less.
    float base = std::min(0.14f, 0.3f * face);
    float upper = rear ? 0.4f * base : std::clamp(0.45f * face - 0.1f, 0.03f, std::min(0.18f, 0.15f * model_.length));
    float lower = 0.6f * base;
    float u = std::clamp((y - mid) / half, -1.f, 1.f);
    float rake = rear ? 0.f : noseRake_;
    if (rake > 0.f) // a raked bumper: the chin stands forward, the face leans back to the bonnet
        return w * (rake * 0.5f * (u + 1.f) + u * u * (u < 0 ? 0.5f * lower : 0.6f * upper));
    return (rear ? 0.7f : 1.f) * w * u * u * (u < 0 ? lower : upper);
}

float BodySurface::ZAt(float f, float y) const {
    float z = zNose_ + (zTail_ - zNose_) * f;
    return f < 0.5f ? z - EndRake(f, y) : z + EndRake(f, y);
}

float BodySurface::Density() const { return std::min(192.f, 980.f / TopArcLength()); }

void BodySurface::Curves() {
    const auto& m = model_;
    const CarLook& k = LookOf(m);
    float L = m.length, H = m.height, over = L - m.wheelbase;
    float front = (m.drive == DriveType::Front ? 0.58f : 0.50f) * over;
    zNose_ = m.wheelbase * 0.5f + front;
    zTail_ = zNose_ - L;
    nLow_ = k.nLow;
    nTop_ = k.nTop;
    g_ = k.g;
    flare_ = m.kind == BodyKind::Muscle ? 0.04f : 0.015f;
    noseRake_ = k.noseRake;
    fCowl_ = k.cowlF;
    // An arched roof needs room to curve: a short roof with a big crown would be a ridge.
    float roofF = k.roofF, roofR = k.roofR, crown = std::min(k.crown, 0.04f);
    if (m.kind != BodyKind::Roadster && roofR - roofF < 0.14f) {
        float mid = 0.5f * (roofF + roofR);
        roofF = mid - 0.07f, roofR = mid + 0.07f;
    }
    fRoofF_ = roofF;
    fRoofR_ = roofR;
    fDeck_ = k.deckF;
    fScreen_ = roofF;
    bool roadster = m.kind == BodyKind::Roadster;
    float fTail = std::max(0.97f, k.deckF + 0.01f);
    // Top centreline.
    std::vector<float> tf, th;
    auto key = [&](float f, float h) { tf.push_back(f); th.push_back(h * H); };
    key(0.f, k.noseH);
    key(0.03f, std::min(k.noseH + 0.06f, k.bonnetH - 0.01f));
    key(k.bonnetF, k.bonnetH);
    key(k.cowlF, k.cowlH);
    if (roadster) {
        key(k.cowlF + 0.05f, k.cowlH + 0.02f);
        key(k.deckF, k.deckH);
    } else if ((arched_ = k.crown >= 0.04f)) {
        // An arched roof is one curve from the screen's foot over the roof to the deck, so the
        // roof never stands up as a hump above the glass.
        float fm = 0.5f * (roofF + roofR);
        for (float t : {0.25f, 0.5f, 0.75f})
            key(k.cowlF + t * (fm - k.cowlF), k.cowlH + (1.f - k.cowlH) * (1.f - std::pow(1.f - t, 1.8f)));
        key(fm, 1.f);
        for (float t : {0.25f, 0.5f, 0.75f}) key(fm + t * (k.deckF - fm), 1.f - (1.f - k.deckH) * std::pow(t, 1.3f));
        key(k.deckF, k.deckH);
    } else {
        key(roofF, 0.985f - crown);
        key(0.5f * (roofF + roofR), 1.f);
        key(roofR, 0.985f - crown);
        key(k.deckF, k.deckH);
    }
    key(fTail, k.tailH + 0.02f);
    key(1.f, k.tailH - 0.04f);
    T_ = MonotoneCubic(tf, th);
    // Belt line: wedge from bonnet to deck, under the top everywhere.
    std::vector<float> bf{0.f, 0.05f, k.cowlF, k.deckF, fTail, 1.f};
    std::vector<float> bh{(k.noseH + 0.02f) * H, (k.noseH + 0.05f) * H, (k.cowlH - 0.03f) * H,
                          (k.deckH - 0.02f) * H, k.tailH * H, (k.tailH - 0.06f) * H};
    Yb_ = MonotoneCubic(bf, bh);
    // Sill: lowest at mid-wheelbase, rising into the bumpers.
    B_ = MonotoneCubic({0.f, 0.08f, 0.3f, 0.7f, 0.92f, 1.f}, {k.noseSill, 0.17f, 0.15f, 0.15f, 0.18f, k.tailSill});
    // Plan half-width: rounded corners and a flare over each axle.
    float W0 = m.width * 0.5f - flare_;
    std::vector<float> wf, wh;
    float rn = std::clamp(k.noseRadius, 0.25f, 0.45f), rt = std::clamp(k.tailRadius, 0.25f, 0.45f);
    for (int s = 0; s <= 24; ++s) {
        float f = float(s) / 24.f;
        float z = zNose_ - f * L;
        float dn = zNose_ - z, dt = z - zTail_;
        float w = W0;
        if (dn < rn) w = W0 - rn + std::sqrt(std::max(0.f, rn * rn - (rn - dn) * (rn - dn)));
        if (dt < rt) w = W0 - rt + std::sqrt(std::max(0.f, rt * rt - (rt - dt) * (rt - dt)));
        for (float az : {m.wheelbase * 0.5f, -m.wheelbase * 0.5f}) {
            float u = (z - az) / 0.7f;
            if (std::abs(u) < 1.f) w += flare_ * 0.5f * (1.f + std::cos(3.14159265f * u));
        }
        wf.push_back(f);
        wh.push_back(std::max(w, W0 * 0.45f));
    }
    W_ = MonotoneCubic(wf, wh);
    tuck_ = 0.045f;
}

Vec2 BodySurface::Section(float f, int j) const {
    float W = W_(f), B = B_(f), Yb = std::min(Yb_(f), T_(f) - 0.01f), T = T_(f);
    float yw = B + 0.42f * (Yb - B);
    // Side glass top: above the belt only inside the greenhouse.
    float Te = Yb;
    float kappa = 0.f;
    if (!Roadster() && f > fCowl_ && f < fDeck_) {
        // A rounded roof is flatter across, so its crown does not stand above the pillars.
        Te = Yb + (arched_ ? 0.93f : 0.86f) * std::max(0.f, T - Yb - 0.03f);
        kappa = std::clamp((Te - Yb) / 0.12f, 0.f, 1.f);
    }
    float x2 = W - tuck_;
    float x3 = x2 + (g_ * W - x2) * kappa;
    if (j <= kBottomRows) { // K0 -> K1
        float th = 1.5707963f * float(j) / float(kBottomRows);
        return {W * SuperPow(std::sin(th), nLow_), yw - (yw - B) * SuperPow(std::cos(th), nLow_)};
    }
    if (j <= kShoulderRow) { // K1 -> K2
        float th = 1.5707963f * float(j - kBottomRows) / float(kFlankRows);
        return {x2 + tuck_ * SuperPow(std::cos(th), 2.5f), yw + (Yb - yw) * SuperPow(std::sin(th), 2.5f)};
    }
    if (j <= kRoofEdgeRow) { // glass band, straight
        float t = float(j - kShoulderRow) / float(kBandRows);
        return {x2 + (x3 - x2) * t, Yb + (Te - Yb) * t};
    }
    float th = 1.5707963f * float(j - kRoofEdgeRow) / float(kTopRows); // K3 -> K4
    return {x3 * SuperPow(std::cos(th), nTop_), Te + (T - Te) * SuperPow(std::sin(th), nTop_)};
}

int BodySurface::StationNear(float f) const {
    int best = 0;
    for (int i = 0; i < Stations(); ++i)
        if (std::abs(f_[size_t(i)] - f) < std::abs(f_[size_t(best)] - f)) best = i;
    return best;
}

void BodySurface::Stations_() {
    float L = model_.length;
    auto fz = [&](float z) { return (zNose_ - z) / L; };
    float fa0 = fz(FrontAxleZ() + kArchRadius), fa1 = fz(FrontAxleZ() - kArchRadius);
    float fr0 = fz(RearAxleZ() + kArchRadius), fr1 = fz(RearAxleZ() - kArchRadius);
    std::vector<float> keys{0.f, 1.f, fa0, fa1, fr0, fr1, fCowl_, fRoofF_, fRoofR_, fDeck_};
    // Pop-up lamp covers sit on the fixed body ahead of the bonnet, where no hood variant moves.
    float hood0 = model_.popUpLamps ? 0.11f : 0.06f, door0 = fa1 + 0.03f, door1 = fr0 - (model_.kind == BodyKind::Saloon ? 0.02f : 0.08f);
    keys.insert(keys.end(), {hood0, door0, door1, 0.5f * (fRoofF_ + fRoofR_)}); // the roof top is a station
    std::vector<float> f;
    // Dense at the ends, 7 per arch, the rest even.
    for (float t : {0.f, 0.008f, 0.02f, 0.035f, 0.97f, 0.985f, 0.993f, 1.f}) f.push_back(t);
    for (int s = 1; s < 30; ++s) f.push_back(0.04f + 0.92f * float(s) / 30.f);
    for (auto [a, b] : {std::pair{fa0, fa1}, std::pair{fr0, fr1}})
        for (int s = 1; s < 7; ++s) f.push_back(a + (b - a) * float(s) / 7.f);
    std::sort(f.begin(), f.end());
    // Keys must be stations; drop plain stations that crowd a key.
    std::vector<float> out;
    for (float v : f) {
        bool near = false;
        for (float k : keys) near |= std::abs(v - k) < 0.006f;
        if (!near) out.push_back(v);
    }
    out.insert(out.end(), keys.begin(), keys.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(), [](float a, float b) { return std::abs(a - b) < 1e-5f; }), out.end());
    f_ = out;
    st_.frontBumperEnd = StationNear(fa0);
    st_.frontArchEnd = StationNear(fa1);
    st_.rearArchStart = StationNear(fr0);
    st_.rearBumperStart = StationNear(fr1);
    st_.hoodStart = StationNear(hood0);
    st_.cowl = StationNear(fCowl_);
    st_.roofFront = StationNear(fRoofF_);
    st_.roofRear = StationNear(fRoofR_);
    st_.deck = StationNear(fDeck_);
    st_.doorStart = StationNear(door0);
    st_.doorEnd = StationNear(door1);
    st_.screenTop = StationNear(fScreen_);
}

float BodySurface::SigmaAtZ(float z) const {
    for (int i = 1; i < Stations(); ++i)
        if (Z(i) <= z) {
            float t = (Z(i - 1) - z) / (Z(i - 1) - Z(i));
            return sigma_[size_t(i - 1)] + t * (sigma_[size_t(i)] - sigma_[size_t(i - 1)]);
        }
    return sigma_.back();
}

void BodySurface::Grid() {
    int S = Stations();
    p_.assign(size_t(S * kRing), Vec3(0.f));
    for (int i = 0; i < S; ++i) {
        for (int k = 0; k < kRing; ++k) {
            Vec2 q = Section(f_[size_t(i)], HalfRow(k));
            p_[size_t(i * kRing + k)] = Vec3(LeftHalf(k) ? -q.x : q.x, q.y, ZAt(f_[size_t(i)], q.y));
        }
    }
    // Wheel arches: points inside the arch circle move onto it; quads inside are dropped.
    arch_.assign(size_t(S * kRing), 0);
    std::vector<Vec3> orig = p_;
    for (float az : {FrontAxleZ(), RearAxleZ()}) {
        Vec2 c(az, kTyreRadius);
        for (int i = 0; i + 1 < S; ++i)
            for (int k = 0; k + 1 < kRing; ++k) {
                if (HalfRow(k) >= kShoulderRow || HalfRow(k + 1) >= kShoulderRow + 1) continue;
                // Only quads wholly inside go: one with a corner outside is stretched onto the
                // arch circle below, so the panel reaches the arch edge without a gap.
                bool inside = true;
                for (size_t q : {size_t(i * kRing + k), size_t(i * kRing + k + 1), size_t((i + 1) * kRing + k),
                                 size_t((i + 1) * kRing + k + 1)})
                    inside &= glm::length(Vec2(orig[q].z, orig[q].y) - c) < kArchRadius;
                if (inside) arch_[size_t(i * kRing + k)] = 1;
            }
        for (auto& p : p_) {
            Vec2 d = Vec2(p.z, p.y) - c;
            float l = glm::length(d);
            if (l < kArchRadius && l > 1e-4f) {
                Vec2 q = c + d * (kArchRadius / l);
                p.z = q.x;
                p.y = q.y;
            }
        }
    }
    // Normals from central differences across stations and round the ring.
    n_.assign(p_.size(), Vec3(0, 1, 0));
    for (int i = 0; i < S; ++i)
        for (int k = 0; k < kRing; ++k) {
            int i0 = std::max(0, i - 1), i1 = std::min(S - 1, i + 1);
            int k0 = k == 0 ? kRing - 2 : k - 1, k1 = k == kRing - 1 ? 1 : k + 1;
            Vec3 ds = orig[size_t(i1 * kRing + k)] - orig[size_t(i0 * kRing + k)];
            Vec3 dr = orig[size_t(i * kRing + k1)] - orig[size_t(i * kRing + k0)];
            Vec3 n = glm::cross(ds, dr);
            // Outward: away from the body's centre line.
            Vec3 out = orig[size_t(i * kRing + k)] - Vec3(0, 0.5f * (T_(f_[size_t(i)]) + B_(f_[size_t(i)])), Z(i));
            if (glm::dot(n, out) < 0) n = -n;
            if (glm::length(n) < 1e-8f) n = out;
            n_[size_t(i * kRing + k)] = glm::normalize(n);
        }
    // Chart coordinates.
    sigma_.assign(size_t(S), 0.f);
    for (int i = 1; i < S; ++i) {
        Vec3 a = orig[size_t((i - 1) * kRing + kHalfRows - 1)], b = orig[size_t(i * kRing + kHalfRows - 1)];
        sigma_[size_t(i)] = sigma_[size_t(i - 1)] + glm::length(b - a);
    }
    alpha_.assign(p_.size(), 0.f);
    for (int i = 0; i < S; ++i) {
        float acc = 0;
        for (int j = kHalfRows - 2; j >= 0; --j) {
            acc += glm::length(orig[size_t(i * kRing + j)] - orig[size_t(i * kRing + j + 1)]);
            alpha_[size_t(i * kRing + j)] = -acc;                 // left half
            alpha_[size_t(i * kRing + kRing - 1 - j)] = acc;      // right half
        }
    }
    betaF_.assign(p_.size(), 0.f);
    betaR_.assign(p_.size(), 0.f);
    for (int k = 0; k < kRing; ++k) {
        float acc = 0;
        for (int i = 0; i < S; ++i) {
            if (i > 0) acc += glm::length(Vec2(orig[size_t(i * kRing + k)].x - orig[size_t((i - 1) * kRing + k)].x,
                                               orig[size_t(i * kRing + k)].z - orig[size_t((i - 1) * kRing + k)].z));
            float x0 = orig[size_t(k)].x;
            betaF_[size_t(i * kRing + k)] = x0 + std::copysign(acc, x0 == 0 ? 1.f : x0);
        }
        acc = 0;
        for (int i = S - 1; i >= 0; --i) {
            if (i < S - 1) acc += glm::length(Vec2(orig[size_t(i * kRing + k)].x - orig[size_t((i + 1) * kRing + k)].x,
                                                   orig[size_t(i * kRing + k)].z - orig[size_t((i + 1) * kRing + k)].z));
            float x0 = orig[size_t((S - 1) * kRing + k)].x;
            betaR_[size_t(i * kRing + k)] = x0 + std::copysign(acc, x0 == 0 ? 1.f : x0);
        }
    }
    int mid = (st_.frontArchEnd + st_.rearArchStart) / 2;
    midFlankY_ = 0.5f * (B_(f_[size_t(mid)]) + Yb_(f_[size_t(mid)]));
    noseY_ = 0.5f * (B_(0.f) + Section(0.f, kShoulderRow).y);
    tailY_ = 0.5f * (B_(1.f) + Section(1.f, kShoulderRow).y);
}

} // namespace content
