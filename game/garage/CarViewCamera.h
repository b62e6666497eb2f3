#pragma once
// The garage's orbit camera around the car at the origin. In the free view it turns slowly on
// its own and follows its target view smoothly; AnimateCamera flies it to a preset with an
// overshooting ease. The component sits on the camera; `cam` is a pivot whose orientation is
// the orbit orientation.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/garage/CamViewParameters.h"

namespace engine {
class Object;
}

class CarViewCamera : public engine::Component {
public:
    engine::Ref<engine::Object> cam; // made at Awake when the scene gives none
    // The camera's own target view; presets are copied into it.
    CamViewParameters camVP{{15, 135, 0}, {0, 0.2f, 0}, {3.5f, 4, 4}};
    float speed = 4;
    engine::Vec3 offSet{0, 0.2f, 0};
    engine::Vec3 k{0.2f, 1, 0.2f};
    engine::Vec3 curLook{0, 0.2f, 0};
    engine::Vec3 curDistance{0.f};
    bool rotate = true;
    bool smoothRotate = true;
    float timer = 0;
    engine::Vec3 fromAngle{0.f};
    float speedBackAnimation = 1;
    float speedBackCurrent = 1;

    void AnimateCamera(const CamViewParameters& to);
    // The easing curve: p^2 ((x + 1) p - x) with p = 1 - min(progress, 1); 1 at the start, below
    // 0 past the middle (the overshoot), 0 at the end.
    static float Back(float progress, float x);
    // Above 360 comes down by 360, 0 and below go up by 360.
    static float WrapYaw(float yaw);

    void Awake() override;
    void LateUpdate() override;

private:
    void FollowSmoothly(float dt);
    void RunPresetAnimation();
    void RollCameraWithPivot();
};
