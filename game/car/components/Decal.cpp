/*
 * Prepares the picture of one vinyl layer for composing. Init compares the current picture and
 * placement with those of the last run and, on a difference, rebuilds from the library picture:
 * scale first, then shear and rotation in one pass, then the flip. Starting from the library
 * picture keeps repeated edits from adding up. Width, height and the offsets describe the working
 * picture after each step, and the next step relies on them.
 */
#include "game/car/components/Decal.h"

#include "game/car/components/DecalPixels.h"

#include <algorithm>
#include <cmath>
#include <string_view>

using engine::Color;
using engine::Color32;
using engine::Texture;
using engine::Vec2;

namespace {
// Only a view of the texture's pixels, so the texture has to outlive its use.
decal_pixels::Source SourceOf(const Texture& t) {
    return {t.Pixels32(), t.Width(), t.Height(), t.Wrap() == engine::WrapMode::Repeat};
}

// A working picture of this size that no other layer shares (a copied layer shares its
// prepared picture until one of them is prepared again).
void Reuse(std::shared_ptr<Texture>& t, int w, int h) {
    // A use count above 1 means a copied layer still shows this picture, so a new one is made
    // instead of drawing over it.
    if (t && t.use_count() == 1 && t->Width() == w && t->Height() == h) return;
    t = Texture::Create(w, h);
    t->SetWrap(engine::WrapMode::Clamp); // no bleeding of one edge into the other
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

// A picture at "Vinyls/12" gives "12"; one from elsewhere gives its own name, or imageName when
// that is empty.
std::string Decal::PictureName() const {
    if (!decalImage) return imageName;
    static constexpr std::string_view kLibrary = "Vinyls/";
    const std::string& path = decalImage->ResourcePath();
    if (path.starts_with(kLibrary)) return path.substr(kLibrary.size());
    return decalImage->name.empty() ? imageName : decalImage->name;
}

// A positive angle turns clockwise with y pointing up: (1, 0) by 90 degrees becomes (0, -1).
Vec2 Decal::RotatePoint(Vec2 p, float angle) {
    float a = angle * 0.017453292f;
    float c = std::cos(a), s = std::sin(a);
    return {p.x * c + p.y * s, p.y * c - p.x * s};
}

// Neither owner ordering before the other means the same picture. An expired one never matches, so
// it leads to a rebuild.
bool Decal::Prepared::Same(const Prepared& o) const {
    return !image.owner_before(o.image) && !o.image.owner_before(image) && !image.expired() && k == o.k &&
           scale == o.scale && rotation == o.rotation && perspective == o.perspective && flip == o.flip;
}

void Decal::Init(float k) {
    // A layer whose picture and placement did not change keeps its prepared picture.
    Prepared now{decalImage, k, scale, rotation, perspective, flip};
    if (isInit && decal && prepared_.Same(now)) return;
    prepared_ = now;
    SetSize(scale.x * k, scale.y * k);
    if (rotation != 0.f || perspective != 0.f) SetRotation();
    if (flip) Flip();
    isInit = true;
}

void Decal::SetSize(float sw, float sh) {
    if (!decalImage) return;
    // Rounds down but keeps at least one pixel. A width of 256 at a factor of 0.75 gives 192, with
    // offsetX 96.
    width = std::max(1, int(float(decalImage->Width()) * sw));
    height = std::max(1, int(float(decalImage->Height()) * sh));
    Reuse(decal, width, height);
    decal_pixels::ResampleScaled(SourceOf(*decalImage), decal->Pixels32(), width, height);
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
        // At the corners c.y / hy is -1 or 1, so the edges slide in opposite directions. A 100 by
        // 100 picture with perspective 0.5 becomes 150 wide before it is rotated.
        c.x = c.x + (c.y / hy) * hx * perspective;
        c = RotatePoint(c, rotation);
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    // The box around the turned corners: a 100 by 100 square at 45 degrees needs 141 by 141.
    int W = std::max(1, int(hi.x - lo.x));
    int H = std::max(1, int(hi.y - lo.y));
    auto turned = engine::Texture::Create(W, H);
    turned->SetWrap(engine::WrapMode::Clamp);
    // Reads the old picture with its own offsets, so the fields may change only after this call.
    decal_pixels::ResampleTurned(SourceOf(*decal), {rotation, perspective, offsetX, offsetY}, turned->Pixels32(), W, H);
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
    // Swaps rows from the outside in, mirroring top to bottom; of five rows the middle one stays.
    for (int r = 0; r < height / 2; ++r)
        std::swap_ranges(px.begin() + long(r) * width, px.begin() + long(r + 1) * width,
                         px.begin() + long(height - 1 - r) * width);
    decal->MarkChanged();
}

void Decal::Release() {
    decal.reset();
    isInit = false;
}
