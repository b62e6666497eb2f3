#pragma once
// Turns touches (the mouse is touch 0) into pointer events on interface elements: enter and
// exit as a finger slides over them, down, up, click, drag, drop. Every finger is its own
// pointer, so two fingers hold two controls. It also answers whether a screen point lies on
// an interface element and which one, and routes typed text to the selected input field.
// One per scene; the last enabled one is current.
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

#include <string_view>
#include <vector>

union SDL_Event;

namespace engine {

class EventSystem : public Component {
public:
    // Pixels a pressed pointer must move before a drag begins.
    float pixelDragThreshold = 10.f;

    static EventSystem* Current();

    // Interface elements that take pointers under `screenPoint`, topmost first.
    static void RaycastAll(Vec2 screenPoint, std::vector<RaycastResult>& results);
    // Whether `screenPoint` lies on an interface element that takes pointers.
    bool IsPointerOverUI(Vec2 screenPoint) const;
    // The topmost such element, or nullptr.
    Object* ObjectAtScreenPoint(Vec2 screenPoint) const;
    // Whether the pointer (finger id) is currently over an element.
    bool IsPointerOverGameObject(int pointerId) const;
    // The tracked state of a pointer that is down, or nullptr.
    const PointerEventData* GetPointer(int pointerId) const;

    Object* CurrentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(Object* o);

    // Typed text and editing keys for the selected element (an input field).
    void SendTextInput(std::string_view utf8);
    void SendEditKey(int sdlKeycode);
    // Feed every SDL event here (text input, Return, Backspace).
    static void ProcessEvent(const SDL_Event& e);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Pointer {
        PointerEventData data;
        bool seen = false, released = false;
    };
    Pointer& GetOrCreate(int id, bool& created);
    void ProcessPointer(Pointer& p, Vec2 position, bool pressed, bool released);
    void Press(PointerEventData& e, Object* current);
    void Release(PointerEventData& e, Object* current);
    void Drag(PointerEventData& e);
    void ExitAndEnter(PointerEventData& e, Object* newEnter);

    std::vector<Pointer> pointers_;
    Ref<Object> selected_;
    mutable std::vector<RaycastResult> hits_;
};

} // namespace engine
