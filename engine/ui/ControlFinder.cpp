/*
 * Walks the active object tree depth first and judges each element by the same layout that
 * hit-testing uses. Controls count when a raycast at some point of theirs hits them or a child
 * first; plain labels and panels count when they are drawn and not covered. Find mixes both tests:
 * a control must pass the tap test, and only elements without a control fall back to the drawing
 * test.
 */
#include "engine/ui/ControlFinder.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayout.h"

#include <functional>
#include <unordered_map>

namespace engine {
namespace {

// Depth first over active objects: the active scene's roots, then the kept ones.
void Walk(const std::function<void(Object*)>& visit) {
    // A std::function so that the lambda can call itself. Visitors run in the middle of iterating
    // the children, so they must not add or remove objects.
    std::function<void(Object*)> down = [&](Object* o) {
        // Stopping here leaves out the whole subtree, so visitors never need to check the parents.
        if (!o->ActiveSelf() || o->IsPendingDestroy()) return;
        visit(o);
        for (auto& c : o->Children()) down(c.get());
    };
    for (Scene* s : {SceneManager::ActiveScene(), SceneManager::PersistentScene()})
        if (s)
            for (auto& r : s->Roots()) down(r.get());
}

bool Live(const Component* c) { return c && c->Enabled() && c->GetObject()->ActiveInHierarchy(); }

// A control the player can work: an enabled, interactable selectable or an event trigger.
bool IsControl(const Object* o) {
    // A live selectable decides alone: when it is not interactable the object is no control, even
    // if it also has an event trigger.
    if (auto* s = o->GetComponent<Selectable>(); Live(s)) return s->IsInteractable();
    return Live(o->GetComponent<EventTrigger>());
}
// Unlike IsControl this ignores interactability, so Find can recognise a greyed-out control and
// refuse it instead of reporting it as a plain panel.
bool HasControl(const Object* o) {
    return Live(o->GetComponent<Selectable>()) || Live(o->GetComponent<EventTrigger>());
}

bool InScreen(Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x < float(Screen::Width()) && p.y < float(Screen::Height()); }

Vec2 Centre(const Object* o) {
    auto* rt = o->GetComponent<RectTransform>();
    // Without a rect transform the centre is (-1, -1), which InScreen rejects, so callers need no
    // separate check.
    return rt ? rt->ScreenRect().Center() : Vec2(-1.f);
}

std::string LabelOf(Object* o) {
    for (Text* t : o->GetComponentsInChildren<Text>())
        if (t->Enabled()) {
            // A label holding nothing but tags counts as empty, and the search goes on to the next
            // one.
            std::string s = RichText::StripTags(t->text);
            if (!s.empty()) return s;
        }
    return {};
}

// The frame's draw order of every laid-out graphic, to tell what lies over what.
class DrawOrder {
public:
    DrawOrder() : layout_(UILayout::ForHitTesting()) {
        const auto& e = layout_.Elements();
        for (size_t i = 0; i < e.size(); ++i)
            if (Graphic* g = e[i].graphic.Get()) index_.emplace(g, i);
    }

    // Drawn, not see-through, and no pointer-taking element outside `owner` drawn over it at `p`.
    bool Shows(Graphic* g, Vec2 p, const Object* owner) const {
        auto it = index_.find(g);
        if (it == index_.end() || !Live(g) || g->DrawColor().a <= 0.01f || !InScreen(p)) return false;
        if (auto* t = dynamic_cast<Text*>(g); t && RichText::StripTags(t->text).empty()) return false;
        const auto& e = layout_.Elements();
        for (size_t j = it->second + 1; j < e.size(); ++j) {
            Graphic* over = e[j].graphic.Get();
            // Elements that take no pointer do not count as covering, nor do the owner's own
            // children, such as a label on its panel.
            if (!over || !over->raycastTarget || !Live(over) || over->GetObject()->IsChildOf(owner)) continue;
            RectTransform* rt = over->GetRectTransform();
            Vec2 local;
            if (rt && rt->ScreenPointToLocalPoint(p, local) && rt->GetRect().Contains(local) &&
                over->HitsLocalPoint(local))
                return false;
        }
        return true;
    }

    // Some graphic of the element's own shows at its centre or at the graphic's.
    bool ShowsAny(Object* o, Vec2& point) const {
        // One visible part is enough. The element's own centre is preferred as the reported point,
        // and the part's centre is used when the former is off screen.
        for (Graphic* g : o->GetComponentsInChildren<Graphic>()) {
            Vec2 c = Centre(g->GetObject());
            if (Shows(g, c, o)) {
                Vec2 own = Centre(o);
                point = InScreen(own) ? own : c;
                return true;
            }
        }
        return false;
    }

private:
    const UILayout& layout_;
    std::unordered_map<Graphic*, size_t> index_;
};

bool TopmostIn(Vec2 p, const Object* o, std::vector<RaycastResult>& hits) {
    if (!InScreen(p)) return false;
    // The results come topmost first, so only the front one matters; a hit on a child counts as a
    // hit on the control.
    EventSystem::RaycastAll(p, hits);
    return !hits.empty() && hits.front().object && hits.front().object->IsChildOf(o);
}

// Where a tap works the control, or false when nothing of it can be reached.
bool TapPoint(Object* o, Vec2& point) {
    std::vector<RaycastResult> hits;
    Vec2 c = Centre(o);
    if (TopmostIn(c, o, hits)) {
        point = c;
        return true;
    }
    // The centre may miss, for instance when another element lies over it, so each pointer-taking
    // part is tried at its own centre.
    for (Graphic* g : o->GetComponentsInChildren<Graphic>()) {
        if (!g->raycastTarget || !g->Enabled()) continue;
        Vec2 gc = Centre(g->GetObject());
        if (TopmostIn(gc, o, hits)) {
            point = gc;
            return true;
        }
    }
    return false;
}

std::optional<FoundElement> ReachableControl(Object* o) {
    Vec2 p;
    if (!IsControl(o) || !TapPoint(o, p)) return std::nullopt;
    return FoundElement{o, o->Name(), LabelOf(o), p, true};
}

} // namespace

std::vector<FoundElement> ControlFinder::VisibleControls() {
    std::vector<FoundElement> out;
    Walk([&](Object* o) {
        if (auto f = ReachableControl(o)) out.push_back(*f);
    });
    return out;
}

std::optional<FoundElement> ControlFinder::Find(const ControlQuery& q) {
    DrawOrder order;
    std::vector<FoundElement> matches;
    Walk([&](Object* o) {
        // Walk has no early exit, so once enough matches are found the remaining visits return at
        // once. An ordinal of 0 or less stops here from the start and yields nothing below.
        if (int(matches.size()) >= q.ordinal) return;
        if (!q.byText) {
            if (o->Name() != q.name) return;
            if (HasControl(o)) {
                // An unreachable control is skipped without using up an ordinal: if the first of
                // two "OK" buttons is disabled, ordinal 1 gives the second.
                if (auto f = ReachableControl(o)) matches.push_back(*f);
                return;
            }
            Vec2 p;
            if (order.ShowsAny(o, p)) matches.push_back({o, o->Name(), LabelOf(o), p, false});
            return;
        }
        auto* t = o->GetComponent<Text>();
        if (!t || RichText::StripTags(t->text) != q.name || !order.Shows(t, Centre(o), o)) return;
        // The nearest object at or above the label that has a control stands for it, so asking for
        // a button's caption returns the button.
        Object* control = o;
        while (control && !HasControl(control)) control = control->Parent();
        if (!control) {
            matches.push_back({o, o->Name(), RichText::StripTags(t->text), Centre(o), false});
            return;
        }
        if (!matches.empty() && matches.back().object == control) return; // two labels on one control
        if (auto f = ReachableControl(control)) matches.push_back(*f);
    });
    if (q.ordinal < 1 || int(matches.size()) < q.ordinal) return std::nullopt;
    return matches[size_t(q.ordinal - 1)];
}

} // namespace engine
