#pragma once
// Clips the graphics of its object and of everything below it to the object's rectangle, or to
// the ellipse inside it, however they are moved or turned; the mask itself may turn too.
// Pointers outside the mask miss what it hides. Masks inside masks clip to both.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

#include <vector>

namespace engine {

class ClipMask : public Component {
public:
    enum class Shape { Rectangle, Ellipse };
    Shape shape = Shape::Rectangle;
    int ellipseSegments = 48; // edges of the ellipse's outline

    // The outline of `rect` (the object's own units) in screen pixels, counter-clockwise.
    void Outline(const Rect& rect, const Mat4& toScreen, std::vector<Vec2>& out) const;
};

} // namespace engine
