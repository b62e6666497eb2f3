#pragma once
// Base of everything an interface draws (images, text). A graphic is drawn where its rect
// transform puts it, tinted by `color` and by the transition tint of a control using it, and
// is hit by pointers when `raycastTarget` is set, whatever its alpha.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class Canvas;
class RectTransform;
class TextureAsset;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;

    // Blends the transition tint towards `target` over `duration` seconds of unscaled time.
    void CrossFadeColor(const Color& target, float duration, bool useAlpha = true);
    // The current transition tint (white when no control tints it).
    const Color& TintColor() const { return tint_; }
    // What the draw colour is: color times the tint.
    Color DrawColor() const { return Multiply(color, tint_); }

    // The texture to draw with; nullptr draws plain colour.
    virtual TextureAsset* MainTexture() const { return nullptr; }
    // Fills `mesh` (cleared by the caller) with triangles in the element's own units.
    // `pixelsPerUnit` is the canvas scale, for text rasterised at screen resolution.
    virtual void PopulateMesh(UIMesh& mesh, const Rect& rect, float pixelsPerUnit) = 0;
    // Whether the pointer at `localPoint` (own units) hits it, given it lies in the rectangle.
    virtual bool HitsLocalPoint(Vec2 localPoint) const { return true; }
    // Whether the drawer moves each quad to whole screen pixels (text).
    virtual bool SnapsToPixels() const { return false; }

    void Update() override;

private:
    Color tint_ = Color::White();
    Color fadeFrom_ = Color::White(), fadeTo_ = Color::White();
    float fadeTime_ = 0, fadeDuration_ = 0;
};

} // namespace engine
