#pragma once
// A free camera for looking round a scene on a desktop, on the camera's object: the wheel
// zooms, Alt with the left button orbits the pivot, the right button looks round, the middle
// button pans, and a middle click without a drag flies the pivot to the point clicked.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class Camera;
class Object;
} // namespace engine

class FreeOrbitCamera : public engine::Component {
public:
    engine::Camera* camera = nullptr;
    engine::Ref<engine::Object> pivot;
    bool canChangePivot = false;
    engine::Vec2 zoomRange{0.1f, 15.f};
    engine::Vec3 lastMousePosition{0.f};
    bool animatingPivot = false;

    void AnimatePivotPosition(engine::Vec3 to);

    void Start() override;
    void LateUpdate() override;

private:
    engine::Sequence PivotSequence(engine::Vec3 to);
};
