#pragma once
// Where the "Car/Reflective_Diffuse_Decals" shader puts the edited picture, as plain code: the
// same function the shader evaluates per pixel, for tools and tests that must agree with it.
#include "engine/core/Math.h"

namespace engine {

class Material;

struct DecalPlacement {
    float centerX = 0.5f, centerY = 0.5f; // "_DecalCenterX/Y": area centre, atlas units 0..1
    float posX = 0.f, posY = 0.f;         // "_DecalPosX/Y": offset from the centre
    float scaleX = 1.f, scaleY = 1.f;     // "_DecalScaleX/Y": picture size before turning
    float rotation = 0.f;                 // "_DecalRotation": radians, clockwise on the atlas
    float perspective = 0.f;              // "_DecalPerspective": horizontal shear, -1..1
    bool flip = false;                    // "_DecalFlip": mirrored top to bottom

    static DecalPlacement FromMaterial(const Material& m);
    // The picture's uv shown at atlas point `p` (origin bottom-left); outside 0..1 = not covered.
    Vec2 PictureUV(Vec2 p) const;
    bool Covers(Vec2 p) const;
};

} // namespace engine
