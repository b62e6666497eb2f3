#pragma once
// A picture for images: a rectangle of a texture (in pixels, y up) with a pivot and, for
// sliced drawing, a border (left, bottom, right, top, in pixels) that keeps its size while the
// middle stretches. pixelsPerUnit 100 draws one texture pixel per canvas unit.
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/Rect.h"

#include <memory>
#include <string>

namespace engine {

class Sprite : public Resource {
public:
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.f;
    Vec4 border{0.f}; // left, bottom, right, top

    // `pivot` is a fraction of `rect` (0.5, 0.5 is its centre).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                          float pixelsPerUnit = 100.f, Vec4 border = Vec4(0.f));
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture);

    // Texture coordinates (0..1) of `rect`.
    Rect UVRect() const;
};

} // namespace engine
