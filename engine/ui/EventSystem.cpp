/*
 * Turns touches into interface events. Each frame Update matches touches to stored pointers by
 * finger id, and ProcessPointer raycasts the position and then runs Press, Release, or hover and
 * drag handling. What a finger pressed, drags and hovers lives in its PointerEventData between
 * frames, so later steps depend on what Press recorded. Keyboard input takes a separate path:
 * ProcessEvent passes it to the current system's selected object. Enabled systems form a stack,
 * and the last one enabled is current.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UILayout.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> v;
    return v;
}

// Inverts the 2D part of the matrix, indexed by column and then row. With scale 2 and offset (100,
// 50), screen (140, 70) maps to local (20, 10). An element squashed flat has no inverse and so
// cannot be hit.
bool LocalPoint(const Mat4& m, Vec2 screen, Vec2& local) {
    float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return false;
    float rx = screen.x - m[3][0], ry = screen.y - m[3][1];
    local = Vec2((d * rx - b * ry) / det, (a * ry - c * rx) / det);
    return true;
}

} // namespace

EventSystem* EventSystem::Current() { return Systems().empty() ? nullptr : Systems().back(); }

void EventSystem::OnEnable() { Systems().push_back(this); }

// Leaves the list first, so handlers run by the releases below no longer find this system through
// Current. Those releases send the pending up, end-drag and exit events, so no control stays
// pressed or hovered.
void EventSystem::OnDisable() {
    auto& v = Systems();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // Whatever is held is let go.
    for (auto& p : pointers_) Release(p.data, nullptr);
    pointers_.clear();
}

void EventSystem::RaycastAll(Vec2 point, std::vector<RaycastResult>& results) {
    results.clear();
    const UILayout& layout = UILayout::ForHitTesting();
    const auto& canvases = layout.Canvases();
    // Counting down with `ci-- > 0` visits the last canvas first and ends cleanly at zero with an
    // unsigned index. Results therefore come topmost first, which is why callers just take the
    // front.
    for (size_t ci = canvases.size(); ci-- > 0;) {
        const UILayout::CanvasSpan& span = canvases[ci];
        Canvas* canvas = span.canvas.Get();
        if (!canvas) continue;
        // Topmost first: later elements draw over earlier ones.
        for (size_t k = span.count; k-- > 0;) {
            const UILayout::Element& e = layout.Elements()[span.first + k];
            Graphic* g = e.graphic.Get();
            // The layout may be the last drawn one: skip what has gone or been switched off since.
            if (!g || !g->raycastTarget || !g->Enabled() || !g->GetObject()->ActiveInHierarchy()) continue;
            Vec2 local;
            // Cheapest tests first: the rectangle, then the graphic's own shape, then the masks,
            // which are tested in screen pixels rather than local units.
            if (!LocalPoint(e.toScreen, point, local) || !e.rect.Contains(local) || !g->HitsLocalPoint(local) ||
                !layout.InsideClip(e, point))
                continue;
            RaycastResult r;
            r.object = g->GetObject();
            r.graphic = g;
            r.screenPosition = point;
            r.sortOrder = canvas->sortOrder;
            r.depth = int(k) + 1;
            results.push_back(r);
        }
    }
}

// Overwrites hits_, the buffer that ObjectAtScreenPoint and ProcessPointer share.
bool EventSystem::IsPointerOverUI(Vec2 point) const {
    RaycastAll(point, hits_);
    return !hits_.empty();
}

Object* EventSystem::ObjectAtScreenPoint(Vec2 point) const {
    RaycastAll(point, hits_);
    return hits_.empty() ? nullptr : hits_.front().object.Get();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* p = GetPointer(pointerId);
    return p && p->pointerEnter;
}

// Points into pointers_, which Update adds to and erases from, so do not keep the result across
// frames.
const PointerEventData* EventSystem::GetPointer(int id) const {
    for (auto& p : pointers_)
        if (p.data.pointerId == id) return &p.data;
    return nullptr;
}

void EventSystem::SetSelectedGameObject(Object* o) {
    if (selected_.Get() == o) return;
    Object* old = selected_.Get();
    // Stored before the handlers run, so one that asks for the selection sees the new object, and
    // one that selects the same object again returns at once.
    selected_ = o;
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (o) ExecuteEvents::Execute<ISelectHandler>(o, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::SendTextInput(std::string_view utf8) {
    ExecuteEvents::Execute<ITextInputHandler>(selected_.Get(), [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
}

void EventSystem::SendEditKey(int key) {
    ExecuteEvents::Execute<ITextInputHandler>(selected_.Get(), [&](ITextInputHandler& h) { h.OnEditKey(key); });
}

// Text and key presses go to the selected object only; other event types are ignored here. SDL
// repeats SDL_KEYDOWN while a key is held, so a held edit key repeats too.
void EventSystem::ProcessEvent(const SDL_Event& e) {
    EventSystem* es = Current();
    if (!es) return;
    if (e.type == SDL_TEXTINPUT) es->SendTextInput(e.text.text);
    else if (e.type == SDL_KEYDOWN) es->SendEditKey(int(e.key.keysym.sym));
}

EventSystem::Pointer& EventSystem::GetOrCreate(int id, bool& created) {
    for (auto& p : pointers_)
        if (p.data.pointerId == id) {
            created = false;
            return p;
        }
    created = true;
    pointers_.emplace_back();
    pointers_.back().data.pointerId = id;
    return pointers_.back();
}

void EventSystem::Update() {
    // Clearing the flags first lets the passes below tell which pointers still have a touch this
    // frame. Erasing waits until all handlers have run.
    for (auto& p : pointers_) p.seen = p.released = false;
    for (const Touch& t : Input::Touches()) {
        bool created = false;
        Pointer& p = GetOrCreate(t.fingerId, created);
        p.seen = true;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A touch first seen already lifted (down and up within one frame) still clicks.
        ProcessPointer(p, t.position, created, released);
    }
    // Touches that vanished without an end (input reset) let go of what they held.
    for (auto& p : pointers_)
        if (!p.seen) Release(p.data, nullptr);
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                   [](const Pointer& p) { return !p.seen || p.released; }),
                    pointers_.end());
}

void EventSystem::ProcessPointer(Pointer& p, Vec2 position, bool pressed, bool released) {
    PointerEventData& e = p.data;
    // A new pointer has no earlier position to subtract, so its first delta is zero.
    e.delta = pressed ? Vec2(0.f) : position - e.position;
    e.position = position;
    RaycastAll(position, hits_);
    // Copied out of hits_ before any handler runs, because a handler may call IsPointerOverUI and
    // refill that buffer.
    e.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
    Object* current = e.pointerCurrentRaycast.object.Get();
    if (pressed) Press(e, current);
    if (released) {
        // A lifted finger skips hover and drag handling; Release clears its hover itself.
        Release(e, current);
        p.released = true;
        return;
    }
    ExitAndEnter(e, current);
    Drag(e);
}

void EventSystem::Press(PointerEventData& e, Object* current) {
    e.eligibleForClick = true;
    e.delta = Vec2(0.f);
    e.dragging = false;
    // Reset before OnInitializePotentialDrag runs below, so a drag handler can turn the threshold
    // off for this press.
    e.useDragThreshold = true;
    e.used = false;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;

    Object* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
    if (selectable != selected_.Get()) SetSelectedGameObject(selectable);

    ExitAndEnter(e, current);

    Object* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        current, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // Without a pointer-down handler the click handler counts as pressed, since Release clicks
    // only when pointerPress matches the handler under the finger.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    float now = float(Time::UnscaledNow());
    if (pressed && pressed == e.pointerPress.Raw() && now - e.clickTime < 0.3f) ++e.clickCount;
    else e.clickCount = 1;
    e.clickTime = now;
    e.pointerPress = pressed;
    e.rawPointerPress = current;
    // This may be a different object from the pressed one, such as a list around a button; Drag
    // settles which of them keeps the finger.
    e.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
    if (Object* d = e.pointerDrag.Get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

// The order is up, then click or drop, then end-drag. Drop comes before pointerDrag is cleared, so
// its handler can still see what was dragged. A click needs the same handler under the finger as
// at the press, so sliding off a button before lifting does not click it.
void EventSystem::Release(PointerEventData& e, Object* current) {
    if (Object* p = e.pointerPress.Get())
        ExecuteEvents::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    Object* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    if (e.pointerPress && e.pointerPress.Get() == clickHandler && e.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    else if (e.pointerDrag && e.dragging)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, [&](IDropHandler& h) { h.OnDrop(e); });
    e.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    if (Object* d = e.pointerDrag.Get(); d && e.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.dragging = false;
    e.pointerDrag = nullptr;
    // A lifted finger is over nothing.
    ExitAndEnter(e, nullptr);
}

void EventSystem::Drag(PointerEventData& e) {
    Object* d = e.pointerDrag.Get();
    if (!d || !e.IsPointerMoving()) return;
    if (!e.dragging) {
        float threshold = e.useDragThreshold ? pixelDragThreshold : 0.f;
        // Measured from the press position, so slow movement adds up over frames. With a threshold
        // of 10 pixels, (6, 7) is about 9.2 and waits, while (6, 8) is exactly 10 and starts the
        // drag.
        if (glm::length(e.position - e.pressPosition) < threshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(d, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
    }
    // A drag taken by another object (a list scrolled from one of its buttons) cancels the press.
    if (e.pointerPress && e.pointerPress.Get() != d) {
        ExecuteEvents::Execute<IPointerUpHandler>(e.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // Release then sends no click for this finger, even if it is lifted over the button it
        // started on. A drag by the pressed object itself keeps the press.
        e.eligibleForClick = false;
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::ExitAndEnter(PointerEventData& e, Object* newEnter) {
    // Also reached when the old target has been destroyed: the surviving hovered objects get their
    // exit, and the new chain is then entered from scratch.
    if (!newEnter || !e.pointerEnter) {
        for (auto& h : e.hovered)
            if (Object* o = h.Get())
                ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
        e.hovered.clear();
        if (!newEnter) {
            e.pointerEnter = nullptr;
            return;
        }
    }
    if (e.pointerEnter.Get() == newEnter) return;
    // Objects above both the old and the new target stay entered.
    Object* common = nullptr;
    if (Object* old = e.pointerEnter.Get()) {
        // Finds the nearest ancestor shared by both. Moving from A/B/C to A/B/D stops at B, so
        // only C exits and only D enters.
        for (Object* a = old; a && !common; a = a->Parent())
            if (newEnter->IsChildOf(a)) common = a;
        for (Object* t = old; t && t != common; t = t->Parent()) {
            ExecuteEvents::Execute<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
            // Drops the exited object and, in the same pass, references to objects that no longer
            // exist.
            e.hovered.erase(std::remove_if(e.hovered.begin(), e.hovered.end(),
                                           [t](const Ref<Object>& r) { return r.Raw() == t || !r; }),
                            e.hovered.end());
        }
    }
    e.pointerEnter = newEnter;
    for (Object* t = newEnter; t && t != common; t = t->Parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.OnPointerEnter(e); });
        e.hovered.push_back(t);
    }
}

} // namespace engine
