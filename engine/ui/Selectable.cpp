/*
 * Counts pointer events and derives the visual state from those counts and the interactable flag.
 * The handlers only adjust the counts; Update compares the derived state with shown_ and starts a
 * colour fade when they differ, so a direct write to interactable is picked up as well. Enabling
 * and disabling both reset the counts.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    // Tested before hover, so a press that began here stays Pressed after the pointer slides off,
    // until its up event.
    if (pointersDown_ > 0) return State::Pressed;
    if (pointersInside_ > 0) return State::Highlighted;
    return State::Normal;
}

void Selectable::OnPointerEnter(PointerEventData&) { ++pointersInside_; }
void Selectable::OnPointerExit(PointerEventData&) { pointersInside_ = std::max(0, pointersInside_ - 1); }
void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) ++pointersDown_;
}
// Clamped because an up event can arrive for a press that was never counted, or that a reset has
// already dropped.
void Selectable::OnPointerUp(PointerEventData&) { pointersDown_ = std::max(0, pointersDown_ - 1); }

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    pointersInside_ = pointersDown_ = 0;
    ApplyState(true);
}

void Selectable::OnDisable() {
    pointersInside_ = pointersDown_ = 0;
    if (Graphic* g = targetGraphic.Get()) g->CrossFadeColor(Color::White(), 0);
}

void Selectable::Update() {
    if (CurrentState() != shown_) ApplyState(false);
}

void Selectable::ApplyState(bool instant) {
    // Recorded even when no tint follows, otherwise Update would call this again every frame.
    shown_ = CurrentState();
    Graphic* g = targetGraphic.Get();
    if (!g || transition != Transition::ColorTint) return;
    Color c = colors.normalColor;
    switch (shown_) {
    case State::Normal: c = colors.normalColor; break;
    case State::Highlighted: c = colors.highlightedColor; break;
    case State::Pressed: c = colors.pressedColor; break;
    case State::Disabled: c = colors.disabledColor; break;
    }
    float m = colors.colorMultiplier;
    g->CrossFadeColor(Color(c.r * m, c.g * m, c.b * m, c.a * m), instant ? 0.f : colors.fadeDuration);
}

void Selectable::RemapReferences(const CloneMap& map) { map.Remap(targetGraphic); }

} // namespace engine
