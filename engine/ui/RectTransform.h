#pragma once
// Placement of an interface element inside its parent's rectangle. Units are canvas units,
// y up. The anchors are fractions of the parent rectangle (min and max corner); the element's
// size is the anchors' span plus sizeDelta; its pivot (fraction of its own size) sits at the
// anchor reference point plus anchoredPosition. Scale and rotation are the object's local
// scale and rotation (a z rotation turns the element counter-clockwise on screen).
// "Screen" below means pixels from the bottom-left of the screen.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

#include <array>

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.f, 0.f};
    Vec2 sizeDelta{100.f, 100.f};

    // The element's rectangle in its own units, relative to its pivot.
    Rect GetRect() const;
    Vec2 Size() const { return GetRect().Size(); }
    // Nearest rect transform above this one; nullptr at the root.
    RectTransform* ParentRectTransform() const;
    // The root canvas this element belongs to (nullptr outside any canvas).
    Canvas* RootCanvas() const;

    // Maps the element's own units (pivot at 0, 0) to screen pixels.
    Mat4 LocalToScreenMatrix() const;
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> GetScreenCorners() const;
    // Screen-pixel bounding box of the corners.
    Rect ScreenRect() const;

    // Screen point to the element's own units; false when the element is turned edge-on.
    bool ScreenPointToLocalPoint(Vec2 screenPoint, Vec2& localPoint) const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;

    // Convenience over the object's transform.
    Vec3 LocalScale() const;
    void SetLocalScale(const Vec3& s);
    // Resizes along one axis keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Offsets of the lower-left and upper-right corners from their anchors.
    Vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1.f) - pivot); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Fills the parent: anchors 0..1, no offsets.
    void Stretch();

    // The rectangle and matrix of this element in one walk up the tree (used by drawing).
    void ComputeLayout(Rect& rect, Mat4& localToScreen) const;
    // The same from the parent's already-known layout (the draw pass walks down the tree).
    void ComputeLayoutFromParent(const Rect& parentRect, const Mat4& parentToScreen, Rect& rect,
                                 Mat4& localToScreen) const;
    // The layout of a root element covering its canvas (or the screen, outside any canvas).
    void ComputeRootLayout(Rect& rect, Mat4& localToScreen) const;
};

// The static helpers game code expects by these names.
class RectTransformUtility {
public:
    // `camera` is unused: every canvas is a screen-space overlay.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, const void* camera,
                                                   Vec2& localPoint) {
        return rect.ScreenPointToLocalPoint(screenPoint, localPoint);
    }
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint, const void* camera = nullptr) {
        return rect.ContainsScreenPoint(screenPoint);
    }
};

} // namespace engine
