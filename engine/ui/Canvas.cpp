/*
 * Holds a static list of enabled canvases in enabling order and, on request, filters it to the
 * roots and sorts them. Scale and size are worked out from the current screen on each call, so
 * nothing needs refreshing when the window changes.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Object.h"
#include "engine/platform/Window.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> list;
    return list;
}
std::vector<Canvas*>& Roots() {
    static std::vector<Canvas*> list;
    return list;
}
} // namespace

// A 1600 by 1200 screen at referenceWidth 800 gives a scale of 2 and a Size of 800 by 600. The
// fallback of 1 keeps the division in Size away from zero.
float Canvas::ScaleFactor() const {
    float w = float(Screen::Width());
    return referenceWidth > 0 && w > 0 ? w / referenceWidth : 1.f;
}

Vec2 Canvas::Size() const { return {referenceWidth, float(Screen::Height()) / ScaleFactor()}; }

bool Canvas::IsRootCanvas() const {
    for (Object* p = GetObject()->Parent(); p; p = p->Parent())
        if (p->GetComponent<RectTransform>()) return false;
    return true;
}

void Canvas::Awake() {
    if (!GetObject()->GetComponent<RectTransform>()) GetObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() { EnabledCanvases().push_back(this); }

void Canvas::OnDisable() {
    auto& v = EnabledCanvases();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// The list is shared and refilled by the next call, so copy it to keep it.
const std::vector<Canvas*>& Canvas::ActiveRootCanvases() {
    auto& roots = Roots();
    roots.clear(); // keeps its capacity: no allocation in a steady frame
    for (Canvas* c : EnabledCanvases())
        if (c->IsRootCanvas()) roots.push_back(c);
    // Insertion sort: stable, allocation-free, and there are only a handful of canvases.
    for (size_t i = 1; i < roots.size(); ++i)
        for (size_t j = i; j > 0 && roots[j - 1]->sortOrder > roots[j]->sortOrder; --j) std::swap(roots[j - 1], roots[j]);
    return roots;
}

} // namespace engine
