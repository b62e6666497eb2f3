#pragma once
// Shapes made in code for interface art: an anti-aliased rounded rectangle (nine-sliced, so
// one small picture draws panels of any size), a disc, a ring for gauges and a check mark.
// All white, tinted by the image colour; made once per size and shared.
#include "engine/ui/Sprite.h"

#include <memory>

namespace engine {

class BuiltinSprites {
public:
    static std::shared_ptr<Sprite> RoundedRect(int radiusPixels);
    static std::shared_ptr<Sprite> Circle(int diameterPixels);
    static std::shared_ptr<Sprite> Ring(int diameterPixels, int thicknessPixels);
    static std::shared_ptr<Sprite> Checkmark(int sizePixels);
};

} // namespace engine
