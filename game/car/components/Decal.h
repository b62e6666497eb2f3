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
    std::string imageName;                       // its library number, "1" … "600"; kept for a missing picture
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

    // The library number of the picture the layer shows: taken from the picture itself, so a
    // layer made from a picture alone is stored by it; `imageName` when there is no picture.
    std::string PictureName() const;

    // k = target texture size / 1024.
    void Init(float textureKoef);
    void SetSize(float sw, float sh);
    void SetRotation();
    void Flip();
    static engine::Vec2 RotatePoint(engine::Vec2 p, float angle);
    // Drops the prepared picture (the next Init makes it again).
    void Release();

private:
    // What the prepared picture was made from.
    struct Prepared {
        std::weak_ptr<engine::Texture> image; // by owner: a freed picture's address is never mistaken
        float k = 0;
        engine::Vec2 scale{0.f};
        float rotation = 0, perspective = 0;
        bool flip = false;
        bool Same(const Prepared& o) const;
    };
    Prepared prepared_;
};
