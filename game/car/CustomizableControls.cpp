/*
 * Shows the on-screen controls of one scheme, lays them out from defaults and the profile, and
 * lets touches or the mouse wheel move and resize them. SaveDefaults has to run while the controls
 * stand at their designed places, because ShowSelectedControls first goes back to those positions
 * and then applies the stored layout. Editing happens in Update, and only after
 * SetChangeable(true). The drag state holds an index into rectTransforms plus the position, scale
 * and touch at which the gesture began, and movement is measured from that start. Edits change the
 * rects alone; nothing here writes them back to the profile.
 */
#include "game/car/CustomizableControls.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/ui/RectTransform.h"
#include "game/records/PlayerData.h"

#include <algorithm>

using namespace engine;

namespace {
void Show(const Ref<RectTransform>& r, bool on) {
    if (r) r->GetObject()->SetActive(on);
}
} // namespace

std::vector<Ref<RectTransform>> CustomizableControls::NineControls() const {
    return {throttle, brake, handbrakeRect, nitroRect, turnLeft, turnRight, steeringWheel, shiftUpRect, shiftDownRect};
}

// Switching editing off also ends a drag under way and forgets the selection, so a later session
// starts with no control picked for the wheel.
void CustomizableControls::SetChangeable(bool on) {
    changeable_ = on;
    if (!on) {
        StopDrag();
        selectedRectIndex = -1;
    }
}

void CustomizableControls::SaveDefaults() {
    defaultPositions.clear();
    // A missing rect still gets an entry, so that both lists keep matching indices.
    for (auto& r : rectTransforms) defaultPositions.push_back(r ? r->anchoredPosition : Vec2(0.f));
}

void CustomizableControls::StopDrag() {
    canDrag = false;
    touchedRectIndex = -1;
}

// Handbrake and nitro are placed after the loop because their default depends on the scheme: type
// 0 uses the accelerometer positions, any other type the button positions. When defaults were
// never saved, the loop resets only the scale.
void CustomizableControls::ResetControls() {
    StopDrag();
    for (size_t i = 0; i < rectTransforms.size(); ++i) {
        auto& r = rectTransforms[i];
        if (!r) continue;
        if (i < defaultPositions.size()) r->anchoredPosition = defaultPositions[i];
        r->SetLocalScale({1, 1, 1});
    }
    bool tilt = lastSelectedControlsType == 0;
    if (handbrakeRect) handbrakeRect->anchoredPosition = tilt ? handbrakeAccelerometerPosition : handbrakeButtonsPosition;
    if (nitroRect) nitroRect->anchoredPosition = tilt ? nitroAccelerometerPosition : nitroButtonsPosition;
}

void CustomizableControls::ToggleManualTransmissionButtons(bool show) {
    Show(shiftUpRect, show);
    Show(shiftDownRect, show);
}

// Type 0 hides the pedals and the steering controls, 1 shows the pedals with turn buttons, 2 the
// pedals with the wheel. The shift buttons' visibility is left to ToggleManualTransmissionButtons.
void CustomizableControls::ShowSelectedControls(int t) {
    lastSelectedControlsType = t;
    ResetControls();
    Show(throttle, t != 0);
    Show(brake, t != 0);
    Show(turnLeft, t == 1);
    Show(turnRight, t == 1);
    Show(steeringWheel, t == 2);
    // With no profile or an unknown type, the defaults just set by ResetControls stand.
    if (!PlayerData::data || t < 0 || t > 2) return;
    const PlayerData& p = *PlayerData::data;
    // This order must match NineControls, since the loop pairs the two by index. Each stored list
    // is indexed by scheme, and one too short for scheme t leaves that control at its default.
    const std::vector<PlayerData::Control>* stored[9] = {
        &p.throttleControl, &p.brakeControl, &p.handbrakeControl, &p.nitroControl, &p.turnLeftControl,
        &p.turnRightControl, &p.steeringWheelControl, &p.shiftUpControl, &p.shiftDownControl};
    auto controls = NineControls();
    for (size_t i = 0; i < controls.size(); ++i) {
        if (!controls[i] || size_t(t) >= stored[i]->size()) continue;
        const PlayerData::Control& c = (*stored[i])[size_t(t)];
        if (c.scale < scaleRange.x) continue; // never arranged: keep the default
        controls[i]->anchoredPosition = {c.x, c.y};
        controls[i]->SetLocalScale({c.scale, c.scale, 1});
    }
}

Vec2 CustomizableControls::CanvasSize() const {
    if (rootCanvasRectTransform) return rootCanvasRectTransform->Size();
    // Without a canvas, assume one 800 units wide with the screen's proportions: 1920 x 1080 gives
    // 800 x 450.
    return {800.f, 800.f * float(Screen::Height()) / float(std::max(1, Screen::Width()))};
}

bool CustomizableControls::MakeControlInsideScreen() { return KeepInsideScreen(touchedRectIndex); }

// Clamps the control to the canvas and returns true if it had to be moved. Limits are relative to
// the anchors: on an 800 wide canvas, a control anchored at the right edge (1), 100 wide, with
// pivot 0.5 and scale 1 has h = 50, low = -800 and high = 0, so x stays within -750 to -50.
bool CustomizableControls::KeepInsideScreen(int index) {
    if (index < 0 || size_t(index) >= rectTransforms.size()) return false;
    RectTransform* r = rectTransforms[size_t(index)].Get();
    if (!r) return false;
    Vec2 canvas = CanvasSize();
    Vec3 s = r->LocalScale();
    Vec2 h = r->pivot * r->sizeDelta * Vec2(s.x, s.y);
    Vec2 low = r->anchorMin * -canvas;
    Vec2 high = canvas * (Vec2(1.f) - r->anchorMax);
    Vec2 p = r->anchoredPosition;
    bool moved = false;
    for (int a = 0; a < 2; ++a) {
        if (p[a] - h[a] < low[a]) {
            p[a] = low[a] + h[a];
            moved = true;
        } else if (p[a] + h[a] > high[a]) {
            p[a] = high[a] - h[a];
            moved = true;
        }
    }
    r->anchoredPosition = p;
    return moved;
}

int CustomizableControls::ControlAt(Vec2 screenPoint) const {
    // Searches from the end, so where controls overlap the later one in the list is picked. Hidden
    // controls cannot be hit.
    for (int i = int(rectTransforms.size()) - 1; i >= 0; --i) {
        const auto& r = rectTransforms[size_t(i)];
        if (r && r->GetObject()->ActiveInHierarchy() && r->ContainsScreenPoint(screenPoint)) return i;
    }
    return -1;
}

// Expects an index from ControlAt, which guarantees that the rect exists. A touch on empty space
// (-1) cancels the drag but keeps the earlier selection for the wheel.
void CustomizableControls::BeginDrag(int index, Vec2 touch) {
    touchedRectIndex = index;
    canDrag = index >= 0;
    if (!canDrag) return;
    selectedRectIndex = index;
    startPosition = rectTransforms[size_t(index)]->anchoredPosition;
    startTouchPosition = touch;
}

// A desktop has no pinch: the wheel sizes the control under the pointer, or else the one
// last touched, within the same range.
void CustomizableControls::ScaleWithWheel(float scroll) {
    int index = ControlAt(Input::MousePosition());
    if (index < 0) index = selectedRectIndex;
    if (index < 0 || size_t(index) >= rectTransforms.size()) return;
    RectTransform* r = rectTransforms[size_t(index)].Get();
    if (!r || !r->GetObject()->ActiveInHierarchy()) return;
    selectedRectIndex = index;
    float scale = std::clamp(r->LocalScale().x + scroll, scaleRange.x, scaleRange.y);
    r->SetLocalScale({scale, scale, 1});
    // A control that grows near an edge could stick out, so it is pushed back in.
    KeepInsideScreen(index);
    if (index == touchedRectIndex) startScale = {scale, scale}; // a pinch under way goes on from here
}

void CustomizableControls::Update() {
    if (!changeable_) return;
    if (float scroll = Input::GetAxis("Mouse ScrollWheel"); scroll != 0.f) ScaleWithWheel(scroll);
    const auto& touches = Input::Touches();
    Vec2 canvas = CanvasSize();
    Vec2 screen(float(std::max(1, Screen::Width())), float(std::max(1, Screen::Height())));
    if (touches.size() == 1) {
        const Touch& t = touches[0];
        if (t.phase == TouchPhase::Began) BeginDrag(ControlAt(t.position), t.position);
        else if (canDrag && (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Ended)) {
            RectTransform* r = rectTransforms[size_t(touchedRectIndex)].Get();
            if (!r) return StopDrag();
            // Touches are in pixels and positions in canvas units, hence the ratio: on a 1600 wide
            // screen with an 800 wide canvas, 100 pixels move the control 50 units.
            r->anchoredPosition = startPosition + (t.position - startTouchPosition) * (canvas / screen);
            if (MakeControlInsideScreen()) {
                // At an edge the drag starts afresh from here. Otherwise the finger would first
                // have to undo its whole overshoot before the control moved back.
                startPosition = r->anchoredPosition;
                startTouchPosition = t.position;
            }
        }
    } else if (touches.size() == 2) {
        const Touch& a = touches[0];
        const Touch& b = touches[1];
        if (a.phase == TouchPhase::Began || b.phase == TouchPhase::Began) {
            // If the first finger holds no control, the second may pick one, so a pinch works when
            // either finger began on it.
            if (!canDrag) BeginDrag(ControlAt(b.position), b.position);
            if (canDrag) {
                Vec3 s = rectTransforms[size_t(touchedRectIndex)]->LocalScale();
                startScale = {s.x, s.y};
                startMagnitude = glm::length(a.position - b.position);
            }
        } else if (canDrag && (a.phase == TouchPhase::Moved || b.phase == TouchPhase::Moved ||
                               a.phase == TouchPhase::Ended || b.phase == TouchPhase::Ended)) {
            RectTransform* r = rectTransforms[size_t(touchedRectIndex)].Get();
            if (!r) return StopDrag();
            float dist = glm::length(a.position - b.position);
            float width = std::max(1.f, r->sizeDelta.x);
            // Scale grows by the change in finger distance, in canvas units, over the unscaled
            // width: 40 pixels further apart at a ratio of 0.5 on a 100 wide control adds 0.2.
            float scale = startScale.x + (dist - startMagnitude) * (canvas.x / screen.x) / width;
            if (scale < scaleRange.x || scale > scaleRange.y) {
                scale = std::clamp(scale, scaleRange.x, scaleRange.y);
                // At a limit the pinch is measured anew, so reversing the fingers takes effect at
                // once.
                startScale = {scale, scale};
                startMagnitude = dist;
            }
            r->SetLocalScale({scale, scale, 1});
            bool ended = a.phase == TouchPhase::Ended || b.phase == TouchPhase::Ended;
            // The clamp must stand first in this condition; after a true `ended` it would be
            // skipped. When one finger lifts, the drag is rebased on the remaining one, so the
            // control does not jump as the gesture goes on with a single touch.
            if (MakeControlInsideScreen() || ended) {
                const Touch& stay = a.phase == TouchPhase::Ended ? b : a;
                startPosition = r->anchoredPosition;
                startTouchPosition = stay.position;
            }
        }
    } else {
        // No touches, or more than two, end the drag. This is also what clears the state in the
        // frame after a last finger lifts.
        StopDrag();
    }
}
