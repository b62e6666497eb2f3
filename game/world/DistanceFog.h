#pragma once
// Linear distance fog while its object is active: on when it is enabled, off again when it is
// disabled or goes with its scene, so the next scene starts clear.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class DistanceFog : public engine::Component {
public:
    engine::Color color{0.62f, 0.66f, 0.7f, 1};
    float startDistance = 150, endDistance = 650;
    void OnEnable() override;
    void OnDisable() override;
};
