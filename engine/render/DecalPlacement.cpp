/*
 * Reads a decal's placement from material floats and maps atlas points into the picture by undoing
 * that placement.
 */
#include "engine/render/DecalPlacement.h"

#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>

namespace engine {

DecalPlacement DecalPlacement::FromMaterial(const Material& m) {
    DecalPlacement d;
    d.centerX = m.GetFloat("_DecalCenterX");
    d.centerY = m.GetFloat("_DecalCenterY");
    d.posX = m.GetFloat("_DecalPosX");
    d.posY = m.GetFloat("_DecalPosY");
    d.scaleX = m.GetFloat("_DecalScaleX");
    d.scaleY = m.GetFloat("_DecalScaleY");
    d.rotation = m.GetFloat("_DecalRotation");
    d.perspective = m.GetFloat("_DecalPerspective");
    d.flip = m.GetFloat("_DecalFlip") > 0.5f;
    return d;
}

// Keep in step with DecalPictureUV in the shader source.
Vec2 DecalPlacement::PictureUV(Vec2 p) const {
    // Mirrors about the middle of the atlas, before the centre is subtracted.
    if (flip) p.y = 1.f - p.y;
    Vec2 d = p - Vec2(centerX + posX, centerY + posY);
    float c = std::cos(rotation), s = std::sin(rotation);
    // Turns the offset back: at a quarter turn, (0, -0.25) becomes (0.25, 0), the picture's right
    // side.
    Vec2 r(d.x * c - d.y * s, d.y * c + d.x * s);
    Vec2 size(scaleX, scaleY);
    Vec2 half = size * 0.5f;
    Vec2 q = r + half;
    // The shear is zero at mid-height and opposite at the two edges: scale 1 and perspective 0.5
    // shift the top by 0.25.
    q.x -= perspective * half.x * (q.y - half.y) / std::max(half.y, 1e-6f);
    return q / glm::max(size, Vec2(1e-6f));
}

bool DecalPlacement::Covers(Vec2 p) const {
    Vec2 uv = PictureUV(p);
    return uv.x >= 0.f && uv.x <= 1.f && uv.y >= 0.f && uv.y <= 1.f;
}

} // namespace engine
