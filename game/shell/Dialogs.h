#pragma once
// The scene's modal boxes: a yes/no question, a message with OK, or a loading notice. At most
// one is open; a second question or message while one is open is dropped.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>

namespace engine {
class Object;
class Text;
class Button;
class AudioSource;
} // namespace engine

class Dialogs : public engine::Component {
public:
    enum class DialogType { YesNo = 0, OK = 1, Loading = 2 };
    using Callback = std::function<void()>;

    DialogType type = DialogType::YesNo;
    engine::Ref<engine::Object> answerRoot;
    engine::Ref<engine::Text> answerText;
    engine::Ref<engine::Button> buttonYes, buttonNo;
    engine::Ref<engine::Object> messageRoot;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::Button> buttonOK;
    engine::Ref<engine::AudioSource> messageSound;
    Callback onYes, onNo, onOK;
    bool showing = false;

    void ShowYesNo(const std::string& info, Callback yes, Callback no);
    void ShowMessage(const std::string& info, Callback callback);
    void ShowLoading(const std::string& info);
    void HideLoading();

    void Awake() override;
    // On a desktop Enter answers yes to a question and OK to a message.
    void Update() override;

private:
    void Yes();
    void No();
    void OK();
};
