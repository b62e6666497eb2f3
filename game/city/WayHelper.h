#pragma once
// Draws a way point chain as a road outline (a ring round each point, the two road edges
// along each link) for the developer view `--show-lanes`.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

class WayPoint;

class WayHelper : public engine::Component {
public:
    float width = 5;
    engine::Ref<WayPoint> startPoint;
    bool closed = false;
    engine::Color color{1, 1, 1, 1};
    int lastChildCount = 0;
    // Set from the command line: every lane loop gets drawn.
    static bool showLanes;

    void Start() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // The links drawn from `startPoint`: at most 399; a link back to the start ends the chain
    // (drawn only when `closed`), and so does a link between points of different parents,
    // after it is drawn.
    std::vector<std::pair<engine::Vec3, engine::Vec3>> Links() const;
};

// A WayHelper on each lane loop below `lanes` (one object per loop, its way points below it).
void ShowLaneOutlines(engine::Object* lanes, float width);
