/*
 * Builds the body kit menu and the wheels menu, each a column of level-locked entries, along with
 * the sliders their fitment views use. The controllers, GarageTuning and GarageWheels, are added
 * to the garage's own object, and the entries call their methods. The lists and the sliders are
 * separate children of the parent and start hidden, so showing a list does not show its sliders.
 * The controllers hold the pointers needed to switch and read them.
 */
#include "content/scenes/GarageTuningPanel.h"

#include "content/scenes/LevelLock.h"
#include "content/ui/UiKit.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/garage/GarageMain.h"
#include "game/garage/GarageTuning.h"
#include "game/garage/GarageWheels.h"
#include "game/garage/OpensAtLevelTip.h"
#include "game/records/RacerLevel.h"
#include "game/records/TuningRanges.h"
#include "game/shell/Translate.h"

#include <functional>
#include <string>

using namespace engine;
using namespace content::ui;

namespace content {
namespace {

// The step exceeds the height by 4, which is the gap between two entries.
constexpr float kRowStep = 34, kRowHeight = 30, kPanelWidth = 190;
// The slider column, narrow so the wheels the fitment views look at stay in sight.
constexpr float kSlidersX = 300, kSlidersWidth = 170;

// The height follows the row count and the top edge stays 70 below the parent's top. Nine rows
// give 44 + 306 = 350, so the centre lies at -245.
Object* EntriesPanel(const char* name, Object* parent, const std::string& title, int rows) {
    float h = 44 + kRowStep * float(rows);
    // Under the top bar, however many rows.
    Object* panel = MakeRect(name, parent, {0, 1}, {110, -70 - h / 2}, {kPanelWidth, h});
    AddPanel(panel);
    Object* t = MakeRect("Title", panel, {0.5f, 1}, {0, -20}, {180, 30});
    MakeLabel("Text", t, title, 20);
    panel->SetActive(false);
    return panel;
}

// One entry of a menu; until `level` is reached a notice over it takes its taps.
void Entry(Object* panel, OpensAtLevelTip& tip, int row, const std::string& name, const std::string& label, int level,
           std::function<void()> action) {
    // Measured from the panel's top, with 40 kept for the title. Row 0 is centred at -55 and row 8
    // at -327; its lower edge at -342 leaves 8 free in a panel of 350.
    float y = -40 - kRowStep * float(row) - kRowHeight / 2;
    Button* b = MakeButton(name, panel, {0.5f, 1}, {0, y}, {180, kRowHeight}, label, false);
    b->onClick.AddListener(std::move(action));
    // Entries open from the start need no notice, so they end here with just the button.
    if (level <= 1) return;
    // The notice reuses the button's anchor, y and size so that it covers it exactly; if the
    // button moves, the notice must move with it or taps would get through.
    AddLevelLock(tip, panel, name, level,
                 {{0.5f, 1}, {0, y}, {180, kRowHeight}, label + " · " + std::to_string(level) + " 级", 15,
                  {1, 1}, {-14, y + 12}, {40, 18}, 13});
}

// A box of sliders in the lower middle, clear of the drum and the buy button.
Object* SliderBox(const char* name, Object* parent, int sliders) {
    // The box grows upwards from a fixed lower edge at 24. Two sliders make it 132 high, four make
    // it 248 with its centre at 148.
    float h = 16 + 58 * float(sliders);
    Object* box = MakeRect(name, parent, {0, 0}, {kSlidersX, 24 + h / 2}, {kSlidersWidth, h});
    AddPanel(box);
    box->SetActive(false);
    return box;
}

// The index i counts from the top and must stay below the number given to SliderBox. In a box of
// four the last slider is at -210, 38 above the lower edge; a fifth at -268 would fall outside.
// The key is looked up for the visible label, while name is only the object's name.
Slider* BoxSlider(Object* box, int i, const std::string& name, const std::string& key, records::IntRange range) {
    return MakeSlider(name, box, {0.5f, 1}, {0, -36 - 58 * float(i)}, kSlidersWidth - 24, Translate::Get(key), float(range.min),
                      float(range.max), false);
}

// A slider shown and hidden on its own, on a panel of its own.
Slider* LoneSlider(Object* parent, const std::string& name, const std::string& key, records::IntRange range) {
    // Both lone sliders use this same spot, in the column the slider boxes also occupy, so they
    // are meant to be shown one setup at a time.
    Slider* s = MakeSlider(name, parent, {0, 0}, {kSlidersX, 60}, kSlidersWidth, Translate::Get(key), float(range.min), float(range.max), false);
    AddPanel(s->GetObject());
    s->GetObject()->SetActive(false);
    return s;
}

} // namespace

Object* MakeGarageTuningPanel(GarageMain& g, Object* parent) {
    // The controller lives on the garage's object and not on the panel, so switching the panel off
    // leaves it untouched.
    auto* menu = g.GetObject()->AddComponent<GarageTuning>();
    menu->garage = &g;
    // The 9 must match the number of rows listed below. A tenth row would end at -376, past the
    // panel's lower edge at -350.
    Object* panel = EntriesPanel("tuningMenu", parent, "车身套件", 9);
    auto* tip = panel->AddComponent<OpensAtLevelTip>();
    struct Row {
        const char* name;
        std::string label;
        void (GarageTuning::*action)();
        int level;
    } rows[] = {{"frontBumperButton", Translate::Get("frontBumperTitle"), &GarageTuning::TuningFrontBumper, RacerLevel::frontBumper},
                {"rearBumperButton", Translate::Get("rearBumperTitle"), &GarageTuning::TuningRearBumper, RacerLevel::rearBumper},
                {"hoodButton", Translate::Get("hoodTitle"), &GarageTuning::TuningHood, RacerLevel::hood},
                {"skirtButton", Translate::Get("skirtTitle"), &GarageTuning::TuningSkirt, RacerLevel::skirt},
                {"wingButton", Translate::Get("wingTitle"), &GarageTuning::TuningWing, RacerLevel::wing},
                {"exhaustTipButton", "排气尾管", &GarageTuning::TuningExhaustTip, RacerLevel::exhaustTip},
                {"clearanceButton", Translate::Get("clearanceTitle"), &GarageTuning::TuningClearance, RacerLevel::clearance},
                {"wheelsSetupButton", Translate::Get("wheelsSetupTitle"), &GarageTuning::TuningWheelsSetup, RacerLevel::wheelsSetup},
                {"brakesAngleButton", Translate::Get("brakesAngleTitle"), &GarageTuning::TuningBrakesAngle, RacerLevel::brakesAngle}};
    int i = 0;
    for (const Row& r : rows) {
        // Copied out of the row because the array is local and gone once this function returns,
        // while the button's listener lives on. The menu pointer is captured by value for the same
        // reason.
        auto action = r.action;
        Entry(panel, *tip, i++, r.name, r.label, r.level, [menu, action] { (menu->*action)(); });
    }

    menu->exhaustTipSizeSlider = LoneSlider(parent, "exhaustTipSizeSlider", "exhaustTipSize", TuningRanges::exhaustTipSize);
    Object* clearance = SliderBox("clearanceSetup", parent, 2);
    // The menu gets the box as well as its sliders: the box to show or hide them together, the
    // sliders for their values.
    menu->clearanceSetup = clearance;
    menu->clearanceSlider = BoxSlider(clearance, 0, "clearanceSlider", "clearance", TuningRanges::clearance);
    menu->clearanceAngleSlider = BoxSlider(clearance, 1, "clearanceAngleSlider", "clearanceAngle", TuningRanges::clearanceAngle);
    // Front and rear have separate sliders but share one range per quantity, so a change to
    // trackWidth or camber limits affects both axles.
    Object* setup = SliderBox("wheelsSetup", parent, 4);
    menu->wheelsSetup = setup;
    menu->trackWidthFrontSlider = BoxSlider(setup, 0, "trackWidthFrontSlider", "trackWidthFront", TuningRanges::trackWidth);
    menu->trackWidthRearSlider = BoxSlider(setup, 1, "trackWidthRearSlider", "trackWidthRear", TuningRanges::trackWidth);
    menu->camberFrontSlider = BoxSlider(setup, 2, "camberFrontSlider", "camberFront", TuningRanges::camber);
    menu->camberRearSlider = BoxSlider(setup, 3, "camberRearSlider", "camberRear", TuningRanges::camber);
    Object* brakes = SliderBox("brakesAngle", parent, 2);
    menu->brakesAngle = brakes;
    menu->brakesAngleFrontSlider = BoxSlider(brakes, 0, "brakesAngleFrontSlider", "brakesAngleFront", TuningRanges::brakesAngle);
    menu->brakesAngleRearSlider = BoxSlider(brakes, 1, "brakesAngleRearSlider", "brakesAngleRear", TuningRanges::brakesAngle);
    return panel;
}

// The number of rows comes from the wheelsPacks table, which holds the opening level of each set,
// so a longer table brings its own entry and a taller panel.
Object* MakeGarageWheelsPanel(GarageMain& g, Object* parent) {
    auto* menu = g.GetObject()->AddComponent<GarageWheels>();
    menu->garage = &g;
    Object* panel = EntriesPanel("wheelsMenu", parent, "轮毂", int(RacerLevel::wheelsPacks.size()));
    auto* tip = panel->AddComponent<OpensAtLevelTip>();
    // Sets count from 0 in the code and from 1 on screen: the first has the object name
    // "wheelsSet0", a label ending in 1, and calls WheelsSet(0).
    for (int set = 0; set < int(RacerLevel::wheelsPacks.size()); ++set)
        Entry(panel, *tip, set, "wheelsSet" + std::to_string(set), Translate::Get("wheelsPackTitle") + " " + std::to_string(set + 1),
              RacerLevel::wheelsPacks[size_t(set)], [menu, set] { menu->WheelsSet(set); });

    // Placed at y = 125 above the width slider at 60, in the same column, so the two can be used
    // together. The label is empty until something writes to it through inchesText.
    Button* inches = MakeButton("inchesObj", parent, {0, 0}, {kSlidersX, 125}, {kSlidersWidth, 44}, "", false);
    inches->onClick.AddListener([menu] { menu->WheelsInches(); });
    menu->inchesText = inches->GetObject()->Find("Text")->GetComponent<Text>();
    menu->inchesObj = inches->GetObject();
    inches->GetObject()->SetActive(false);

    menu->wheelsWidthSlider = LoneSlider(parent, "wheelsWidthSlider", "wheelsWidth", TuningRanges::wheelsWidth);
    return panel;
}

} // namespace content
