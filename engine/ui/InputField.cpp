/*
 * Keeps the text and focus of a one-line entry and pushes both to the screen. Typing and
 * backspacing go through SetText, which filters, compares, stores, shows and then fires the change
 * event. Focus and event-system selection follow each other, and losing focus fires the end-edit
 * event. Update runs the caret's blink and calls Show again.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include <SDL.h>

namespace engine {

// The limit counts code points, not bytes, and dropped control characters don't use it up: with a
// limit of 2, an a, a tab, b and c give "ab".
std::string InputField::Limited(std::string_view s) const {
    std::string out;
    size_t i = 0;
    int count = 0;
    while (i < s.size() && (characterLimit <= 0 || count < characterLimit)) {
        char32_t c = RichText::DecodeUtf8(s, i);
        if (c < 0x20 || c == 0x7F) continue; // one line: no control characters
        RichText::AppendUtf8(out, c);
        ++count;
    }
    return out;
}

void InputField::SetText(const std::string& text) {
    std::string t = Limited(text);
    // Typing at the limit is cut back to the same text, so it ends here with no event.
    if (t == text_) return;
    text_ = std::move(t);
    Show();
    onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    // Set before the selection call, so an OnSelect that comes back from it stops at the guard
    // above.
    focused_ = true;
    blink_ = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
    if (EventSystem* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() != GetObject())
        es->SetSelectedGameObject(GetObject());
    Show();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    if (EventSystem* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() == GetObject())
        es->SetSelectedGameObject(nullptr);
    Show();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }
void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnTextInput(std::string_view utf8) {
    if (!focused_) return;
    SetText(text_ + std::string(utf8));
}

void InputField::OnEditKey(int key) {
    if (!focused_) return;
    if (key == SDLK_BACKSPACE) {
        if (text_.empty()) return;
        // Steps back over continuation bytes to the lead byte, so C3 A9 goes as one character.
        size_t cut = text_.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
        SetText(text_.substr(0, cut));
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) {
        DeactivateInputField();
    }
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::Show() {
    Text* t = textComponent.Get();
    bool caret = focused_ && blink_ < 0.5f;
    // Tests for text_ plus '|' without building the string; the text component is written only on
    // a difference.
    bool same = caret ? shown_.size() == text_.size() + 1 && shown_.compare(0, text_.size(), text_) == 0 && shown_.back() == '|'
                      : shown_ == text_;
    if (t && !same) {
        shown_ = text_;
        if (caret) shown_ += '|';
        t->supportRichText = false;
        t->text = shown_;
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty() && !focused_);
}

void InputField::Update() {
    Selectable::Update();
    if (focused_) {
        blink_ += Time::UnscaledDeltaTime();
        if (blink_ >= 1.f) blink_ -= 1.f;
    }
    Show();
}

void InputField::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(textComponent);
    map.Remap(placeholder);
}

} // namespace engine
