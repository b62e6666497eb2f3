/*
 * Keeps a value within a range and mirrors it into the anchors of the fill and handle rects.
 * Setters and drags go through Set, which clamps, stores, redraws and then notifies. A pointer
 * position becomes a fraction of the travel area along one axis, then a value. Update clamps again
 * each frame because the range fields are public and can change without a call.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

float Slider::ClampValue(float v) const {
    // Ordered here so that a range running downwards still clamps: with minValue 10 and maxValue
    // 0, an input of 12 gives 10.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::nearbyint(v); // halves to even
    return v;
}

float Slider::Value() const { return ClampValue(value_); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    float nv = ClampValue(v);
    bool changed = nv != value_;
    value_ = nv;
    // The value and visuals are settled before listeners run, so a listener that sets the same
    // value again finds no change and fires nothing.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(nv);
}

float Slider::NormalizedValue() const {
    if (minValue == maxValue) return 0.f;
    return InverseLerp(minValue, maxValue, Value());
}

void Slider::SetNormalizedValue(float n) { SetValue(LerpUnclamped(minValue, maxValue, Clamp01(n))); }

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    int a = Axis();
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 lo(0.f), hi(1.f);
        // A reversed fill grows from the far end: at n = 0.25 it covers 0.75 to 1 instead of 0 to
        // 0.25.
        if (Reversed()) lo[a] = 1.f - n;
        else hi[a] = n;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 lo(0.f), hi(1.f);
        lo[a] = hi[a] = Reversed() ? 1.f - n : n;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // Positions are read across the area the handle (or the fill) moves in.
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.Get()) area = h->ParentRectTransform();
    else if (RectTransform* f = fillRect.Get()) area = f->ParentRectTransform();
    if (!area) area = GetObject()->GetComponent<RectTransform>();
    if (!area) return;
    Vec2 local;
    if (!area->ScreenPointToLocalPoint(e.position, local)) return;
    Rect r = area->GetRect();
    int a = Axis();
    float size = r.Size()[a];
    if (size <= 0) return;
    float n = Clamp01((local[a] - r.Min()[a]) / size);
    // Undoes the mirroring of UpdateVisuals, so the handle lands under the pointer in all four
    // directions.
    SetNormalizedValue(Reversed() ? 1.f - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsActiveAndEnabled() && IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsActiveAndEnabled() && IsInteractable()) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Corrected silently, whereas the same correction in Update fires onValueChanged.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::Update() {
    Selectable::Update();
    // The range may have been changed through the fields.
    float v = ClampValue(value_);
    if (v != value_) Set(v, true);
    else UpdateVisuals();
}

void Slider::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(fillRect);
    map.Remap(handleRect);
}

} // namespace engine
