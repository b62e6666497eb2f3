#pragma once
// Keeps its object under the main camera across the ground (x and z, never y), so a far
// backdrop stays at its distance wherever the camera goes, as the sky does.
#include "engine/core/Component.h"

class StayAroundCamera : public engine::Component {
public:
    void LateUpdate() override;
};
