#pragma once
// The face that closes the nose or the tail, with openings cut into it. Each opening is a recess:
// the face stops at its edge, walls step in, and a floor lies below the face, so a plate or a
// grille reads as set into the bumper rather than stuck onto it.
#include "content/cars/BodyInsets.h"

#include <vector>

namespace content {

// One height of the face: its two rim points, how the face shades there and its chart coordinates.
struct FaceRow {
    engine::Vec3 left, right;   // rim points, left at x < 0
    engine::Vec3 shadeLeft, shadeRight; // normals at the rim, rounding into the corners
    engine::Vec3 lean;          // the face's own normal at this height
    engine::Vec2 uvLeft, uvRight;
};

struct Opening {
    Outline outline; // convex, in face coordinates (x across, y up)
    float depth;     // of the floor below the face
    int wall, floor; // sub-meshes
};

class EndFace {
public:
    // Rows from the bottom up; rows that do not climb are dropped.
    explicit EndFace(const std::vector<FaceRow>& rows);

    // The face point at (x, y) moved `lift` along the face's normal, which `normal` receives.
    engine::Vec3 At(engine::Vec2 xy, float lift, engine::Vec3* normal = nullptr) const;
    SurfaceMap Map() const;
    float HalfWidth(float y) const;
    float Bottom() const { return rows_.front().left.y; }
    float Top() const { return rows_.back().left.y; }
    // The outline kept `margin` inside the face's edge (its convex hull once clamped).
    Outline Fit(const Outline& o, float margin) const;
    // The face with the openings cut out of it, in `sub`, and each opening's walls and floor.
    // Openings must not overlap.
    void Build(MeshBuilder& b, int sub, const std::vector<Opening>& openings) const;
    // Where a horizontal line at y crosses a convex outline; false when it misses.
    static bool Span(const Outline& o, float y, float& left, float& right);

private:
    FaceRow RowAt(float y) const;
    std::vector<FaceRow> rows_;
};

Outline ConvexHull(Outline points);

} // namespace content
