/*
 * Injects touches and checks which controls hear of them, in what order and with which finger's
 * id. A touch waits in the input until the scene's next frame, when the event system finds the
 * element beneath it and calls the listeners, so expectations follow a call to Frame. Pedals
 * record raw pointer events as text, while the button and toggle tests look at the clicks and
 * value changes built on such events.
 */
#include "UITestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

#include <string>
#include <vector>

using namespace engine;
using namespace uitest;

namespace {
// An on-screen pedal as the driving controls wire it: entering presses, leaving releases.
struct Pedal {
    // Belongs to the object made in the constructor; the pedal just points at it.
    EventTrigger* trigger = nullptr;
    std::vector<std::string> log; // "enter 2", "down 2", ...
    // Follows enter and exit rather than down and up, so a finger that slides on holds the pedal
    // without a fresh press. It is one flag for all fingers: the first to leave clears it even if
    // another is still there.
    bool pressed = false;

    // The listeners capture this, so a pedal must stay at its address while frames run; copying or
    // moving one would leave them writing to the old object.
    Pedal(Object* parent, const char* name, Vec2 anchor, Vec2 pos) {
        RectTransform* rt = Place(parent, name, anchor, pos, {120, 120});
        // The image gives pointers something to hit; a bare rectangle would let them through.
        rt->GetObject()->AddComponent<Image>();
        trigger = rt->GetObject()->AddComponent<EventTrigger>();
        // Returns a listener that logs its event name and finger. The name is kept as a bare
        // pointer, which is fine for the string literals passed below.
        auto note = [this](const char* what) {
            return [this, what](PointerEventData& e) { log.push_back(std::string(what) + " " + std::to_string(e.pointerId)); };
        };
        trigger->AddListener(EventTriggerType::PointerEnter, [this](PointerEventData& e) {
            pressed = true;
            log.push_back("enter " + std::to_string(e.pointerId));
        });
        trigger->AddListener(EventTriggerType::PointerExit, [this](PointerEventData& e) {
            pressed = false;
            log.push_back("exit " + std::to_string(e.pointerId));
        });
        trigger->AddListener(EventTriggerType::PointerDown, note("down"));
        trigger->AddListener(EventTriggerType::PointerUp, note("up"));
        trigger->AddListener(EventTriggerType::PointerClick, note("click"));
    }
};
} // namespace

TEST(UIPointers, TwoFingersHoldTwoControls) {
    UIScene ui(1600, 900); // 2 px per unit
    // At 2 pixels per unit, the 20-unit offset and 120-unit size give 20 * 2 = 40 to 140 * 2 =
    // 280. The throttle hangs from the right edge: 800 - 20 - 120 = 660 units, or 1320 pixels.
    Pedal brake(ui.Root(), "brake", {0, 0}, {20, 20});     // screen 40..280
    Pedal throttle(ui.Root(), "throttle", {1, 0}, {-20, 20}); // screen 1320..1560
    ui.Touch(1, TouchPhase::Began, {100, 100});
    ui.Touch(2, TouchPhase::Began, {1500, 100});
    ui.Frame();
    EXPECT_TRUE(brake.pressed);
    EXPECT_TRUE(throttle.pressed);
    // Entering comes before pressing, and neither log holds the other finger's id.
    EXPECT_EQ(brake.log, (std::vector<std::string>{"enter 1", "down 1"}));
    EXPECT_EQ(throttle.log, (std::vector<std::string>{"enter 2", "down 2"}));

    ui.Frame(); // holding still changes nothing
    EXPECT_EQ(brake.log.size(), 2u);

    ui.Touch(1, TouchPhase::Ended, {100, 100});
    ui.Frame();
    EXPECT_FALSE(brake.pressed);
    EXPECT_TRUE(throttle.pressed) << "the other finger still holds its control";
    // Lifting a finger over the control it pressed gives up, then click, then exit. The exit is
    // what releases the pedal, since a lifted finger is no longer over anything.
    EXPECT_EQ(brake.log, (std::vector<std::string>{"enter 1", "down 1", "up 1", "click 1", "exit 1"}));
    EXPECT_EQ(throttle.log.size(), 2u);
    EXPECT_TRUE(ui.events->IsPointerOverGameObject(2));
    EXPECT_FALSE(ui.events->IsPointerOverGameObject(1));
}

TEST(UIPointers, AFingerSlidingOntoAControlEntersItAndLeavingExits) {
    UIScene ui(1600, 900);
    Pedal throttle(ui.Root(), "throttle", {1, 0}, {-20, 20});
    ui.Touch(3, TouchPhase::Began, {800, 100}); // on nothing
    ui.Frame();
    EXPECT_TRUE(throttle.log.empty());
    // Inside the throttle's square, 1320..1560 across and 40..280 up. The finger is already down,
    // so this gives an enter without a down.
    ui.Touch(3, TouchPhase::Moved, {1400, 120});
    ui.Frame();
    EXPECT_TRUE(throttle.pressed);
    EXPECT_EQ(throttle.log, (std::vector<std::string>{"enter 3"}));
    ui.Touch(3, TouchPhase::Moved, {1450, 150}); // moving within it
    ui.Frame();
    EXPECT_EQ(throttle.log.size(), 1u);
    // Left of 1320, so the exit comes while the finger is still on the screen.
    ui.Touch(3, TouchPhase::Moved, {800, 150});
    ui.Frame();
    EXPECT_FALSE(throttle.pressed);
    ui.Touch(3, TouchPhase::Ended, {800, 150});
    ui.Frame();
    // It was never pressed down on, so no up or click reach it.
    EXPECT_EQ(throttle.log, (std::vector<std::string>{"enter 3", "exit 3"}));
}

TEST(UIPointers, ButtonClicksOnlyWhenReleasedOnItAndListenersCanBeRemoved) {
    UIScene ui(1600, 900);
    Button* button = DefaultControls::CreateButton(ui.Root(), "start", "开始比赛");
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Adding 1 and 10 tells the listeners apart: a click that reaches both adds 11, and one that
    // missed either would show in the digits.
    button->onClick.AddListener([&] { clicks += 10; });
    Vec2 on(800, 450), off(800, 800);
    auto tap = [&](Vec2 down, Vec2 up) {
        ui.Touch(0, TouchPhase::Began, down);
        ui.Frame();
        ui.Touch(0, TouchPhase::Ended, up);
        ui.Frame();
    };
    tap(on, on);
    EXPECT_EQ(clicks, 11);
    tap(on, off);
    EXPECT_EQ(clicks, 11) << "released elsewhere";
    tap(off, on);
    EXPECT_EQ(clicks, 11) << "pressed elsewhere";
    // Down and up inside one frame (a quick tap) still clicks, even on the label.
    Input::InjectTouch(0, TouchPhase::Began, on + Vec2(2, 0));
    // Both phases wait for the same frame, so the press must not be lost when the release arrives
    // with it.
    Input::InjectTouch(0, TouchPhase::Ended, on + Vec2(2, 0));
    ui.Frame();
    EXPECT_EQ(clicks, 22);
    button->interactable = false;
    tap(on, on);
    EXPECT_EQ(clicks, 22);
    // Made clickable again first, so that the last tap's silence can come only from the removed
    // listeners.
    button->interactable = true;
    button->onClick.RemoveAllListeners();
    tap(on, on);
    EXPECT_EQ(clicks, 22);
}

TEST(UIPointers, TogglesFlipOnClickAndAGroupKeepsOneOn) {
    UIScene ui(1600, 900);
    Toggle* music = DefaultControls::CreateToggle(ui.Root(), "music", "音乐", true);
    music->GetObject()->GetComponent<RectTransform>()->anchoredPosition = {0, 100};
    std::vector<bool> changes;
    music->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    // The toggle sits 100 units above the centre: 450 / 2 + 100 = 325 units, which is pixel 650,
    // with x at 400 * 2 = 800.
    Vec2 at = ui.ToScreen(Vec2(400, ui.canvas->Size().y / 2 + 100));
    ui.Touch(0, TouchPhase::Began, at);
    ui.Frame();
    ui.Touch(0, TouchPhase::Ended, at);
    ui.Frame();
    EXPECT_FALSE(music->IsOn());
    EXPECT_FALSE(music->graphic->Enabled()) << "the check mark hides";
    EXPECT_EQ(changes, std::vector<bool>{false});
    music->SetIsOnWithoutNotify(true);
    // The silent setter adds no entry, so the count stays at the one from the tap.
    EXPECT_EQ(changes.size(), 1u);

    auto* group = ui.Root()->AddComponent<ToggleGroup>();
    Toggle* a = DefaultControls::CreateToggle(ui.Root(), "a", "A", true);
    Toggle* b = DefaultControls::CreateToggle(ui.Root(), "b", "B", false);
    a->SetGroup(group);
    b->SetGroup(group);
    // Switching b on turns a off through the group they share.
    b->SetIsOn(true);
    EXPECT_FALSE(a->IsOn());
    b->SetIsOn(false);
    EXPECT_TRUE(b->IsOn()) << "the last one on stays on";
    // With this set the group may be left empty, so the same call that was refused above now
    // works.
    group->allowSwitchOff = true;
    b->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
}
