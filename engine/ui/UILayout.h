#pragma once
// One frame's layout of the interface: every enabled graphic of every active root canvas in
// draw order, with its rectangle and its matrix to screen pixels. The drawer lays the frame out
// once and draws from it, and pointers are tested against those same rectangles: against what
// the player saw when touching. A query with no drawn layout to go by (headless runs, before
// the first draw) lays out once for its frame; between frames (tests poking at the tree) every
// query lays out afresh.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Canvas;
class Graphic;

class UILayout {
public:
    struct Element {
        Ref<Graphic> graphic;
        Rect rect;     // in the element's own units
        Mat4 toScreen; // own units to screen pixels
        int clip = -1; // the ClipMask outline it is cut to, -1 for none
    };
    struct CanvasSpan {
        Ref<Canvas> canvas;
        float pixelsPerUnit = 1.f;
        std::size_t first = 0, count = 0; // its elements, in draw order
    };

    // Lays out the present state; the draw pass calls it once per frame.
    static const UILayout& ForDrawing();
    // The layout pointers are tested against (see above). Elements destroyed or switched off
    // since it was made are still listed: check them before use.
    static const UILayout& ForHitTesting();
    // Layout passes so far (tests and benchmarks count them).
    static std::uint64_t Passes();

    // Bottom canvas first.
    const std::vector<CanvasSpan>& Canvases() const { return canvases_; }
    const std::vector<Element>& Elements() const { return elements_; }
    // The element's mask outline in screen pixels (counter-clockwise); empty when unmasked.
    std::span<const Vec2> ClipOf(const Element& e) const;
    // Outside its mask an element is neither drawn nor touched.
    bool InsideClip(const Element& e, Vec2 screenPoint) const;

private:
    void Build();
    void Walk(class Object* o, const Rect& parentRect, const Mat4& parentMatrix, bool isRoot, int clip);
    int AddClip(class Object* o, const Rect& rect, const Mat4& m, int parentClip);

    struct ClipSpan {
        std::size_t first = 0, count = 0; // in clipPoints_
    };
    std::vector<CanvasSpan> canvases_;
    std::vector<Element> elements_;
    std::vector<ClipSpan> clips_;
    std::vector<Vec2> clipPoints_, outline_, around_, scratch_;
    std::uint64_t runtime_ = 0, frame_ = 0;
    bool drawn_ = false, valid_ = false;
};

} // namespace engine
