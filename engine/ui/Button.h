#pragma once
// A control that runs its onClick listeners when clicked (pressed and released on it).
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // As if the player clicked it (only while it is active and interactable).
    void Press();
};

} // namespace engine
