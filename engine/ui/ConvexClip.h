#pragma once
// Cutting interface triangles to a convex outline (counter-clockwise, screen pixels): what the
// masks draw and what pointers may hit.
#include "engine/core/Math.h"
#include "engine/ui/UIMesh.h"

#include <span>
#include <vector>

namespace engine {

// Edges included.
bool InsideConvex(Vec2 p, std::span<const Vec2> outline);

// Keeps the part of the convex polygon `poly` inside `outline`, texture corners and colours
// interpolated along the cut edges; `out` is empty when nothing is inside.
void ClipToConvex(std::span<const UIVertex> poly, std::span<const Vec2> outline, std::vector<UIVertex>& out,
                  std::vector<UIVertex>& scratch);

// The same for a bare outline: `poly` becomes its overlap with `outline`.
void ClipToConvex(std::vector<Vec2>& poly, std::span<const Vec2> outline, std::vector<Vec2>& scratch);

} // namespace engine
