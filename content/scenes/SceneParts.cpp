#include "content/scenes/SceneParts.h"

#include "content/sounds/Sounds.h"
#include "content/ui/UiKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Settings.h"
#include "game/shell/TextTranslator.h"

using namespace engine;
using namespace content::ui;

namespace content {

Object* MakeSceneCamera(Scene& scene, Color background) {
    Object* o = scene.CreateObject("Main Camera");
    o->SetTag("MainCamera");
    o->SetLocalPosition({0, 1.5f, -6});
    auto* cam = o->AddComponent<Camera>();
    cam->clearFlags = ClearFlags::SolidColor;
    cam->backgroundColor = background;
    return o;
}

namespace {
Object* Backdrop(Object* parent, const char* name) {
    Object* root = MakeStretched(name, parent);
    auto* shade = root->AddComponent<Image>();
    shade->color = palette::backdrop; // also blocks touches to what lies below
    return root;
}
} // namespace

Dialogs* MakeDialogs(Scene&) {
    // Object::Create puts roots into the scene being built.
    Object* canvas = MakeCanvas("DialogsCanvas", nullptr, 80);
    auto* dialogs = canvas->AddComponent<Dialogs>();

    Object* answer = Backdrop(canvas, "Answer");
    Object* aPanel = MakeRect("Panel", answer, {0.5f, 0.5f}, {0, 0}, {440, 230});
    AddPanel(aPanel);
    Object* aTextBox = MakeRect("TextBox", aPanel, {0.5f, 1}, {0, -75}, {400, 120});
    dialogs->answerText = MakeLabel("Text", aTextBox, "", 22);
    dialogs->buttonYes = MakeButton("Yes", aPanel, {0.5f, 0}, {-100, 45}, {160, 52}, "是");
    dialogs->buttonNo = MakeButton("No", aPanel, {0.5f, 0}, {100, 45}, {160, 52}, "否", false);
    dialogs->answerRoot = answer;

    Object* message = Backdrop(canvas, "Message");
    Object* mPanel = MakeRect("Panel", message, {0.5f, 0.5f}, {0, 0}, {440, 230});
    AddPanel(mPanel);
    Object* mTextBox = MakeRect("TextBox", mPanel, {0.5f, 1}, {0, -75}, {400, 120});
    dialogs->messageText = MakeLabel("Text", mTextBox, "", 22);
    dialogs->buttonOK = MakeButton("OK", mPanel, {0.5f, 0}, {0, 45}, {180, 52}, "确定");
    dialogs->messageRoot = message;

    auto* sound = canvas->AddComponent<AudioSource>();
    sound->clip = sounds::MessageChime();
    dialogs->messageSound = sound;
    return dialogs;
}

Settings* MakeSettingsPanel(Object* canvas) {
    // The component stays awake on an always-active holder; only the panel below it shows and
    // hides, so the stored settings are applied as soon as the scene starts.
    Object* holder = MakeStretched("Settings", canvas);
    Object* panel = MakeRect("SettingsPanel", holder, {0.5f, 0.5f}, {0, 0}, {640, 420});
    AddPanel(panel);
    auto* settings = holder->AddComponent<Settings>();
    auto* translator = holder->AddComponent<TextTranslator>();
    auto label = [&](Object* control, const char* child, const char* key) {
        if (Object* l = control->Find(child))
            if (auto* t = l->GetComponent<Text>()) translator->items.push_back({t, key});
    };

    Object* title = MakeRect("Title", panel, {0.5f, 1}, {0, -28}, {600, 40});
    MakeLabel("Text", title, "设置", 26);

    Vec2 left{0.27f, 1}, right{0.73f, 1};
    settings->graphicsQualitySlider = MakeSlider("Quality", panel, left, {0, -85}, 260, "", 0, 2, true);
    label(settings->graphicsQualitySlider->GetObject(), "Label", "graphicsQualitySetting");
    settings->musicInCitySlider = MakeSlider("MusicInCity", panel, left, {0, -150}, 260, "", 0, 1, false);
    label(settings->musicInCitySlider->GetObject(), "Label", "musicInCitySetting");
    settings->sensitivitySlider = MakeSlider("Sensitivity", panel, left, {0, -215}, 260, "", 0, 0.95f, false);
    label(settings->sensitivitySlider->GetObject(), "Label", "sensitivitySetting");

    settings->musicToggle = MakeToggle("Music", panel, right, {0, -80}, "", true);
    label(settings->musicToggle->GetObject(), "Label", "musicSetting");
    settings->soundToggle = MakeToggle("Sound", panel, right, {0, -125}, "", true);
    label(settings->soundToggle->GetObject(), "Label", "soundSetting");
    settings->rotateCameraToggle = MakeToggle("RotateCamera", panel, right, {0, -170}, "", true);
    label(settings->rotateCameraToggle->GetObject(), "Label", "rotateCameraSetting");
    settings->speedInMPHToggle = MakeToggle("SpeedInMPH", panel, right, {0, -215}, "", false);
    label(settings->speedInMPHToggle->GetObject(), "Label", "speedInMPHSetting");
    settings->manualTransmissionToggle = MakeToggle("Manual", panel, right, {0, -260}, "", false);
    label(settings->manualTransmissionToggle->GetObject(), "Label", "manualTransmissionSetting");

    Object* schemes = MakeRect("Controls", panel, {0.5f, 0}, {0, 110}, {600, 40});
    Object* schemesLabel = MakeRect("Label", schemes, {0, 0.5f}, {60, 0}, {120, 40});
    translator->items.push_back({MakeLabel("Text", schemesLabel, "", 18, TextAnchor::MiddleLeft), "controlsSetting"});
    const char* names[3] = {"重力感应", "按键", "方向盘"};
    for (int i = 0; i < 3; ++i)
        settings->controlsImages[size_t(i)] =
            MakeButton(std::string("Scheme") + char('0' + i), schemes, {0.5f, 0.5f}, {-60.f + 130.f * float(i), 0},
                       {120, 40}, names[i], false);

    Button* close = MakeButton("Close", panel, {0.5f, 0}, {0, 45}, {200, 50}, "返回");
    close->onClick.AddListener([settings] { settings->Activate(false); });
    settings->panel = panel;
    panel->SetActive(false);
    return settings;
}

} // namespace content
