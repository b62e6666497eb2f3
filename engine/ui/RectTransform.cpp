/*
 * Works out where an element lies on screen by walking up to its topmost rect transform and
 * composing layouts on the way back down. Nothing is cached: GetRect, the matrix, the corners and
 * the hit tests each run ComputeLayout afresh, so their cost grows with depth. A layout's
 * rectangle is relative to the element's pivot, the point its matrix places, so the two belong
 * together.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Object.h"
#include "engine/platform/Window.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {
namespace {
// Translation times rotation times scale: scaling the columns makes the scale act first, along the
// element's own axes.
Mat4 TRS(Vec2 t, const Quat& r, const Vec3& s) {
    Mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(t.x, t.y, 0.f, 1.f);
    return m;
}
} // namespace

RectTransform* RectTransform::ParentRectTransform() const {
    for (Object* p = GetObject()->Parent(); p; p = p->Parent())
        if (auto* rt = p->GetComponent<RectTransform>()) return rt;
    return nullptr;
}

Canvas* RectTransform::RootCanvas() const {
    // Each hit overwrites the last, so the outermost canvas wins over nested ones.
    Canvas* found = nullptr;
    for (Object* o = GetObject(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

void RectTransform::ComputeRootLayout(Rect& rect, Mat4& localToScreen) const {
    const Canvas* canvas = GetObject()->GetComponent<Canvas>();
    float scale = canvas ? canvas->ScaleFactor() : 1.f;
    Vec2 size = canvas ? canvas->Size() : Vec2(float(Screen::Width()), float(Screen::Height()));
    // The anchors play no part here. An 800 by 600 canvas at scale 2 with a centred pivot gives a
    // rectangle from (-400, -300) to (400, 300); adding the pivot offset and then scaling maps it
    // to (0, 0) to (1600, 1200) in pixels.
    rect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    localToScreen = glm::scale(Mat4(1.f), Vec3(scale, scale, 1.f)) *
                    glm::translate(Mat4(1.f), Vec3(pivot * size, 0.f));
}

void RectTransform::ComputeLayoutFromParent(const Rect& parent, const Mat4& parentToScreen, Rect& rect,
                                            Mat4& localToScreen) const {
    Vec2 aMin = parent.PointAt(anchorMin);
    Vec2 aMax = parent.PointAt(anchorMax);
    // In a parent 800 wide, anchors 0 to 1 with sizeDelta -20 give 780; equal anchors leave
    // sizeDelta as the size.
    Vec2 size = aMax - aMin + sizeDelta;
    Vec2 pivotInParent = aMin + (aMax - aMin) * pivot + anchoredPosition;
    rect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    const Object* o = GetObject();
    localToScreen = parentToScreen * TRS(pivotInParent, o->LocalRotation(), o->LocalScale());
}

void RectTransform::ComputeLayout(Rect& rect, Mat4& localToScreen) const {
    RectTransform* parent = ParentRectTransform();
    if (!parent) {
        ComputeRootLayout(rect, localToScreen);
        return;
    }
    Rect pr;
    Mat4 pm;
    parent->ComputeLayout(pr, pm);
    ComputeLayoutFromParent(pr, pm, rect, localToScreen);
}

Rect RectTransform::GetRect() const {
    Rect r;
    Mat4 m;
    ComputeLayout(r, m);
    return r;
}

Mat4 RectTransform::LocalToScreenMatrix() const {
    Rect r;
    Mat4 m;
    ComputeLayout(r, m);
    return m;
}

std::array<Vec2, 4> RectTransform::GetScreenCorners() const {
    Rect r;
    Mat4 m;
    ComputeLayout(r, m);
    auto at = [&](float x, float y) {
        Vec4 p = m * Vec4(x, y, 0.f, 1.f);
        return Vec2(p.x, p.y);
    };
    return {at(r.XMin(), r.YMin()), at(r.XMin(), r.YMax()), at(r.XMax(), r.YMax()), at(r.XMax(), r.YMin())};
}

Rect RectTransform::ScreenRect() const {
    auto c = GetScreenCorners();
    // Rotation or a negative scale can make any corner the extreme one, so all four are compared.
    Vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo, hi);
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screenPoint, Vec2& localPoint) const {
    Mat4 m = LocalToScreenMatrix();
    // The screen is looked at straight along z: solve the x and y rows of m for a point on
    // the element's plane (local z = 0), which also handles tilted elements.
    float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return false;
    float rx = screenPoint.x - m[3][0], ry = screenPoint.y - m[3][1];
    localPoint = Vec2((d * rx - b * ry) / det, (a * ry - c * rx) / det);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    Rect r;
    Mat4 m;
    ComputeLayout(r, m);
    // The same solve as ScreenPointToLocalPoint, repeated so that one walk yields both the matrix
    // and the rectangle.
    float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return false;
    float rx = screenPoint.x - m[3][0], ry = screenPoint.y - m[3][1];
    return r.Contains(Vec2((d * rx - b * ry) / det, (a * ry - c * rx) / det));
}

Vec3 RectTransform::LocalScale() const { return GetObject()->LocalScale(); }
void RectTransform::SetLocalScale(const Vec3& s) { GetObject()->SetLocalScale(s); }

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = int(axis);
    RectTransform* parent = ParentRectTransform();
    float parentSize = 0;
    if (parent) parentSize = parent->Size()[i];
    else {
        Rect r;
        Mat4 m;
        ComputeRootLayout(r, m);
        parentSize = r.Size()[i];
    }
    // Parent 800, anchors 0.25 to 0.75: the span is 400, so a size of 500 stores 100.
    // anchoredPosition stays, so the element grows about its pivot.
    sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 offset = v - OffsetMin();
    // Moves only the lower-left corner. With pivot 0.5 and size 100, an offset of 10 gives size 90
    // and position +5: the left edge goes from -50 to -40 and the right stays at 50.
    sizeDelta -= offset;
    anchoredPosition += offset * (Vec2(1.f) - pivot);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 offset = v - OffsetMax();
    // The mirror case: weighting by the pivot holds the lower-left corner still.
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
}

void RectTransform::Stretch() {
    anchorMin = Vec2(0.f);
    anchorMax = Vec2(1.f);
    anchoredPosition = Vec2(0.f);
    sizeDelta = Vec2(0.f);
}

} // namespace engine
