#include "game/car/components/Decal.h"

#include <algorithm>
#include <cmath>

using engine::Color;
using engine::Vec2;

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
    scratch_.resize(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            scratch_[size_t(row) * size_t(width) + size_t(col)] =
                decalImage->GetPixelBilinear(float(col) / float(width), float(row) / float(height));
    decal->SetPixels(0, 0, width, height, scratch_);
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
    std::vector<Color> out(size_t(W) * size_t(H));
    for (int row = 0; row < H; ++row) {
        for (int col = 0; col < W; ++col) {
            Vec2 q = RotatePoint(Vec2(float(col - W / 2), float(row - H / 2)), -rotation);
            q += Vec2(float(offsetX), float(offsetY));
            q.x = q.x - perspective * hx * (q.y - hy) / hy;
            Color c = Color::Clear();
            if (q.x >= 0 && q.x < float(width) && q.y >= 0 && q.y < float(height))
                c = decal->GetPixelBilinear(q.x / float(width), q.y / float(height));
            out[size_t(row) * size_t(W) + size_t(col)] = c;
        }
    }
    decal = engine::Texture::Create(W, H);
    decal->SetWrap(engine::WrapMode::Clamp);
    decal->SetPixels(0, 0, W, H, out);
    offsetX = W / 2;
    offsetY = H / 2;
    width = W;
    height = H;
}

void Decal::Flip() {
    if (!decal) return;
    std::vector<Color> px = decal->GetPixels();
    std::vector<Color> out(px.size());
    for (int r = 0; r < height; ++r)
        std::copy_n(px.begin() + long(height - 1 - r) * width, width, out.begin() + long(r) * width);
    decal->SetPixels(out);
}
