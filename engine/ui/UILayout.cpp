/*
 * Flattens the active root canvases into lists of graphics, each with its rectangle, screen matrix
 * and clip outline. Build clears the lists and walks each canvas depth first, parents before
 * children, which gives the draw order. ForDrawing rebuilds on every call, while ForHitTesting
 * reuses a recent layout when it can. Both return the same shared instance, so a later build
 * overwrites what an earlier caller was given.
 */
#include "engine/ui/UILayout.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/ConvexClip.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
UILayout& Current() {
    static UILayout layout;
    return layout;
}
std::uint64_t passes = 0;
} // namespace

std::uint64_t UILayout::Passes() { return passes; }

std::span<const Vec2> UILayout::ClipOf(const Element& e) const {
    if (e.clip < 0 || size_t(e.clip) >= clips_.size()) return {};
    const ClipSpan& c = clips_[size_t(e.clip)];
    return {clipPoints_.data() + c.first, c.count};
}

bool UILayout::InsideClip(const Element& e, Vec2 screenPoint) const {
    return e.clip < 0 || InsideConvex(screenPoint, ClipOf(e));
}

int UILayout::AddClip(Object* o, const Rect& rect, const Mat4& m, int parentClip) {
    auto* mask = o->GetComponent<ClipMask>();
    if (!mask || !mask->Enabled()) return parentClip;
    mask->Outline(rect, m, outline_);
    if (parentClip >= 0) {
        const ClipSpan outer = clips_[size_t(parentClip)];
        around_.assign(clipPoints_.begin() + std::ptrdiff_t(outer.first),
                       clipPoints_.begin() + std::ptrdiff_t(outer.first + outer.count));
        // The parent's outline is already cut by its own ancestors, so the polygon stored here
        // covers the whole chain of masks and an element needs just one clip index.
        ClipToConvex(outline_, around_, scratch_);
    }
    clips_.push_back({clipPoints_.size(), outline_.size()});
    clipPoints_.insert(clipPoints_.end(), outline_.begin(), outline_.end());
    return int(clips_.size() - 1);
}

void UILayout::Walk(Object* o, const Rect& parentRect, const Mat4& parentMatrix, bool isRoot, int clip) {
    // An inactive object hides its whole subtree.
    if (!o->ActiveSelf()) return;
    Rect rect = parentRect;
    Mat4 m = parentMatrix;
    if (auto* rt = o->GetComponent<RectTransform>()) {
        if (isRoot) rt->ComputeRootLayout(rect, m);
        else rt->ComputeLayoutFromParent(parentRect, parentMatrix, rect, m);
        clip = AddClip(o, rect, m, clip);
        for (auto& c : o->Components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled()) elements_.push_back({g, rect, m, clip});
    }
    // Below an object without a RectTransform, children receive the rectangle, matrix and clip it
    // was given, unchanged.
    for (auto& child : o->Children()) Walk(child.get(), rect, m, false, clip);
}

void UILayout::Build() {
    ++passes;
    canvases_.clear(); // both keep their capacity: no allocation in a steady frame
    elements_.clear();
    clips_.clear();
    clipPoints_.clear();
    for (Canvas* c : Canvas::ActiveRootCanvases()) {
        CanvasSpan span{c, c->ScaleFactor(), elements_.size(), 0};
        Walk(c->GetObject(), Rect(), Mat4(1.f), true, -1);
        // With 12 elements listed before the walk and 17 after it, the canvas has first 12 and
        // count 5.
        span.count = elements_.size() - span.first;
        canvases_.push_back(span);
    }
    // Remembered so that hit testing doesn't reuse a layout made under another runtime.
    runtime_ = Runtime::Exists() ? Runtime::Current().Serial() : 0;
    frame_ = Time::FrameCount();
    valid_ = true;
}

const UILayout& UILayout::ForDrawing() {
    UILayout& l = Current();
    l.Build();
    l.drawn_ = true;
    return l;
}

const UILayout& UILayout::ForHitTesting() {
    UILayout& l = Current();
    bool inFrame = Runtime::Exists() && Runtime::Current().InFrame();
    if (inFrame && l.valid_ && l.runtime_ == Runtime::Current().Serial()) {
        std::uint64_t now = Time::FrameCount();
        // What was drawn last is what the player touched; else this frame's own pass.
        if (l.frame_ == now || (l.drawn_ && l.frame_ + 1 == now)) return l;
    }
    l.Build();
    l.drawn_ = false;
    return l;
}

} // namespace engine
