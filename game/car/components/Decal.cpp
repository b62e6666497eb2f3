#include "game/car/components/Decal.h"

#include <algorithm>
#include <array>
#include <cmath>

using engine::Color;
using engine::Color32;
using engine::Texture;
using engine::Vec2;

namespace {
// Bytes as floats from a table: the differences of small whole numbers are exact, so the
// sample below is the texture's integer arithmetic to the last bit.
const std::array<float, 256> kByte = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[size_t(i)] = float(i);
    return t;
}();

// floor without the library call the plain x86-64 target makes of it (exact for the
// texel coordinates here).
inline float Floor(float v) {
    int i = int(v);
    if (float(i) > v) --i;
    return float(i);
}

// The texture's own bilinear sample, read straight from its pixels where all four texels lie
// inside (no wrap to work out); the edges go through the texture. Same arithmetic, same result.
inline Color Bilinear(const Texture& t, std::span<const Color32> px, float u, float v) {
    const int w = t.Width(), h = t.Height();
    float fx = u * float(w) - 0.5f, fy = v * float(h) - 0.5f;
    if (!(fx > -1.f && fy > -1.f && fx < float(w) && fy < float(h))) return t.GetPixelBilinear(u, v);
    float x0f = Floor(fx), y0f = Floor(fy);
    int x0 = int(x0f), y0 = int(y0f);
    if (x0 < 0 || y0 < 0 || x0 + 1 >= w || y0 + 1 >= h) return t.GetPixelBilinear(u, v);
    float tx = fx - x0f, ty = fy - y0f;
    const Color32* row = px.data() + size_t(y0) * size_t(w) + size_t(x0);
    Color32 a = row[0], b = row[1], c = row[w], d = row[w + 1];
    auto mix = [&](std::uint8_t pa, std::uint8_t pb, std::uint8_t pc, std::uint8_t pd) {
        float bottom = kByte[pa] + (kByte[pb] - kByte[pa]) * tx, top = kByte[pc] + (kByte[pd] - kByte[pc]) * tx;
        return (bottom + (top - bottom) * ty) / 255.f;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}
} // namespace

const char* Decal::SideName(Side s) {
    switch (s) {
    case Side::LeftSide: return "LeftSide";
    case Side::RightSide: return "RightSide";
    case Side::TopHood: return "TopHood";
    case Side::BumperFront: return "BumperFront";
    case Side::BumperRear: return "BumperRear";
    }
    return "";
}

Vec2 Decal::RotatePoint(Vec2 p, float angle) {
    float a = angle * 0.017453292f;
    float c = std::cos(a), s = std::sin(a);
    return {p.x * c + p.y * s, p.y * c - p.x * s};
}

void Decal::Init(float k) {
    SetSize(scale.x * k, scale.y * k);
    if (rotation != 0.f || perspective != 0.f) SetRotation();
    if (flip) Flip();
    isInit = true;
}

void Decal::SetSize(float sw, float sh) {
    if (!decalImage) return;
    width = std::max(1, int(float(decalImage->Width()) * sw));
    height = std::max(1, int(float(decalImage->Height()) * sh));
    if (!decal || decal->Width() != width || decal->Height() != height) {
        decal = engine::Texture::Create(width, height);
        decal->SetWrap(engine::WrapMode::Clamp); // no bleeding of one edge into the other
    }
    const Texture& src = *decalImage;
    std::span<const Color32> in = src.Pixels32();
    std::span<Color32> out = decal->Pixels32();
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            out[size_t(row) * size_t(width) + size_t(col)] =
                Color32::From(Bilinear(src, in, float(col) / float(width), float(row) / float(height)));
    decal->MarkChanged();
    offsetX = width / 2;
    offsetY = height / 2;
}

void Decal::SetRotation() {
    if (!decal) return;
    float hx = float(width) * 0.5f, hy = float(height) * 0.5f;
    Vec2 corners[4] = {{-hx, -hy}, {-hx, hy}, {hx, hy}, {hx, -hy}};
    Vec2 lo(1e30f), hi(-1e30f);
    for (Vec2& c : corners) {
        c.x = c.x + (c.y / hy) * hx * perspective;
        c = RotatePoint(c, rotation);
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    int W = std::max(1, int(hi.x - lo.x));
    int H = std::max(1, int(hi.y - lo.y));
    auto turned = engine::Texture::Create(W, H);
    turned->SetWrap(engine::WrapMode::Clamp);
    const Texture& src = *decal;
    std::span<const Color32> in = src.Pixels32();
    std::span<Color32> out = turned->Pixels32();
    // RotatePoint by -rotation, its sine and cosine taken once
    const float a = -rotation * 0.017453292f, ca = std::cos(a), sa = std::sin(a);
    const Color32 clear = Color32::From(Color::Clear());
    for (int row = 0; row < H; ++row) {
        for (int col = 0; col < W; ++col) {
            Vec2 p(float(col - W / 2), float(row - H / 2));
            Vec2 q(p.x * ca + p.y * sa, p.y * ca - p.x * sa);
            q += Vec2(float(offsetX), float(offsetY));
            q.x = q.x - perspective * hx * (q.y - hy) / hy;
            Color32 c = clear;
            if (q.x >= 0 && q.x < float(width) && q.y >= 0 && q.y < float(height))
                c = Color32::From(Bilinear(src, in, q.x / float(width), q.y / float(height)));
            out[size_t(row) * size_t(W) + size_t(col)] = c;
        }
    }
    turned->MarkChanged();
    decal = std::move(turned);
    offsetX = W / 2;
    offsetY = H / 2;
    width = W;
    height = H;
}

void Decal::Flip() {
    if (!decal) return;
    std::span<Color32> px = decal->Pixels32();
    for (int r = 0; r < height / 2; ++r)
        std::swap_ranges(px.begin() + long(r) * width, px.begin() + long(r + 1) * width,
                         px.begin() + long(height - 1 - r) * width);
    decal->MarkChanged();
}
