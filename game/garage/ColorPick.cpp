/*
 * Keeps a picked colour as hue, saturation and value, each 0 to 1, and ties it to two cursors. A
 * pointer on the hue strip or the saturation and value square updates its part, moves the cursors
 * and then tells the listeners; SetColor takes the same path from a given colour.
 */
#include "game/garage/ColorPick.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

using namespace engine;

Color ColorPick::FromHSV(float h, float s, float v) {
    float c = s * v;
    // Hue 1 wraps to sector 0, so both ends of the strip are red.
    float sector = std::fmod(6 * h, 6.f);
    float x = c * (1 - std::abs(std::fmod(6 * h, 2.f) - 1));
    float m = v - c;
    if (sector < 0) return Color::Black();
    float r = 0, g = 0, b = 0;
    if (sector < 1) r = c, g = x;
    else if (sector < 2) r = x, g = c;
    else if (sector < 3) g = c, b = x;
    else if (sector < 4) g = x, b = c;
    else if (sector < 5) r = x, b = c;
    else r = c, b = x;
    return {std::clamp(r + m, 0.f, 1.f), std::clamp(g + m, 0.f, 1.f), std::clamp(b + m, 0.f, 1.f), 1.f};
}

Vec3 ColorPick::ToHSV(const Color& c) {
    float max = std::max({c.r, c.g, c.b}), min = std::min({c.r, c.g, c.b});
    float d = max - min;
    float hue = 0;
    if (d > 0) {
        // Red with more blue than green would go negative, so a full turn is added: (1, 0, 0.5)
        // gives 5.5, hue 0.917.
        if (max == c.r) hue = (c.g - c.b) / d + (c.g < c.b ? 6.f : 0.f);
        else if (max == c.g) hue = (c.b - c.r) / d + 2;
        else hue = (c.r - c.g) / d + 4;
    }
    // Greys get hue 0, and black gets saturation 0 instead of a division by zero.
    return {hue / 6, max == 0 ? 0.f : d / max, max};
}

void ColorPick::SetColor(const Color& c) {
    Vec3 hsv = ToHSV(c);
    H = hsv.x, S = hsv.y, V = hsv.z;
    PlaceCursors();
    // Listeners receive the colour as given, not one rebuilt from HSV.
    onChanged.Invoke(c);
}

void ColorPick::Activate(bool activate) {
    // Listeners are dropped on opening as well as closing, so they have to be added after
    // Activate.
    onChanged.RemoveAllListeners();
    GetObject()->SetActive(activate);
}

void ColorPick::PlaceCursors() {
    if (rectH && cursorH) cursorH->anchoredPosition.y = H * rectH->GetRect().height;
    if (rectSV && cursorSV) {
        Rect r = rectSV->GetRect();
        cursorSV->anchoredPosition = Vec2(S * r.width, V * r.height);
    }
    if (imageSV) imageSV->color = FromHSV(H, 1, 1);
}

namespace {
// The pointer in the rectangle's units from its lower left corner, kept inside it.
Vec2 LocalFromCorner(const RectTransform& rect, const PointerEventData& e) {
    Vec2 local(0.f);
    rect.ScreenPointToLocalPoint(e.position, local);
    Rect r = rect.GetRect();
    // Local points count from the pivot: with pivot 0.5 and width 200, -100 becomes 0.
    Vec2 p = local + rect.pivot * Vec2(r.width, r.height);
    return {std::clamp(p.x, 0.f, r.width), std::clamp(p.y, 0.f, r.height)};
}
} // namespace

void ColorPick::ChangeH(PointerEventData& e) {
    if (!rectH) return;
    float height = rectH->GetRect().height;
    if (height <= 0) return;
    H = LocalFromCorner(*rectH, e).y / height;
    PlaceCursors();
    onChanged.Invoke(GetColor());
}

void ColorPick::ChangeSV(PointerEventData& e) {
    if (!rectSV) return;
    Rect r = rectSV->GetRect();
    // A rectangle without size would divide by zero below.
    if (r.width <= 0 || r.height <= 0) return;
    Vec2 p = LocalFromCorner(*rectSV, e);
    S = p.x / r.width, V = p.y / r.height;
    PlaceCursors();
    onChanged.Invoke(GetColor());
}
