/*
 * Builds the garage's hidden upgrade menu as one tree whose root carries the UpgradeMenu
 * controller. A strip of buttons calls the controller through member pointers, with level locks
 * laid over the buttons, and a gear tool joins a chart to rows of sliders. A slider's change goes
 * to its GearRatiosLimit and then to its name label, while a typed value waits for the apply
 * button. The controller has to exist before the strip and the tool are built, because they keep
 * its pointer and the tool fills its fields.
 */
#include "content/scenes/GarageUpgradePanel.h"

#include "content/scenes/LevelLock.h"
#include "content/ui/UiKit.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/garage/GarageMain.h"
#include "game/garage/GearChart.h"
#include "game/garage/GearRatiosLimit.h"
#include "game/garage/OpensAtLevelTip.h"
#include "game/garage/SliderValue.h"
#include "game/garage/UpgradeMenu.h"
#include "game/records/RacerLevel.h"

#include <string>

using namespace engine;
using namespace content::ui;

namespace content {
namespace {

using Action = void (UpgradeMenu::*)();

// One colour per gear, on its chart line and its slider's name.
const Color kGearColors[UpgradeMenu::kGears] = {{0.98f, 0.55f, 0.12f, 1}, {0.95f, 0.85f, 0.2f, 1},
                                                {0.45f, 0.9f, 0.35f, 1},  {0.25f, 0.85f, 0.9f, 1},
                                                {0.4f, 0.55f, 1.f, 1},    {0.8f, 0.45f, 1.f, 1},
                                                {1.f, 0.45f, 0.65f, 1}};

// Lays out the ten entries from one table. Centres start at 42 and step by 78, which puts the last
// at 42 + 9 * 78 = 744; being 74 wide, it ends at 781 of the strip's 790, so an eleventh entry
// needs a wider strip or a smaller step.
void PartsStrip(UpgradeMenu& menu, Object* root) {
    Object* strip = MakeRect("parts", root, {0.5f, 0}, {0, 52}, {790, 64});
    AddPanel(strip);
    struct Entry {
        const char* name;
        const char* label;
        Action action;
        int level;
    } entries[] = {{"UpgradeEngine", "引擎", &UpgradeMenu::UpgradeEngine, RacerLevel::engine},
                   {"UpgradeEngineBlock", "缸体", &UpgradeMenu::UpgradeEngineBlock, RacerLevel::engineBlock},
                   {"UpgradeTransmission", "传动", &UpgradeMenu::UpgradeTransmission, RacerLevel::transmission},
                   {"UpgradeSuspension", "悬挂", &UpgradeMenu::UpgradeSuspension, RacerLevel::suspension},
                   {"UpgradeNitro", "氮气", &UpgradeMenu::UpgradeNitro, RacerLevel::nitro},
                   {"UpgradeTires", "轮胎", &UpgradeMenu::UpgradeTires, RacerLevel::tires},
                   {"UpgradeBrakes", "刹车", &UpgradeMenu::UpgradeBrakes, RacerLevel::brakes},
                   {"UpgradeMass", "减重", &UpgradeMenu::UpgradeMass, RacerLevel::mass},
                   {"UpgradeTurbo", "涡轮", &UpgradeMenu::UpgradeTurbo, RacerLevel::turbo},
                   {"UpgradeGearRatios", "齿比", &UpgradeMenu::UpgradeGearRatios, RacerLevel::gearRatios}};
    auto* tip = strip->AddComponent<OpensAtLevelTip>();
    float x = 42;
    for (const Entry& e : entries) {
        Button* b = MakeButton(e.name, strip, {0, 0.5f}, {x, 0}, {74, 50}, e.label, false);
        UpgradeMenu* m = &menu;
        // The method pointer is copied into the listener because entries is a local array, gone by
        // the time of a tap. The menu pointer can stay raw: the controller sits on the root above
        // these buttons.
        b->onClick.AddListener([m, action = e.action] { (m->*action)(); });
        // Over the button, taking its taps, until the level opens the part.
        AddLevelLock(*tip, strip, e.name, e.level,
                     {{0, 0.5f}, {x, 0}, {74, 50}, std::string(e.label) + "\n" + std::to_string(e.level) + " 级", 14,
                      {0, 0.5f}, {x + 24, 22}, {30, 16}, 11});
        x += 78;
    }
}

// The pivot at the middle of the left end makes from the line's starting point, so a new width or
// a turn leaves that end in place. With a centred pivot the upright axis would swing away from the
// chart's origin.
Object* Line(const std::string& name, Object* parent, Vec2 from, Vec2 size, Color color) {
    Object* o = MakeRect(name, parent, {0.5f, 0.5f}, from, size);
    o->GetComponent<RectTransform>()->pivot = {0, 0.5f};
    auto* image = o->AddComponent<Image>();
    image->color = color;
    image->raycastTarget = false;
    return o;
}

Text* ChartLabel(const std::string& name, Object* parent, Vec2 at, Vec2 size, const std::string& text,
                 TextAnchor align, Color color = palette::textDim) {
    Object* o = MakeRect(name, parent, {0.5f, 0.5f}, at, size);
    Text* t = MakeLabel("Text", o, text, 13, align, color);
    t->raycastTarget = false;
    return t;
}

// Axes with their labels, a faint grid at the halves, and the seven gear lines.
void Chart(GearChart& chart, Object* root) {
    // The plot's corners, in coordinates centred on the root. The span is {300, 190}, so the
    // backing is centred at {-175, 3}. Lines and labels are children of the root, not of
    // chartArea, so that they share these coordinates; made later, they also draw over the
    // backing.
    chart.gearMinPos = {-325, -92};
    chart.gearMaxPos = {-25, 98};
    Vec2 o = chart.gearMinPos, span = chart.gearMaxPos - chart.gearMinPos;
    Object* area = MakeRect("chartArea", root, {0.5f, 0.5f}, o + span * 0.5f, span);
    area->AddComponent<Image>()->color = Color(0, 0, 0, 0.35f);
    area->GetComponent<Image>()->raycastTarget = false;
    Color grid(1, 1, 1, 0.12f), axis(1, 1, 1, 0.8f);
    // An upright line is a flat one turned 90 degrees about its start, so its height is passed as
    // the width: 190 long, rising from y -92 to 98 at x -175.
    Line("gridSpeed", root, {o.x + span.x * 0.5f, o.y}, {span.y, 1}, grid)->SetLocalEulerAngles({0, 0, 90});
    Line("gridRPM", root, {o.x, o.y + span.y * 0.5f}, {span.x, 1}, grid);
    Line("axisSpeed", root, o, {span.x + 8, 2}, axis);
    Line("axisRPM", root, o, {span.y + 8, 2}, axis)->SetLocalEulerAngles({0, 0, 90});

    float left = o.x - 6, below = o.y - 10;
    chart.maxRPMText = ChartLabel("maxRPMText", root, {left - 22, o.y + span.y}, {44, 16}, "", TextAnchor::MiddleRight);
    chart.middleRPMText =
        ChartLabel("middleRPMText", root, {left - 22, o.y + span.y * 0.5f}, {44, 16}, "", TextAnchor::MiddleRight);
    ChartLabel("zeroRPMText", root, {left - 22, o.y}, {44, 16}, "0", TextAnchor::MiddleRight);
    ChartLabel("rpmTitle", root, {o.x + 30, o.y + span.y + 14}, {80, 16}, "转速 rpm", TextAnchor::MiddleCenter,
               palette::text);
    chart.maxSpeedText = ChartLabel("maxSpeedText", root, {o.x + span.x, below}, {50, 16}, "", TextAnchor::MiddleCenter);
    chart.middleSpeedText =
        ChartLabel("middleSpeedText", root, {o.x + span.x * 0.5f, below}, {50, 16}, "", TextAnchor::MiddleCenter);
    ChartLabel("speedTitle", root, {o.x + span.x - 30, below - 17}, {110, 16}, "车速 km/h", TextAnchor::MiddleRight,
               palette::text);

    // The gear lines start at the origin with zero width, so they stay invisible until they are
    // sized through gearsImages. Index i stands for gear i + 1 here and in the slider arrays, and
    // the shared colour ties a line to its row.
    for (size_t i = 0; i < UpgradeMenu::kGears; ++i) {
        Object* l = Line("gear" + std::to_string(i + 1), root, o, {0, 3}, kGearColors[i]);
        chart.gearsImages[i] = l->GetComponent<RectTransform>();
    }
}

InputField* Field(const std::string& name, Object* parent, Vec2 at) {
    Object* o = MakeRect(name, parent, {0, 0.5f}, at, {62, 24});
    Image* bg = AddPanel(o, palette::panelLight);
    auto* f = o->AddComponent<InputField>();
    f->targetGraphic = bg;
    f->characterLimit = 10;
    Object* t = MakeStretched("Text", o);
    f->textComponent = MakeLabel("Text", t, "", 14);
    return f;
}

struct Row {
    Slider* slider;
    InputField* field;
    Object* apply;
    GearRatiosLimit* limit;
};

// A name that follows the value, the slider, the typed value and its apply button.
Row SliderRow(const std::string& name, Object* rows, float y, const std::string& title, float min, float max,
              Color color) {
    // Across the 370-wide row the name takes 0 to 88, the slider 94 to 254, the field 260 to 322
    // and the button 324 to 368, so widening one part means moving those after it.
    Object* row = MakeRect(name + "Row", rows, {0.5f, 1}, {0, y}, {370, 28});
    Object* n = MakeRect("Name", row, {0, 0.5f}, {44, 0}, {88, 24});
    auto* value = n->AddComponent<SliderValue>();
    value->text = MakeLabel("Text", n, title, 14, TextAnchor::MiddleLeft, color);
    value->prefix = title + " ";
    Slider* s = MakeSlider(name + "Slider", row, {0, 0.5f}, {174, 0}, 160, "", min, max, false);
    s->GetObject()->GetComponent<RectTransform>()->sizeDelta.y = 30;
    s->GetObject()->Find("Label")->SetActive(false);
    InputField* f = Field(name + "Field", row, {291, 0});
    Button* apply = MakeButton(name + "Apply", row, {0, 0.5f}, {346, 0}, {44, 24}, "应用", false);
    auto* limit = s->GetObject()->AddComponent<GearRatiosLimit>();
    limit->field = f;
    s->onValueChanged.AddListener([limit, value](float v) {
        limit->Changed(v);
        value->SetValue(v);
    });
    // No listener is put on the field itself: typed text is acted on when this button calls
    // ApplyField, which reaches the field through limit->field.
    apply->onClick.AddListener([limit] { limit->ApplyField(); });
    apply->GetObject()->SetActive(false);
    return {s, f, apply->GetObject(), limit};
}

void GearTool(UpgradeMenu& menu, Object* parent) {
    Object* root = MakeRect("gearRatiosRoot", parent, {0.5f, 0.5f}, {0, 45}, {780, 240});
    AddPanel(root);
    auto* chart = root->AddComponent<GearChart>();
    Chart(*chart, root);
    menu.chart = chart;

    Object* rows = MakeRect("sliders", root, {1, 0.5f}, {-195, 0}, {375, 232});
    // Rows hang from the top of the 232-high container, 29 apart: the final drive at -15, gear 1
    // at -44 and gear 7 at -44 - 6 * 29 = -218. That last row is 28 high and ends at -232, exactly
    // the container's bottom, so there is no room for another.
    Row drive = SliderRow("finalDrive", rows, -15, "主减速", 2.0f, 6.0f, palette::text);
    menu.finalDriveSlider = drive.slider;
    menu.finalDriveField = drive.field;
    menu.finalDriveApply = drive.apply;
    std::array<GearRatiosLimit*, UpgradeMenu::kGears> limits{};
    for (size_t i = 0; i < UpgradeMenu::kGears; ++i) {
        Row r = SliderRow("gear" + std::to_string(i + 1), rows, -44.f - 29.f * float(i),
                          std::to_string(i + 1) + "档", 0.5f, 4.5f, kGearColors[i]);
        menu.gearRatiosSliders[i] = r.slider;
        menu.gearRatiosFields[i] = r.field;
        menu.gearRatiosApply[i] = r.apply;
        menu.gearRows[i] = r.slider->GetObject()->Parent();
        limits[i] = r.limit;
    }
    // Linking needs a second pass because next points to a slider made after the current one. Gear
    // 1 gets no prev and gear 7 no next, and the final drive's limit is left out of the chain.
    for (size_t i = 0; i < UpgradeMenu::kGears; ++i) {
        if (i > 0) limits[i]->prev = menu.gearRatiosSliders[i - 1];
        if (i + 1 < UpgradeMenu::kGears) limits[i]->next = menu.gearRatiosSliders[i + 1];
    }

    // Below the tool, clear of the price and the buy button.
    Button* reset = MakeButton("resetButton", root, {0, 0}, {60, -25}, {100, 40}, "重置", false);
    UpgradeMenu* m = &menu;
    reset->onClick.AddListener([m] { m->ResetGearRatios(); });
    reset->GetObject()->SetActive(false);
    menu.resetButton = reset->GetObject();
    root->SetActive(false);
    menu.gearRatiosRoot = root;
}

} // namespace

Object* MakeGarageUpgradePanel(GarageMain& g, Object* parent) {
    Object* root = MakeStretched("upgradeMenu", parent);
    auto* menu = root->AddComponent<UpgradeMenu>();
    menu->garage = &g;
    // The stat panel moves to the left, the drum keeps the right side.
    menu->statPanelPosition = {-665, -185};
    PartsStrip(*menu, root);
    GearTool(*menu, root);
    g.upgradeMenuControl = menu;
    // Hides the strip and the tool together. The tool's root has its own inactive flag, so
    // activating this root by itself brings up the strip without the tool.
    root->SetActive(false);
    return root;
}

} // namespace content
