#pragma once
// What a pointer event tells its handlers, and the handler interfaces a component implements
// to receive them. Each touch is its own pointer (its finger id); the mouse is touch 0.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string_view>
#include <vector>

namespace engine {

class Object;
class Graphic;

struct RaycastResult {
    Ref<Object> object;
    Ref<Graphic> graphic;
    Vec2 screenPosition{0.f};
    int sortOrder = 0; // the canvas's
    int depth = 0;     // draw order inside the canvas; higher is on top
    bool IsValid() const { return bool(object); }
};

class PointerEventData {
public:
    int pointerId = 0;
    Vec2 position{0.f};      // screen pixels, y up
    Vec2 delta{0.f};         // since the last frame
    Vec2 pressPosition{0.f};
    float clickTime = 0;     // unscaled time of the last click
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool used = false;       // a handler may mark it to stop others

    Ref<Object> pointerEnter;    // the object under the pointer
    Ref<Object> pointerPress;    // the object that took the press
    Ref<Object> rawPointerPress; // the object first hit by the press
    Ref<Object> pointerDrag;     // the object receiving drags
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<Object>> hovered; // pointerEnter and its ancestors that got enter

    void Use() { used = true; }
    bool IsPointerMoving() const { return delta != Vec2(0.f); }
};

struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
struct IDropHandler { virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData& e) = 0; };
struct ISelectHandler { virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; };
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };
// Typed text and editing keys for the selected object (input fields).
struct ITextInputHandler {
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(std::string_view utf8) = 0;
    virtual void OnEditKey(int sdlKeycode) = 0;
};

} // namespace engine
