#pragma once
// One orbit view of the garage camera: the orbit angles in degrees (x pitch, y yaw around the
// car, z roll), the point looked at, and the orbit radii along x, y and z (an ellipsoid).
#include "engine/core/Math.h"

struct CamViewParameters {
    engine::Vec3 rotation{0.f};
    engine::Vec3 position{0.f};
    engine::Vec3 distance{0.f};

    friend bool operator==(const CamViewParameters&, const CamViewParameters&) = default;
};
