/*
 * Builds the interface pieces that scenes share: camera, dialog boxes, driving controls and
 * settings panel. The pieces sit on separate canvases whose order numbers stack them: controls at
 * 40, settings at 50, dialogs at 80. Builders create the widgets and store them in the fields of a
 * component, which then runs them. MakeDrivingControls comes before MakeSettingsPanel when layout
 * editing is wanted, because the panel takes the controls and wires the edit bar's enter and exit
 * callbacks to them.
 */
#include "content/scenes/SceneParts.h"

#include "content/sounds/Sounds.h"
#include "content/ui/UiKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/RectTransform.h"
#include "game/car/CustomizableControls.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Settings.h"
#include "game/shell/TextTranslator.h"
#include "game/shell/Translate.h"

#include <algorithm>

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

Dialogs* MakeDialogs(Scene&) {
    // Object::Create puts roots into the scene being built.
    Object* canvas = MakeCanvas("DialogsCanvas", nullptr, 80);
    auto* dialogs = canvas->AddComponent<Dialogs>();

    Object* aPanel = MakeModalPanel("Answer", canvas, {440, 230});
    // MakeModalPanel returns the inner panel, whose parent also holds the shade. The parent is
    // what Dialogs gets as the root, so that box and shade show and hide as one.
    Object* answer = aPanel->Parent();
    Object* aTextBox = MakeRect("TextBox", aPanel, {0.5f, 1}, {0, -75}, {400, 120});
    dialogs->answerText = MakeLabel("Text", aTextBox, "", 22);
    dialogs->buttonYes = MakeButton("Yes", aPanel, {0.5f, 0}, {-100, 45}, {160, 52}, "是");
    dialogs->buttonNo = MakeButton("No", aPanel, {0.5f, 0}, {100, 45}, {160, 52}, "否", false);
    dialogs->answerRoot = answer;

    Object* mPanel = MakeModalPanel("Message", canvas, {440, 230});
    Object* message = mPanel->Parent();
    Object* mTextBox = MakeRect("TextBox", mPanel, {0.5f, 1}, {0, -75}, {400, 120});
    dialogs->messageText = MakeLabel("Text", mTextBox, "", 22);
    dialogs->buttonOK = MakeButton("OK", mPanel, {0.5f, 0}, {0, 45}, {180, 52}, "确定");
    dialogs->messageRoot = message;

    // The source sits on the canvas rather than in a box, so hiding a box does not switch it off.
    auto* sound = canvas->AddComponent<AudioSource>();
    sound->clip = sounds::MessageChime();
    dialogs->messageSound = sound;
    return dialogs;
}

namespace {
// A see-through pad with a label, the look of every on-screen driving control.
RectTransform* ControlPad(const char* name, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size, const char* label,
                          int fontSize, Color tint = Color(1, 1, 1, 0.16f)) {
    Object* o = MakeRect(name, parent, anchor, pos, size);
    AddPanel(o, tint);
    Object* edge = MakeStretched("Edge", o);
    auto* ring = edge->AddComponent<Image>();
    ring->sprite = RoundedSprite();
    ring->type = Image::Type::Sliced;
    ring->color = Color(1, 1, 1, 0.10f);
    // The ring covers the whole pad, so it must let touches through to the panel beneath it.
    ring->raycastTarget = false;
    MakeLabel("Text", o, label, fontSize, TextAnchor::MiddleCenter, Color(1, 1, 1, 0.85f));
    return o->GetComponent<RectTransform>();
}
} // namespace

CustomizableControls* MakeDrivingControls(bool alwaysShown) {
    // The component sits on an always-active holder so it can edit while the pads are hidden
    // elsewhere; the pads live on "Layout", which the garage shows only while editing.
    Object* canvas = MakeCanvas("ControlsCanvas", nullptr, 40);
    Object* holder = MakeStretched("DrivingControls", canvas);
    auto* controls = holder->AddComponent<CustomizableControls>();
    controls->rootCanvasRectTransform = holder->GetComponent<RectTransform>();
    controls->scaleRange = {0.6f, 1.8f};
    Object* layout = MakeStretched("Layout", holder);
    // The shade is made before the pads, so they draw over it and still receive touches. Being
    // inside Layout, it appears and disappears with them.
    if (!alwaysShown) // the scene's own buttons stay out of reach while editing
        MakeStretched("Shade", layout)->AddComponent<Image>()->color = palette::backdrop;

    const Vec2 bottomLeft{0, 0}, bottomRight{1, 0};
    controls->turnLeft = ControlPad("TurnLeft", layout, bottomLeft, {75, 75}, {110, 110}, "◀", 60);
    controls->turnRight = ControlPad("TurnRight", layout, bottomLeft, {200, 75}, {110, 110}, "▶", 60);
    {
        // The wheel covers 25 to 225 both ways from the corner and the two arrows lie across that
        // same area, so they would overlap if shown together. Its spoke and bar are children of
        // the wheel and turn with it.
        Object* wheel = MakeRect("SteeringWheel", layout, bottomLeft, {125, 125}, {200, 200});
        auto* rim = wheel->AddComponent<Image>();
        rim->sprite = RingSprite();
        rim->color = Color(1, 1, 1, 0.45f);
        Object* spoke = MakeRect("Spoke", wheel, {0.5f, 0.5f}, {0, -47}, {16, 84});
        spoke->AddComponent<Image>()->color = Color(1, 1, 1, 0.35f);
        Object* bar = MakeRect("Bar", wheel, {0.5f, 0.5f}, {0, 10}, {170, 16});
        bar->AddComponent<Image>()->color = Color(1, 1, 1, 0.35f);
        controls->steeringWheel = wheel->GetComponent<RectTransform>();
    }
    controls->brake = ControlPad("Brake", layout, bottomRight, {-185, 60}, {100, 90}, "刹车", 22);
    controls->throttle = ControlPad("Throttle", layout, bottomRight, {-70, 85}, {100, 140}, "油门", 22,
                                    Color(palette::accent.r, palette::accent.g, palette::accent.b, 0.45f));
    // Handbrake and nitro are placed per scheme by ResetControls.
    controls->handbrakeRect = ControlPad("Handbrake", layout, bottomRight, controls->handbrakeButtonsPosition,
                                         {80, 64}, "手刹", 20);
    controls->nitroRect = ControlPad("Nitro", layout, bottomRight, controls->nitroButtonsPosition, {80, 64}, "氮气",
                                     20, Color(0.3f, 0.7f, 1.f, 0.30f));
    // The shift pads stand above the wheel: the lower one spans 238 to 302 and the upper one 313
    // to 377, while the wheel's top is at 225.
    controls->shiftUpRect = ControlPad("ShiftUp", layout, bottomLeft, {50, 345}, {76, 64}, "升挡", 20);
    controls->shiftDownRect = ControlPad("ShiftDown", layout, bottomLeft, {50, 270}, {76, 64}, "降挡", 20);
    controls->rectTransforms = {controls->turnLeft,    controls->turnRight,   controls->steeringWheel,
                                controls->brake,       controls->throttle,    controls->handbrakeRect,
                                controls->nitroRect,   controls->shiftUpRect, controls->shiftDownRect};
    layout->SetActive(alwaysShown);
    return controls;
}

namespace {
// While the layout is edited: a hint, reset and done. Wired to the panel's enter and exit.
void MakeLayoutEditBar(Settings* settings, CustomizableControls* controls) {
    // The bar goes on the controls' canvas beside the holder, not inside Layout. As a later
    // sibling it draws over the pads and the shade, so reset and done stay within reach during
    // editing.
    Object* canvas = controls->GetObject()->Parent();
    Object* bar = MakeRect("LayoutEditBar", canvas, {0.5f, 1}, {-40, -105}, {470, 64});
    AddPanel(bar);
    Object* hint = MakeRect("Hint", bar, {0, 0.5f}, {100, 0}, {180, 50});
    MakeLabel("Text", hint, "拖动移动按键\n双指缩放大小", 15, TextAnchor::MiddleLeft, palette::textDim);
    Button* reset = MakeButton("Reset", bar, {1, 0.5f}, {-205, 0}, {150, 46}, Translate::Get("resetControls"), false);
    controls->resetText = reset->GetObject()->Find("Text")->GetComponent<Text>();
    reset->onClick.AddListener([controls] { controls->ResetControls(); });
    Button* done = MakeButton("Done", bar, {1, 0.5f}, {-65, 0}, {110, 46}, "完成");
    done->onClick.AddListener([settings] { settings->OnCustomizeControlsExit(); });
    bar->SetActive(false);

    Object* layout = controls->GetObject()->Find("Layout");
    // Remembers the state that MakeDrivingControls gave the layout, so leaving the editor can
    // restore it: pads that were shown stay shown, and the others are hidden again. This has to be
    // read before editing first switches the layout on.
    bool alwaysShown = layout && layout->ActiveSelf();
    // The callbacks are kept by the settings, which live on another canvas, so they hold Refs and
    // test them before use. A layout that was not found is skipped in the same way.
    Ref<Object> barRef = bar, layoutRef = layout;
    settings->onCustomizeControlsEnter = [barRef, layoutRef] {
        if (barRef) barRef->SetActive(true);
        if (layoutRef) layoutRef->SetActive(true);
    };
    settings->onCustomizeControlsExit = [barRef, layoutRef, alwaysShown] {
        if (barRef) barRef->SetActive(false);
        if (layoutRef) layoutRef->SetActive(alwaysShown);
    };
}
} // namespace

Settings* MakeSettingsPanel(CustomizableControls* controls) {
    Object* canvas = MakeCanvas("SettingsCanvas", nullptr, 50);
    // The component stays awake on an always-active holder; only the shade and panel below it
    // show and hide, so the stored settings are applied as soon as the scene starts.
    Object* holder = MakeStretched("Settings", canvas);
    Object* panel = MakeModalPanel("SettingsPanel", holder, {680, 400});
    auto* settings = holder->AddComponent<Settings>();
    auto* translator = holder->AddComponent<TextTranslator>();
    // Registers a widget's text with the translator under its key, which is why the widgets here
    // are created with empty labels. A missing child or Text is passed over silently, leaving that
    // label blank.
    auto label = [&](Object* control, const char* child, const char* key) {
        if (Object* l = control->Find(child))
            if (auto* t = l->GetComponent<Text>()) translator->items.push_back({t, key});
    };

    Object* title = MakeRect("Title", panel, {0.5f, 1}, {0, -38}, {600, 40});
    MakeLabel("Text", title, "设置", 24);

    Vec2 left{0.27f, 1}, right{0.72f, 1};
    // The stops 0 to 2 are quality level indices, in the order the levels are registered. A fourth
    // level would need a longer range here as well as another name and a higher clamp below.
    settings->graphicsQualitySlider = MakeSlider("Quality", panel, left, {0, -92}, 270, "", 0, 2, true);
    label(settings->graphicsQualitySlider->GetObject(), "Label", "graphicsQualitySetting");
    {
        // The level's name beside its label, so the three stops mean something.
        Object* at = MakeRect("LevelName", settings->graphicsQualitySlider->GetObject(), {1, 1}, {-60, -10}, {120, 22});
        Text* name = MakeLabel("Text", at, "", 16, TextAnchor::MiddleRight, palette::accent);
        auto show = [name](float v) {
            static const char* names[] = {"流畅", "标准", "精美"};
            // Adding 0.5 before the cut rounds to the nearest stop, so 0.99 gives 1 and not 0. The
            // clamp keeps the index inside the three names even if the stored level is out of
            // range.
            name->text = names[std::clamp(int(v + 0.5f), 0, 2)];
        };
        settings->graphicsQualitySlider->onValueChanged.AddListener(show);
        show(float(QualitySettings::GetQualityLevel())); // what the panel starts with
    }
    settings->musicInCitySlider = MakeSlider("MusicInCity", panel, left, {0, -152}, 270, "", 0, 1, false);
    label(settings->musicInCitySlider->GetObject(), "Label", "musicInCitySetting");
    settings->sensitivitySlider = MakeSlider("Sensitivity", panel, left, {0, -212}, 270, "", 0, 0.95f, false);
    label(settings->sensitivitySlider->GetObject(), "Label", "sensitivitySetting");

    // The slot points at the settings field that the loop fills, so the table alone ties a toggle
    // to its field and translation key.
    struct Row {
        const char* name;
        const char* key;
        Ref<Toggle>* slot;
    } rows[] = {{"Music", "musicSetting", &settings->musicToggle},
                {"Sound", "soundSetting", &settings->soundToggle},
                {"RotateCamera", "rotateCameraSetting", &settings->rotateCameraToggle},
                {"SpeedInMPH", "speedInMPHSetting", &settings->speedInMPHToggle},
                {"Manual", "manualTransmissionSetting", &settings->manualTransmissionToggle}};
    // Toggles are 40 apart, from -80 down to -240. The scheme row below covers -268 to -308
    // measured from the panel's top, so a sixth toggle at -280 would land on it.
    float y = -80;
    for (const Row& r : rows) {
        *r.slot = MakeToggle(r.name, panel, right, {0, y}, "", false);
        label((*r.slot)->GetObject(), "Label", r.key);
        y -= 40;
    }

    Object* schemes = MakeRect("Controls", panel, {0.5f, 0}, {0, 112}, {620, 40});
    Object* schemesLabel = MakeRect("Label", schemes, {0, 0.5f}, {60, 0}, {120, 40});
    translator->items.push_back({MakeLabel("Text", schemesLabel, "", 18, TextAnchor::MiddleLeft), "controlsSetting"});
    const char* names[3] = {"重力感应", "按键", "方向盘"};
    // The position in names is the scheme's index in controlsImages, so the two must keep the same
    // order. Centres fall at -50, 85 and 220; with chips 124 wide the last ends at 282, inside the
    // row's half width of 310.
    for (int i = 0; i < 3; ++i)
        settings->controlsImages[size_t(i)] = MakeChip(std::string("Scheme") + char('0' + i), schemes, {0.5f, 0.5f},
                                                       {-50.f + 135.f * float(i), 0}, {124, 40}, names[i]);

    Button* customize = MakeButton("CustomizeControls", panel, {0.5f, 0}, {-115, 42}, {210, 50}, "", false);
    translator->items.push_back({customize->GetObject()->Find("Text")->GetComponent<Text>(), "customizeControlsSetting"});
    customize->onClick.AddListener([settings] { settings->OnCustomizeControlsEnter(); });
    // Without controls there is no layout to edit and no edit bar is made, so the button stays
    // visible but cannot be pressed.
    customize->interactable = controls != nullptr;
    Button* close = MakeButton("Close", panel, {0.5f, 0}, {115, 42}, {210, 50}, "返回");
    close->onClick.AddListener([settings] { settings->Activate(false); });
    // The modal panel's parent is stored, not the panel, so that the shade goes away together with
    // it.
    settings->panel = panel->Parent();
    panel->Parent()->SetActive(false);
    if (controls) {
        settings->customizableControls = controls;
        controls->SetEnabled(false); // switched on with layout editing
        MakeLayoutEditBar(settings, controls);
    }
    return settings;
}

} // namespace content
