#pragma once
// One vinyl layer: a picture from the vinyl library placed on one body area, scaled, sheared,
// rotated, mirrored and tinted. Init prepares the working picture that CarDecals composes.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "game/records/Vinyls.h"

#include <memory>
#include <string>

class Decal {
public:
    // Body areas; the names double as material-name tokens.
    enum class Side { LeftSide = 0, RightSide = 1, TopHood = 2, BumperFront = 3, BumperRear = 4 };
    static constexpr int kSideCount = records::kDecalSides;
    static const char* SideName(Side s);

    bool changed = false;
    Side side = Side::LeftSide;
    std::shared_ptr<engine::Texture> decalImage; // the vinyl picture
    std::string imageName;                       // its library number, "1" … "600"
    std::shared_ptr<engine::Texture> decal;      // working copy after scale, shear, rotation, flip
    bool isInit = false;
    engine::Color color = engine::Color::White();
    int width = 0, height = 0;
    bool flip = false;
    float rotation = 0;    // degrees
    float perspective = 0; // horizontal shear, -1 … 1
    engine::Vec2 position{0.f}; // offset from the area's centre, in atlas units
    engine::Vec2 scale{1.f};
    int offsetX = 0, offsetY = 0;

    // k = target texture size / 1024.
    void Init(float textureKoef);
    void SetSize(float sw, float sh);
    void SetRotation();
    void Flip();
    static engine::Vec2 RotatePoint(engine::Vec2 p, float angle);
};
