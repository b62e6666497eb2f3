#pragma once
// The nose or the tail of a body surface as a map from (arc round the end in plan, height) to a
// point: the arc runs from the centreline over the end face and on round the corner onto the
// flank, so a lamp or grille drawn in these coordinates keeps its size and hugs the body.
#include "content/cars/BodySurface.h"

#include <vector>

namespace content {

class BodyEndMap {
public:
    BodyEndMap(const BodySurface& s, bool front);
    // The point at signed arc `beta` (positive towards +x) and height y, lifted `lift` along the
    // outward normal; `normal` receives that normal when given.
    engine::Vec3 At(float beta, float y, float lift = 0.f, engine::Vec3* normal = nullptr) const;
    bool Front() const { return front_; }

private:
    struct Line {
        std::vector<engine::Vec2> xz; // plan points from the centreline outwards
        std::vector<float> arc;       // arc length at each point
    };
    engine::Vec2 OnLine(const Line& l, float beta) const;
    engine::Vec3 Plain(float beta, float y) const;

    bool front_;
    float y0_ = 0, dy_ = 1;
    std::vector<Line> lines_;
};

} // namespace content
