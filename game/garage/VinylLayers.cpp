/*
 * Does the arithmetic and list handling behind the vinyl editor, with no state of its own. Picture
 * numbers run through the packs in blocks of packSize, and pricing, grid picking and unlocking
 * rest on that numbering. The gesture functions turn finger positions into new layer values held
 * within TuningRanges. Functions that edit an existing layer's look or order mark it as changed,
 * which is what DecalsPrice charges for, while Drag leaves that flag to its caller.
 */
#include "game/garage/VinylLayers.h"

#include "game/records/Price.h"
#include "game/records/RacerLevel.h"
#include "game/records/TuningRanges.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vinyl {
namespace {
using Side = Decal::Side;
constexpr int kPackCount = static_cast<int>(Price::vinyls.size());

float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
} // namespace

// Numbers start at 1, so with packs of 40 picture 40 gives (40 - 1) / 40 = pack 0 and picture 41
// gives pack 1. A number past the last priced pack also yields -1, so a result of 0 or more can
// index Price::vinyls.
int PackOfPicture(const std::string& name) {
    int n = 0;
    auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (ec != std::errc() || n < 1) return -1;
    int pack = (n - 1) / packSize;
    return pack < kPackCount ? pack : -1;
}

int DecalsPrice(const Layers& layers) {
    int sum = 0;
    for (const auto& d : layers) {
        // The charge is per layer, not per pack: two changed layers from the same pack cost its
        // price twice.
        if (!d || !d->changed) continue;
        int pack = PackOfPicture(d->PictureName());
        if (pack >= 0) sum += Price::vinyls[static_cast<std::size_t>(pack)];
    }
    return sum;
}

int PictureAt(int pack, engine::Vec2 point, engine::Vec2 gridSize) {
    // The clamp keeps a point on the far edge inside the grid: at point.y == gridSize.y the
    // product is 4, which becomes row 3.
    int row = std::clamp(static_cast<int>(point.y / gridSize.y * packHeight), 0, packHeight - 1);
    int col = std::clamp(static_cast<int>(point.x / gridSize.x * packWidth), 0, packWidth - 1);
    // Rows count up from the bottom but pictures are numbered from the top row, hence the flip. In
    // pack 1 the top-left cell is 40 + 0 + 0 + 1 = 41 and the bottom-left one is 40 + 30 + 0 + 1 =
    // 71.
    return packSize * pack + packWidth * (packHeight - row - 1) + col + 1;
}

bool PackUnlocked(int pack, int playerLevel) {
    return pack >= 0 && pack < kPackCount && playerLevel >= RacerLevel::decalsLists[static_cast<std::size_t>(pack)];
}

std::shared_ptr<Decal> NewLayer(Side side, engine::Color tint) {
    auto d = std::make_shared<Decal>();
    d->side = side;
    d->rotation = side == Side::RightSide ? 180.f : 0.f;
    d->color = tint;
    return d;
}

void ResetTool(Decal& d, LayerTool tool) {
    switch (tool) {
    case LayerTool::Rotation: d.rotation = d.side == Side::RightSide ? 180.f : 0.f; break;
    case LayerTool::Scale: d.scale = engine::Vec2(1.f); break;
    case LayerTool::Perspective: d.perspective = 0.f; break;
    }
    d.changed = true;
}

// Starts from a default Decal and copies only the look, so the twin has no composing state from
// the source. Left and right swap areas with position and rotation kept; the hood and bumpers keep
// their area and negate one coordinate instead.
std::shared_ptr<Decal> Mirrored(const Decal& d) {
    auto m = std::make_shared<Decal>();
    m->changed = true;
    m->decalImage = d.decalImage;
    m->imageName = d.PictureName();
    m->perspective = d.perspective;
    m->scale = d.scale;
    m->color = d.color;
    m->flip = !d.flip;
    m->position = d.position;
    m->rotation = d.rotation;
    m->side = d.side;
    switch (d.side) {
    case Side::LeftSide: m->side = Side::RightSide; break;
    case Side::RightSide: m->side = Side::LeftSide; break;
    case Side::TopHood: m->position.y = -d.position.y; break;
    case Side::BumperFront:
    case Side::BumperRear:
        m->position.x = -d.position.x;
        m->rotation = d.rotation + 180.f;
        break;
    }
    return m;
}

// Layers of other areas are skipped and keep their indices. With areas left, right, left, moving
// index 0 by +1 swaps it with index 2 and returns 2.
int MoveLayer(Layers& layers, int cur, int step) {
    if (cur < 0 || cur >= static_cast<int>(layers.size())) return cur;
    Side side = layers[static_cast<std::size_t>(cur)]->side;
    for (int i = cur + step; i >= 0 && i < static_cast<int>(layers.size()); i += step) {
        if (layers[static_cast<std::size_t>(i)]->side != side) continue;
        layers[static_cast<std::size_t>(cur)]->changed = true;
        std::swap(layers[static_cast<std::size_t>(cur)], layers[static_cast<std::size_t>(i)]);
        return i;
    }
    return cur;
}

float PositionChangeKoef(float m, float dt, float screenHeight) {
    if (dt == 0.f || screenHeight <= 0.f) return minPositionChangeKoef;
    // Speed in screen heights per second, so the feel does not depend on resolution. A 30-pixel
    // move in 0.1 s on a 1000-pixel screen gives 0.3, halfway between the two limits, and so a
    // factor of 0.625.
    float v = m / (screenHeight * dt);
    float t = (Clamp(std::fabs(v), minPercentage, maxPercentage) - minPercentage) / (maxPercentage - minPercentage);
    return t * (maxPositionChangeKoef - minPositionChangeKoef) + minPositionChangeKoef;
}

void Drag(Decal& d, engine::Vec2 delta, float koef, bool lockX, bool lockY) {
    const auto& r = TuningRanges::decalPosition;
    if (!lockX) {
        // The right side is drawn turned round, so its x axis runs against the finger's.
        float dx = d.side == Side::RightSide ? -delta.x : delta.x;
        d.position.x = Clamp(d.position.x + koef * dx, r.min, r.max);
    }
    if (!lockY) d.position.y = Clamp(d.position.y + koef * delta.y, r.min, r.max);
}

float TurnAngle(engine::Vec2 s1, engine::Vec2 s2, engine::Vec2 n1, engine::Vec2 n2) {
    engine::Vec2 a = s2 - s1, b = n2 - n1;
    if (glm::length(a) == 0.f || glm::length(b) == 0.f) return 0.f;
    // Rounding can push the cosine of parallel lines just past 1, where acos would return NaN.
    float cosA = Clamp(glm::dot(a, b) / (glm::length(a) * glm::length(b)), -1.f, 1.f);
    float deg = glm::degrees(std::acos(cosA));
    // acos gives only the size of the angle; the cross product supplies the direction. From (1, 0)
    // to (0, -1) it is -1, so the result is +90.
    float crossZ = a.x * b.y - a.y * b.x;
    return crossZ < 0.f ? deg : -deg;
}

void ApplyTwoFinger(Decal& d, LayerTool tool, const TwoFingerStart& s, engine::Vec2 n1, engine::Vec2 n2,
                    bool proportional) {
    // Values are worked out from the gesture's start, not from the layer's current ones, so
    // calling this repeatedly during one gesture does not add up the turn.
    float angle = TurnAngle(s.touch1, s.touch2, n1, n2);
    if (d.flip) angle = -angle;
    switch (tool) {
    case LayerTool::Rotation: {
        float r = s.rotation + angle;
        // Keeps the angle within half a turn either way: 170 + 30 = 200 becomes -160.
        if (r > 180.f) r -= 360.f;
        if (r < -180.f) r += 360.f;
        d.rotation = r;
        break;
    }
    case LayerTool::Scale: {
        engine::Vec2 a = s.touch2 - s.touch1, b = n2 - n1;
        engine::Vec2 f{1.f};
        if (proportional) {
            if (glm::length(a) > 0.f) f = engine::Vec2(glm::length(b) / glm::length(a));
        } else {
            if (a.x != 0.f) f.x = b.x / a.x;
            if (a.y != 0.f) f.y = b.y / a.y;
            // Brings the angle into 0 to 360, so -90 counts as 270. Near a quarter turn the
            // layer's own x axis lies along the screen's vertical, so the two factors change
            // places.
            float rot = std::fmod(std::fmod(d.rotation, 360.f) + 360.f, 360.f);
            if ((rot > 45.f && rot < 135.f) || (rot > 225.f && rot < 315.f)) std::swap(f.x, f.y);
        }
        const auto& r = TuningRanges::decalScale;
        // The stretch is added, not multiplied: a start scale of 1.5 with fingers 1.2 times as far
        // apart gives 1.7.
        d.scale.x = Clamp(s.scale.x + f.x - 1.f, r.min, r.max);
        // Proportional scaling derives y from the already clamped x, so the start's ratio survives
        // x reaching its limit.
        d.scale.y = proportional && s.scale.x != 0.f ? d.scale.x * s.scale.y / s.scale.x : s.scale.y + f.y - 1.f;
        d.scale.y = Clamp(d.scale.y, r.min, r.max);
        break;
    }
    case LayerTool::Perspective: {
        const auto& r = TuningRanges::decalPerspective;
        // A quarter turn of the fingers adds the full r.max, and 45 degrees adds half of it.
        d.perspective = Clamp(s.perspective + angle / 90.f * r.max, r.min, r.max);
        break;
    }
    }
    d.changed = true;
}

} // namespace vinyl
