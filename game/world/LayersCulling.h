#pragma once
// Per-layer drawing distances for the camera on the same object, set when created; layers not
// listed draw to the far plane.
#include "engine/core/Component.h"

class LayersCulling : public engine::Component {
public:
    float trees = 100, highrises = 100, apartments = 100, smallObjects = 100, mediumObjects = 100, race = 100,
          playerCar = 100, opponent = 100, traffic = 100, road = 10000, veryFar = 10000;
    void Awake() override;
};
