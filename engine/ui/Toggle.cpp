/*
 * Keeps a switch, its graphic and the exclusivity of its group in step. State changes go through
 * Set, which may refuse to turn off, then stores the state, updates the graphic, has the group
 * turn the others off and fires the callback. Groups hold raw pointers, so a toggle unregisters
 * when it is disabled, destroyed or given another group.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

// ---------------------------------------------------------------- group

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->IsOn(); });
}

void ToggleGroup::SetAllTogglesOff() {
    bool old = allowSwitchOff;
    // Lifted for the loop, because Set would otherwise refuse to turn off the last active toggle
    // that is on.
    allowSwitchOff = true;
    for (size_t i = 0; i < toggles_.size(); ++i) toggles_[i]->SetIsOn(false);
    allowSwitchOff = old;
}

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), t), toggles_.end()); }

void ToggleGroup::TurnedOn(Toggle* on) {
    // Indexed because SetIsOn runs listeners, which may register a toggle and so invalidate an
    // iterator into toggles_.
    for (size_t i = 0; i < toggles_.size(); ++i)
        if (toggles_[i] != on && toggles_[i]->IsOn()) toggles_[i]->SetIsOn(false);
}

// ---------------------------------------------------------------- toggle

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = group_.Get();
    // The last toggle on in a group that must keep one stays on.
    if (!on && g && !g->allowSwitchOff && IsActiveAndEnabled()) {
        bool otherOn = false;
        for (Toggle* t : g->toggles_) otherOn |= t != this && t->IsOn();
        if (!otherOn) return;
    }
    // Stored before TurnedOn: the others then find this toggle on, and the rule that one must stay
    // on lets them switch off.
    isOn_ = on;
    ShowGraphic();
    if (on && g) g->TurnedOn(this);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
    if (Graphic* gr = graphic.Get()) gr->SetEnabled(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) old->Unregister(this);
    group_ = group;
    // An inactive toggle only remembers the group here and joins it in OnEnable.
    if (group && IsActiveAndEnabled()) {
        group->Register(this);
        if (isOn_) group->TurnedOn(this);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) g->Register(this);
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

void Toggle::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(graphic);
    map.Remap(group_);
}

} // namespace engine
