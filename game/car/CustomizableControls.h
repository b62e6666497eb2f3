#pragma once
// The on-screen driving controls of the chosen scheme, which the player can drag and pinch to
// a new place and size. Layouts are stored per scheme in the profile.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class RectTransform;
class Text;
} // namespace engine

class CustomizableControls : public engine::Component {
public:
    engine::Ref<engine::Text> resetText;
    engine::Vec2 scaleRange{0.5f, 2.f};
    engine::Ref<engine::RectTransform> rootCanvasRectTransform;
    std::vector<engine::Ref<engine::RectTransform>> rectTransforms; // every movable control
    std::vector<engine::Vec2> defaultPositions;
    engine::Ref<engine::RectTransform> throttle, brake, turnLeft, turnRight, steeringWheel, handbrakeRect, nitroRect,
        shiftUpRect, shiftDownRect;
    engine::Vec2 handbrakeAccelerometerPosition{-754.5f, 81.675f};
    engine::Vec2 handbrakeButtonsPosition{-45.5f, 278.075f};
    engine::Vec2 nitroAccelerometerPosition{-45.325f, 250.f};
    engine::Vec2 nitroButtonsPosition{-45.325f, 201.075f};

    // drag state
    engine::Vec2 startPosition{0.f}, startScale{1.f}, startTouchPosition{0.f};
    float startMagnitude = 0;
    int touchedRectIndex = -1;
    int selectedRectIndex = -1; // the control last touched; the mouse wheel sizes it
    bool canDrag = false;
    int lastSelectedControlsType = 0;
    engine::Vec2 rectSize{0.f}, minRectPosition{0.f}, maxRectPosition{0.f};

    bool Changeable() const { return changeable_; }
    void SetChangeable(bool on);
    void SaveDefaults();
    void ResetControls();
    void ToggleManualTransmissionButtons(bool show);
    void ShowSelectedControls(int controlsType);
    bool MakeControlInsideScreen();

    // The nine controls in the profile's order: throttle, brake, handbrake, nitro, turn left,
    // turn right, steering wheel, shift up, shift down.
    std::vector<engine::Ref<engine::RectTransform>> NineControls() const;

    void Update() override;

private:
    void StopDrag();
    void ScaleWithWheel(float scroll);
    bool KeepInsideScreen(int index);
    int ControlAt(engine::Vec2 screenPoint) const;
    void BeginDrag(int index, engine::Vec2 touch);
    engine::Vec2 CanvasSize() const;
    bool changeable_ = false;
};
