#pragma once
// A rival's looks, put on when the race sends it onto the road: one random variant of each
// body kit part, one of five body colours on its own copy of "body_rival", the scene's
// reflection, and no neon.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <optional>

namespace engine {
class Material;
}

class RivalTuning : public engine::Component {
public:
    std::array<engine::Color, 5> colors = {engine::Color(0.5f, 0, 0, 1), engine::Color(0, 0.3125f, 0, 1),
                                           engine::Color(0, 0.25f, 0.5f, 1), engine::Color(0.125f, 0.125f, 0.125f, 1),
                                           engine::Color(0.875f, 0.875f, 0.875f, 1)};
    // The variant shown of each kit part (front bumper, rear bumper, skirt, wing, hood) and the
    // colour (index into colors); -1 where nothing was chosen.
    struct Look {
        std::array<int, 5> kit{-1, -1, -1, -1, -1};
        int color = -1;
    };
    // Set before start to dress the car as before (a restarted race keeps its rivals' looks);
    // parts left at -1 are chosen at random.
    std::optional<Look> preset;

    // The colour chosen at start (index into colors), -1 before.
    int ChosenColor() const { return chosen_.color; }
    const Look& Chosen() const { return chosen_; }

    void Start() override;

    // The reflective finish `paint` 0, 1 or 2 on `m`; other values leave it as it is.
    static void SetPaint(engine::Material& m, int paint);

private:
    Look chosen_;
};
