#pragma once
// A one-line text entry. Clicking it selects it and starts SDL text input; typed text (up to
// characterLimit characters, 0 for no limit) shows in its text component, the placeholder
// while it is empty. Return, or selecting something else, ends the edit with onEndEdit.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <string>

namespace engine {

class Text;

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler,
                   public ITextInputHandler {
public:
    int characterLimit = 0;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text); // cut to the limit; fires onValueChanged on a change
    bool IsFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(std::string_view utf8) override;
    void OnEditKey(int sdlKeycode) override;
    void OnDisable() override;
    void Update() override;
    void RemapReferences(const CloneMap& map) override;

private:
    std::string Limited(std::string_view s) const;
    void Show();
    std::string text_;
    std::string shown_;
    bool focused_ = false;
    float blink_ = 0;
};

} // namespace engine
