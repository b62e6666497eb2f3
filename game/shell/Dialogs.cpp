/*
 * Runs the scene's modal boxes as a small state machine over `type` and `showing`. A Show method
 * sets both, fills in the text, activates a root object and stores any callbacks. A button click
 * or Enter then goes through Yes, No or OK, which close the box before they run the answer.
 * Messages and loading notices share messageRoot, so a message can replace a notice in place.
 */
#include "game/shell/Dialogs.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
void SetActive(const Ref<Object>& o, bool on) {
    if (o) o->SetActive(on);
}
} // namespace

void Dialogs::Awake() {
    if (buttonYes) buttonYes->onClick.AddListener([this] { Yes(); });
    if (buttonNo) buttonNo->onClick.AddListener([this] { No(); });
    if (buttonOK) buttonOK->onClick.AddListener([this] { OK(); });
    SetActive(answerRoot, false);
    SetActive(messageRoot, false);
    showing = false;
}

void Dialogs::Update() {
    // SDL's keypad Enter; the key enum carries SDL codes one to one.
    constexpr Key kKeypadEnter = Key(0x40000058);
    // Enter does nothing to a loading notice: neither branch below matches Loading.
    if (!showing || !(Input::GetKeyDown(Key::Return) || Input::GetKeyDown(kKeypadEnter))) return;
    if (type == DialogType::YesNo)
        Yes();
    else if (type == DialogType::OK)
        OK();
}

void Dialogs::ShowYesNo(const std::string& info, Callback yes, Callback no) {
    if (showing) {
        Log::Error("another dialog is showing");
        // Only a loading notice gives way; otherwise the new callbacks are dropped without being
        // run.
        if (type != DialogType::Loading) return;
        SetActive(messageRoot, false);
    }
    type = DialogType::YesNo;
    if (answerText) answerText->text = info;
    SetActive(answerRoot, true);
    showing = true;
    onYes = std::move(yes);
    onNo = std::move(no);
}

void Dialogs::ShowMessage(const std::string& info, Callback callback) {
    if (showing) {
        Log::Error("another dialog is showing");
        if (type != DialogType::Loading) return;
    }
    type = DialogType::OK;
    if (messageText) messageText->text = info;
    SetActive(messageRoot, true);
    // ShowLoading may have hidden the button of this shared box.
    if (buttonOK) buttonOK->GetObject()->SetActive(true);
    showing = true;
    onOK = std::move(callback);
    if (messageSound) messageSound->Play();
}

void Dialogs::ShowLoading(const std::string& info) {
    type = DialogType::Loading;
    showing = true;
    if (messageText) messageText->text = info;
    SetActive(messageRoot, true);
    // The notice shares the message box but has nothing to press.
    if (buttonOK) buttonOK->GetObject()->SetActive(false);
}

void Dialogs::HideLoading() {
    // Once a question or message has replaced the notice, a late call must leave the new box open.
    if (type != DialogType::Loading) return;
    SetActive(messageRoot, false);
    showing = false;
}

void Dialogs::Yes() {
    SetActive(answerRoot, false);
    showing = false;
    // Moved out, with the state cleared first, so the callback can itself open another dialog
    // without finding this one showing or losing the callbacks it has just stored.
    Callback cb = std::move(onYes);
    onYes = nullptr;
    onNo = nullptr;
    if (cb) cb();
}

void Dialogs::No() {
    SetActive(answerRoot, false);
    showing = false;
    Callback cb = std::move(onNo);
    onYes = nullptr;
    onNo = nullptr;
    if (cb) cb();
}

void Dialogs::OK() {
    SetActive(messageRoot, false);
    showing = false;
    Callback cb = std::move(onOK);
    onOK = nullptr;
    if (cb) cb();
}
