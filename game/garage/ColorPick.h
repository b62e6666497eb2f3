#pragma once
// A colour picker: a hue bar beside a saturation/value square, each with a cursor that follows
// a press or a drag. Self-contained, so the vinyl editor can use it as well as the paint menu.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class Image;
class PointerEventData;
class RectTransform;
} // namespace engine

class ColorPick : public engine::Component {
public:
    engine::Ref<engine::RectTransform> rectH, cursorH;
    engine::Ref<engine::Image> imageSV; // shows the pure hue under the square's overlay
    engine::Ref<engine::RectTransform> rectSV, cursorSV;
    float H = 0, S = 0, V = 0; // 0 to 1
    engine::UIEvent<engine::Color> onChanged;

    engine::Color GetColor() const { return FromHSV(H, S, V); }
    // Moves the cursors to `c` and raises onChanged with it.
    void SetColor(const engine::Color& c);
    // Drops every listener of onChanged, then shows or hides the picker.
    void Activate(bool activate);
    void ChangeH(engine::PointerEventData& e);
    void ChangeSV(engine::PointerEventData& e);

    static engine::Color FromHSV(float h, float s, float v);
    static engine::Vec3 ToHSV(const engine::Color& c);

private:
    void PlaceCursors();
};
