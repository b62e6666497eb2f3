#pragma once
// A traffic car's colour: the car keeps its own copies of its model's paint materials, and the
// pool repaints them from a palette of everyday car colours each time it sends the car out, so
// the street is not a parade of the models' stock colours.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {
class Material;
}

class TrafficPaint : public engine::Component {
public:
    // white, black, silver, grey, dark blue, red, dark green, beige, light blue, yellow
    static constexpr std::array<engine::Color, 10> palette = {
        engine::Color(0.88f, 0.88f, 0.86f, 1), engine::Color(0.04f, 0.04f, 0.05f, 1),
        engine::Color(0.62f, 0.64f, 0.66f, 1), engine::Color(0.3f, 0.31f, 0.33f, 1),
        engine::Color(0.05f, 0.1f, 0.3f, 1),   engine::Color(0.55f, 0.04f, 0.04f, 1),
        engine::Color(0.05f, 0.2f, 0.11f, 1),  engine::Color(0.66f, 0.6f, 0.47f, 1),
        engine::Color(0.34f, 0.5f, 0.66f, 1),  engine::Color(0.8f, 0.62f, 0.08f, 1)};

    // Gives the car under this object its own copy of each paint material (one copy per
    // material, shared by the car's panels that wore it), before the car first draws.
    void TakeOwnPaint();
    // A colour of the palette at random, on every paint material of the car.
    void Repaint();
    // Index into palette of the colour worn, -1 before the first Repaint.
    int ColorIndex() const { return chosen_; }
    const std::vector<std::shared_ptr<engine::Material>>& Paints() const { return paints_; }

private:
    std::vector<std::shared_ptr<engine::Material>> paints_;
    int chosen_ = -1;
};
