#pragma once
// Finds interface elements the way a player sees them, for scripted sessions: the controls a
// finger can work now (buttons, toggles, sliders, input fields, event triggers) and the labels
// and panels on screen, looked up by object name or by shown text. Everything is judged from
// the last laid-out frame. Positions are screen pixels from the bottom-left.
#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Object;

// What a script names: an object name, or a label's text (rich-text tags stripped); `ordinal`
// picks the K-th match (1 is the first).
struct ControlQuery {
    std::string name;
    bool byText = false;
    int ordinal = 1;
};

struct FoundElement {
    Object* object = nullptr;
    std::string name;
    std::string label; // the first label inside, tags stripped ("" when none)
    Vec2 point{0.f};   // where a tap goes
    bool isControl = false;
};

class ControlFinder {
public:
    // Every control a tap can reach now, in hierarchy order (the active scene's roots, then the
    // kept objects'). Reached means active, enabled, interactable, inside the screen and the
    // topmost element under its tap point. The tap point is the control's centre, or when its
    // centre takes no pointer (a toggle's label) the centre of its first part that does.
    static std::vector<FoundElement> VisibleControls();
    // The K-th match of `query` in hierarchy order, or nothing. A name matches a reachable
    // control or any other shown element of that name; a text matches a shown label, which
    // stands for its control when it sits on one (then the control must be reachable).
    static std::optional<FoundElement> Find(const ControlQuery& query);
};

} // namespace engine
