/*
 * Builds the mesh of a picture element. PopulateMesh takes the sprite's UV rectangle, or the full
 * 0 to 1 range without a sprite, and the tinted colour, then picks a plain quad, a nine-part
 * slice, a straight fill or a radial fan. Simple and filled pictures first pass through DrawRect,
 * which may narrow the area to keep the sprite's proportions; sliced ones stretch over the whole
 * rect. Fills cut positions and UVs by the same share, so the picture is revealed rather than
 * squeezed.
 */
#include "engine/ui/Image.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

TextureAsset* Image::MainTexture() const { return sprite ? sprite->texture.get() : nullptr; }

void Image::SetNativeSize() {
    if (!sprite) return;
    if (auto* rt = GetRectTransform()) {
        // At 100 pixels per unit one sprite pixel is one interface unit; at 50 a sprite 200 pixels
        // wide becomes 400 units wide.
        float unitsPerPixel = 100.f / sprite->pixelsPerUnit;
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sprite->rect.width * unitsPerPixel);
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sprite->rect.height * unitsPerPixel);
    }
}

// Fits the sprite's proportions inside the rect and centres it. A square sprite in a 200 by 100
// rect is drawn 100 wide, moved right by 50. Zero heights return the rect as it is, which avoids
// dividing by them.
Rect Image::DrawRect(const Rect& rect) const {
    if (!preserveAspect || !sprite || sprite->rect.height <= 0 || rect.height <= 0) return rect;
    float spriteAspect = sprite->rect.width / sprite->rect.height;
    float rectAspect = rect.width / rect.height;
    Rect r = rect;
    if (spriteAspect > rectAspect) {
        r.height = rect.width / spriteAspect;
        r.y += (rect.height - r.height) * 0.5f;
    } else {
        r.width = rect.height * spriteAspect;
        r.x += (rect.width - r.width) * 0.5f;
    }
    return r;
}

void Image::PopulateMesh(UIMesh& mesh, const Rect& rect, float) {
    Rect uv = sprite ? sprite->UVRect() : Rect(0, 0, 1, 1);
    Color32 c = ToColor32(DrawColor());
    switch (type) {
    case Type::Simple: AddSimple(mesh, DrawRect(rect), uv, c); break;
    case Type::Sliced: AddSliced(mesh, rect, uv, c); break;
    case Type::Filled:
        if (fillMethod == FillMethod::Radial360) AddRadialFill(mesh, DrawRect(rect), uv, c);
        else AddLinearFill(mesh, DrawRect(rect), uv, c);
        break;
    }
}

void Image::AddSimple(UIMesh& mesh, const Rect& r, const Rect& uv, Color32 c) const {
    mesh.AddQuad(r.Min(), r.Max(), uv.Min(), uv.Max(), c);
}

void Image::AddSliced(UIMesh& mesh, const Rect& r, const Rect& uv, Color32 c) const {
    if (!sprite || sprite->border == Vec4(0.f)) {
        AddSimple(mesh, r, uv, c);
        return;
    }
    const Vec4 b = sprite->border; // pixels: left, bottom, right, top
    // The multiplier's lower bound keeps this from dividing by zero; a larger multiplier makes the
    // borders thinner.
    float unitsPerPixel = 100.f / (sprite->pixelsPerUnit * std::max(pixelsPerUnitMultiplier, 1e-3f));
    Vec4 e = b * unitsPerPixel;
    // Borders wider than the rect shrink together so the corners never overlap.
    float sx = e.x + e.z > r.width && e.x + e.z > 0 ? r.width / (e.x + e.z) : 1.f;
    float sy = e.y + e.w > r.height && e.y + e.w > 0 ? r.height / (e.y + e.w) : 1.f;
    // Left and right borders of 30 in a rect 40 wide are scaled by 40/60 to 20 each, which leaves
    // the middle column empty.
    e.x *= sx, e.z *= sx, e.y *= sy, e.w *= sy;
    float tw = float(sprite->texture ? sprite->texture->Width() : 1);
    float th = float(sprite->texture ? sprite->texture->Height() : 1);
    float xs[4] = {r.XMin(), r.XMin() + e.x, r.XMax() - e.z, r.XMax()};
    float ys[4] = {r.YMin(), r.YMin() + e.y, r.YMax() - e.w, r.YMax()};
    // UV cuts use the unscaled pixel borders, so a shrunken corner still shows its whole artwork.
    float us[4] = {uv.XMin(), uv.XMin() + b.x / tw, uv.XMax() - b.z / tw, uv.XMax()};
    float vs[4] = {uv.YMin(), uv.YMin() + b.y / th, uv.YMax() - b.w / th, uv.YMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            // A missing border or a middle squeezed to nothing gives an empty cell, which needs no
            // quad.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
        }
}

// Moves one edge of the quad and of its UVs. A horizontal fill of 0.25 on a rect 100 wide draws
// the left 25 units with the left quarter of the picture; origin 1 keeps the right side instead.
void Image::AddLinearFill(UIMesh& mesh, const Rect& r, const Rect& uv, Color32 c) const {
    float a = Clamp01(fillAmount);
    if (a <= 0) return;
    Vec2 p0 = r.Min(), p1 = r.Max(), t0 = uv.Min(), t1 = uv.Max();
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    if (fillOrigin == 1) { // from the right or the top
        p0[axis] = p1[axis] - (p1[axis] - p0[axis]) * a;
        t0[axis] = t1[axis] - (t1[axis] - t0[axis]) * a;
    } else {
        p1[axis] = p0[axis] + (p1[axis] - p0[axis]) * a;
        t1[axis] = t0[axis] + (t1[axis] - t0[axis]) * a;
    }
    mesh.AddQuad(p0, p1, t0, t1, c);
}

void Image::AddRadialFill(UIMesh& mesh, const Rect& r, const Rect& uv, Color32 c) const {
    float a = Clamp01(fillAmount);
    if (a <= 0) return;
    if (a >= 1) {
        AddSimple(mesh, r, uv, c);
        return;
    }
    // Work on the square [-1, 1]^2 mapped onto the rect: angles are taken there, so a fill of
    // 0.25 always covers one quarter of the picture.
    static constexpr float kStart[4] = {270.f, 0.f, 90.f, 180.f}; // bottom, right, top, left
    float start = kStart[std::clamp(fillOrigin, 0, 3)];
    // Angles grow counterclockwise, so a clockwise fill steps through them backwards.
    float dir = fillClockwise ? -1.f : 1.f;
    float sweep = a * 360.f;
    // Maps a point of the square to the rect and to the UVs alike: (1, 0) is the middle of the
    // right edge in both.
    auto vertexAt = [&](Vec2 n) {
        Vec2 p = r.Center() + n * r.Size() * 0.5f;
        Vec2 t = uv.Center() + n * uv.Size() * 0.5f;
        return mesh.AddVertex(p, t, c);
    };
    // Dividing by the larger component pushes the direction out to the square's border: 0 degrees
    // gives (1, 0) and 45 degrees gives (1, 1).
    auto edgePoint = [](float degrees) {
        float rad = degrees * kDeg2Rad;
        Vec2 d(std::cos(rad), std::sin(rad));
        return d / std::max(std::abs(d.x), std::abs(d.y));
    };
    std::uint32_t centre = vertexAt(Vec2(0.f));
    std::uint32_t prev = vertexAt(edgePoint(start));
    // Corners sit at 45 + 90k degrees; step over every corner inside the sweep, then the end.
    float offsetToCorner = std::fmod(dir > 0 ? 45.f - std::fmod(start, 90.f) + 90.f : std::fmod(start, 90.f) + 45.f, 90.f);
    // The four starts are multiples of 90, so the first corner is 45 degrees away in either
    // direction.
    if (offsetToCorner <= 0) offsetToCorner += 90.f;
    // Without a vertex at each corner passed, a triangle would cut that corner off. A fill of 0.5
    // sweeps 180 degrees: corners at 45 and 135, then the end, make three triangles. A sweep
    // ending exactly on a corner leaves it to the last vertex, so it is not added twice.
    for (float s = offsetToCorner; s < sweep; s += 90.f) {
        std::uint32_t v = vertexAt(edgePoint(start + dir * s));
        mesh.AddTriangle(centre, prev, v);
        prev = v;
    }
    std::uint32_t last = vertexAt(edgePoint(start + dir * sweep));
    mesh.AddTriangle(centre, prev, last);
}

} // namespace engine
