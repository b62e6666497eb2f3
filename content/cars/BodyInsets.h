#pragma once
// Shapes set into a body panel - lamps, grilles, plates, flaps - drawn as closed outlines in
// a surface map's 2D coordinates and built as rings stepping in and out of the surface.
#include "content/common/MeshBuilder.h"

#include <functional>
#include <vector>

namespace content {

using Outline = std::vector<engine::Vec2>;
// Point of the surface at 2D coordinates uv lifted along the outward normal, which it returns.
using SurfaceMap = std::function<engine::Vec3(engine::Vec2 uv, float lift, engine::Vec3* normal)>;

Outline Ellipse(engine::Vec2 centre, engine::Vec2 radii, int points = 16);
// A polygon with its corners cut round (Chaikin), `passes` times.
Outline Rounded(const Outline& polygon, int passes = 2);
Outline Box2(engine::Vec2 centre, engine::Vec2 half, int passes = 2);
Outline Mirrored(const Outline& o); // the same shape on the other side of u = 0
engine::Vec2 CentreOf(const Outline& o);

// A band between two copies of the outline scaled about its centre, each at its own lift.
struct Ring {
    float outerScale, outerLift, innerScale, innerLift;
    int sub;
};
// The rings from the outside in; a cap of `capSub` (when >= 0) closes the innermost one.
void Inset(MeshBuilder& b, const SurfaceMap& map, const Outline& outline, const std::vector<Ring>& rings,
           int capSub = -1, float capLift = 0.f);
// A strip of half-width `halfWidth` along surface points, lifted along their normals.
void Ribbon(MeshBuilder& b, int sub, const std::vector<engine::Vec3>& points, const std::vector<engine::Vec3>& normals,
            float halfWidth, float lift);

} // namespace content
