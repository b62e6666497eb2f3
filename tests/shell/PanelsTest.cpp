// The dialog boxes and the settings panel as the placeholder city builds them, driven through
// their buttons and injected touches on an 800 x 450 screen (one canvas unit per pixel).
#include "content/Content.h"
#include "content/scenes/SceneParts.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Preferences.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/car/CustomizableControls.h"
#include "game/records/PlayerData.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Settings.h"

#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

// Gives each test its own data folder, profile and Runtime. Tests that use the city call OpenCity
// first; a test that needs the profile or a scene prepared differently does that before loading.
class Panels : public ::testing::Test {
protected:
    std::unique_ptr<TempDataFolder> data;
    std::string dir;
    std::unique_ptr<Runtime> rt;
    LogCapture log;

    void SetUp() override {
        data = std::make_unique<TempDataFolder>("roadmere-panels");
        dir = data->Path();
        Input::Reset();
        Screen::SetSizeForTests(800, 450);
        PlayerData::data = std::make_unique<PlayerData>();
        rt = std::make_unique<Runtime>();
        // Input advances at the start of each frame by the same 1/60 s the tests step, so a touch
        // injected before Step is handled within that Step.
        rt->SetFrameStartHook([] { Input::BeginFrame(1 / 60.f); });
        content::RegisterAll();
    }
    // The Runtime goes first, while the profile and the folder its objects may use still exist.
    // Screen size and input are static and would otherwise carry over into the next test.
    void TearDown() override {
        rt.reset();
        PlayerData::data.reset();
        Screen::SetSizeForTests(0, 0);
        Input::Reset();
        data.reset();
    }

    // The placeholder city, started (settings loaded from the profile).
    void OpenCity() {
        ASSERT_TRUE(SceneManager::LoadScene("city"));
        // The panel loads its values from the profile when it starts, not when the scene is built,
        // so frames must pass before a test presses anything.
        rt->StepFrames(2);
        settings = SceneManager::FindObjectOfType<Settings>(true);
        dialogs = SceneManager::FindObjectOfType<Dialogs>(true);
        ASSERT_TRUE(settings && dialogs && settings->customizableControls);
        controls = settings->customizableControls.Get();
    }
    // A button of the scene by its object's name, shown or not.
    static Button* ButtonNamed(const std::string& name) {
        // Passing true includes hidden buttons, so a test can find one before its panel is open.
        // The first match wins and an unknown name gives null.
        for (Button* b : SceneManager::FindObjectsOfType<Button>(true))
            if (b->GetObject()->Name() == name) return b;
        return nullptr;
    }
    // Spends one whole frame on each phase, so a begin, a move and an end are handled one after
    // the other and never merged. Two fingers that must act in the same frame are injected
    // directly instead.
    void Touch(TouchPhase phase, Vec2 at) {
        Input::InjectTouch(0, phase, at);
        rt->Step(1 / 60.f);
    }

    // Filled by OpenCity and owned by the loaded scene; they stay null in a test that loads
    // another scene.
    Settings* settings = nullptr;
    Dialogs* dialogs = nullptr;
    CustomizableControls* controls = nullptr;
};

// An empty reference counts as not shown, so EXPECT_FALSE(Active(...)) also passes for an object
// that was never set.
bool Active(const Ref<Object>& o) { return o && o->ActiveInHierarchy(); }

} // namespace

TEST_F(Panels, AMessageOverTheLoadingNoticeTakesItsPlace) {
    OpenCity();
    dialogs->ShowLoading("loading");
    EXPECT_FALSE(dialogs->buttonOK->GetObject()->ActiveInHierarchy()) << "the notice has nothing to press";
    int oks = 0;
    dialogs->ShowMessage("done", [&] { ++oks; });
    EXPECT_EQ(dialogs->type, Dialogs::DialogType::OK);
    EXPECT_EQ(dialogs->messageText->text, "done");
    EXPECT_TRUE(dialogs->buttonOK->GetObject()->ActiveInHierarchy());
    EXPECT_TRUE(dialogs->messageSound->IsPlaying());
    // The replacement is still reported as an error although the message is shown; the loading
    // notice is the one box that gives way.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "another dialog is showing"));

    dialogs->HideLoading(); // too late: the box is a message now
    EXPECT_TRUE(dialogs->showing);
    EXPECT_TRUE(Active(dialogs->messageRoot));

    dialogs->buttonOK->onClick.Invoke();
    EXPECT_EQ(oks, 1);
    EXPECT_FALSE(dialogs->showing);
    EXPECT_FALSE(Active(dialogs->messageRoot));
}

TEST_F(Panels, AQuestionOverTheLoadingNoticeHidesTheNotice) {
    OpenCity();
    dialogs->ShowLoading("loading");
    // A question may be opened without handlers for either answer. It uses answerRoot while the
    // notice uses messageRoot, so the notice has to be hidden explicitly or both boxes would be
    // visible.
    dialogs->ShowYesNo("sure?", nullptr, nullptr);
    EXPECT_EQ(dialogs->type, Dialogs::DialogType::YesNo);
    EXPECT_FALSE(Active(dialogs->messageRoot));
    EXPECT_TRUE(Active(dialogs->answerRoot));
    EXPECT_EQ(dialogs->answerText->text, "sure?");
}

TEST_F(Panels, AYesAnswerMayOpenTheNextBox) {
    OpenCity();
    int oks = 0;
    // The yes handler opens a message while the click on the question is still being handled. The
    // question must therefore be closed before its handler runs: otherwise the message would be
    // refused as a second dialog and "bought" would never appear.
    dialogs->ShowYesNo("buy?", [&] { dialogs->ShowMessage("bought", [&] { ++oks; }); }, nullptr);
    dialogs->buttonYes->onClick.Invoke();
    EXPECT_FALSE(log.Contains(LogLevel::Error, "another dialog is showing"));
    EXPECT_FALSE(Active(dialogs->answerRoot));
    EXPECT_TRUE(Active(dialogs->messageRoot));
    EXPECT_EQ(dialogs->messageText->text, "bought");
    dialogs->buttonOK->onClick.Invoke();
    EXPECT_EQ(oks, 1);
}

TEST_F(Panels, ASecondBoxWhileOneIsOpenIsDroppedWithoutCallbacks) {
    OpenCity();
    std::string calls;
    dialogs->ShowYesNo("first", [&] { calls += "yes1 "; }, [&] { calls += "no1 "; });
    dialogs->ShowYesNo("second", [&] { calls += "yes2 "; }, [&] { calls += "no2 "; });
    dialogs->ShowMessage("third", [&] { calls += "ok3 "; });
    // One error for each refused box, the second question and the message. Neither replaces the
    // text or the handlers of the first, so the click below adds "yes1 " alone.
    EXPECT_EQ(log.Count("another dialog is showing"), 2);
    EXPECT_EQ(dialogs->answerText->text, "first");
    EXPECT_FALSE(Active(dialogs->messageRoot));
    dialogs->buttonYes->onClick.Invoke();
    EXPECT_EQ(calls, "yes1 ");
    EXPECT_FALSE(dialogs->showing);
}

TEST_F(Panels, ChangesReachTheProfileOnlyOnceTheSettingsHaveLoaded) {
    // Handlers run by the scene's own wiring before the panel has started must not overwrite
    // what the player saved.
    PlayerData& p = *PlayerData::data;
    p.musicEnabled = true;
    p.sensitivity = 0.3f;
    p.controls = 2;
    p.speedInMPH = true;
    // The handlers are called inside the scene builder, right after the panel is made and before
    // any frame has run. Each passes a value that differs from the stored one, so a write that
    // slipped through would show in the profile.
    SceneManager::Register("settings_probe", [](Scene&) {
        Settings* s = content::MakeSettingsPanel();
        s->MusicChanged(false);
        s->SensitivityChanged(0.8f);
        s->ChangeControls(1);
        s->SpeedInMPHChanged(false);
    });
    ASSERT_TRUE(SceneManager::LoadScene("settings_probe"));
    auto* s = SceneManager::FindObjectOfType<Settings>(true);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isSettingsLoaded);
    EXPECT_TRUE(p.musicEnabled);
    EXPECT_FLOAT_EQ(p.sensitivity, 0.3f);
    EXPECT_EQ(p.controls, 2);
    EXPECT_TRUE(p.speedInMPH);

    // One frame starts the panel, which copies the profile into the controls. From then on the
    // same handlers write through to the profile at once, as the changes below show.
    rt->StepFrames(1);
    ASSERT_TRUE(s->isSettingsLoaded);
    EXPECT_TRUE(s->musicToggle->IsOn()) << "the panel shows the stored values";
    EXPECT_FLOAT_EQ(s->sensitivitySlider->Value(), 0.3f);
    EXPECT_EQ(s->controlsValue, 2);

    s->musicToggle->SetIsOn(false);
    s->sensitivitySlider->SetValue(0.7f);
    // The index in controlsImages is the scheme number, so pressing the first button stores 0 over
    // the 2 that was saved.
    s->controlsImages[0]->onClick.Invoke();
    s->speedInMPHToggle->SetIsOn(false);
    EXPECT_FALSE(p.musicEnabled);
    EXPECT_FLOAT_EQ(p.sensitivity, 0.7f);
    EXPECT_EQ(p.controls, 0);
    EXPECT_FALSE(p.speedInMPH);
}

TEST_F(Panels, TheManualGearboxSwitchWaitsForTheDragRaceToEnd) {
    OpenCity();
    bool drag = true;
    std::vector<bool> automaticCalls;
    // The city is reached through these two function hooks, so a test can play the race and record
    // the gearbox calls without a car on the road.
    settings->city.inDragRace = [&] { return drag; };
    settings->city.setAutomaticGearbox = [&](bool a) { automaticCalls.push_back(a); };
    Object* shiftUp = controls->shiftUpRect->GetObject();
    ASSERT_FALSE(shiftUp->ActiveSelf()) << "a new profile drives automatic";

    settings->manualTransmissionToggle->SetIsOn(true);
    EXPECT_TRUE(PlayerData::data->manualTransmission) << "the setting is stored";
    EXPECT_TRUE(automaticCalls.empty()) << "the race keeps its gearbox";
    EXPECT_FALSE(shiftUp->ActiveSelf());

    drag = false;
    // The toggle is already on from the change made during the race, so it has to go off before it
    // can report being switched on again. The hook receives the opposite of the toggle: off gives
    // automatic true, on gives false, hence {true, false}.
    settings->manualTransmissionToggle->SetIsOn(false);
    settings->manualTransmissionToggle->SetIsOn(true);
    EXPECT_EQ(automaticCalls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(shiftUp->ActiveSelf());
    EXPECT_TRUE(controls->shiftDownRect->GetObject()->ActiveSelf());
}

TEST_F(Panels, SchemeButtonsMarkTheChoiceAndOnlyTiltUsesSensitivity) {
    OpenCity();
    const Color grey(0.78f, 0.78f, 0.78f, 1);
    // Scheme 0 comes last, so its row also proves that the controls shown by 1 and 2 are hidden
    // again. Expected are the turn buttons for 1, the wheel for 2, and a throttle for both but not
    // for 0.
    for (int scheme : {1, 2, 0}) {
        SCOPED_TRACE(scheme);
        settings->controlsImages[size_t(scheme)]->onClick.Invoke();
        EXPECT_EQ(PlayerData::data->controls, scheme);
        EXPECT_EQ(settings->sensitivitySlider->interactable, scheme == 0);
        for (int i = 0; i < 3; ++i) {
            Color c = settings->controlsImages[size_t(i)]->GetObject()->GetComponent<Image>()->color;
            EXPECT_EQ(c, i == scheme ? grey : Color::White()) << "button " << i;
        }
        EXPECT_EQ(controls->turnLeft->GetObject()->ActiveSelf(), scheme == 1);
        EXPECT_EQ(controls->steeringWheel->GetObject()->ActiveSelf(), scheme == 2);
        EXPECT_EQ(controls->throttle->GetObject()->ActiveSelf(), scheme != 0);
    }
}

TEST_F(Panels, LeavingTheLayoutEditorStoresOnlyTheCurrentScheme) {
    PlayerData& p = *PlayerData::data;
    // Schemes 0 and 2 get stored layouts before the city opens, while scheme 1 has none. The
    // throttle then stands at its built-in place under scheme 1, and a write to the wrong scheme
    // would change one of these numbers.
    p.throttleControl[0] = {-120, 110, 1.2f};
    p.throttleControl[2] = {-300, 200, 0.8f};
    p.brakeControl[2] = {-400, 60, 1.1f};
    OpenCity();
    settings->controlsImages[1]->onClick.Invoke();
    RectTransform* throttle = controls->throttle.Get();
    Vec2 home = throttle->anchoredPosition;

    Button* customize = ButtonNamed("CustomizeControls");
    ASSERT_TRUE(customize);
    customize->onClick.Invoke();
    EXPECT_TRUE(settings->IsEditingControls);
    EXPECT_TRUE(controls->Changeable());
    EXPECT_FALSE(settings->IsShowing);

    Vec2 at = throttle->ScreenRect().Center();
    Touch(TouchPhase::Began, at);
    Touch(TouchPhase::Moved, at + Vec2(-150, 90));
    // The finger lifts farther out than its last move, at (-200, 100) and not (-150, 90), and the
    // control must follow to where it was lifted. One canvas unit is one pixel here, so the touch
    // offset is the expected change in anchoredPosition.
    Touch(TouchPhase::Ended, at + Vec2(-200, 100));
    rt->Step(1 / 60.f);
    EXPECT_NEAR(throttle->anchoredPosition.x, home.x - 200, 1e-3);
    EXPECT_NEAR(throttle->anchoredPosition.y, home.y + 100, 1e-3);

    Button* done = ButtonNamed("Done");
    ASSERT_TRUE(done);
    // Closing the editor is what copies the dragged place into the record of scheme 1. It also
    // brings the settings panel back, which was hidden while editing. The scale is stored as 1
    // since nothing was pinched.
    done->onClick.Invoke();
    EXPECT_FALSE(settings->IsEditingControls);
    EXPECT_FALSE(controls->Changeable());
    EXPECT_TRUE(settings->IsShowing);
    EXPECT_NEAR(p.throttleControl[1].x, home.x - 200, 1e-3);
    EXPECT_NEAR(p.throttleControl[1].y, home.y + 100, 1e-3);
    EXPECT_FLOAT_EQ(p.throttleControl[1].scale, 1.f);
    // The other schemes keep theirs.
    EXPECT_FLOAT_EQ(p.throttleControl[0].x, -120.f);
    EXPECT_FLOAT_EQ(p.throttleControl[2].scale, 0.8f);
    EXPECT_FLOAT_EQ(p.brakeControl[2].x, -400.f);

    // Coming back to the scheme brings the stored place back.
    settings->controlsImages[2]->onClick.Invoke();
    EXPECT_FLOAT_EQ(throttle->anchoredPosition.x, -300.f);
    EXPECT_FLOAT_EQ(throttle->LocalScale().x, 0.8f);
    settings->controlsImages[1]->onClick.Invoke();
    EXPECT_NEAR(throttle->anchoredPosition.x, home.x - 200, 1e-3);
}

TEST_F(Panels, APinchScalesTheTouchedControlWithinItsRange) {
    OpenCity();
    settings->controlsImages[1]->onClick.Invoke();
    Button* customize = ButtonNamed("CustomizeControls");
    ASSERT_TRUE(customize);
    customize->onClick.Invoke();
    RectTransform* brake = controls->brake.Get();
    Vec2 c = brake->ScreenRect().Center();
    // Both fingers are injected before a single Step, so they begin in the same frame, 20 units
    // apart and both on the brake.
    Input::InjectTouch(0, TouchPhase::Began, c + Vec2(-10, 0));
    Input::InjectTouch(1, TouchPhase::Began, c + Vec2(10, 0));
    rt->Step(1 / 60.f);
    // Spreading the fingers by half the control's width grows it by half.
    float w = brake->sizeDelta.x;
    // Each finger moves out by a quarter of the width, so their distance grows by half of it. With
    // a width of 100 the distance goes from 20 to 70, and 50 / 100 added to a scale of 1 gives
    // 1.5. The growth is measured against the width, not as the ratio 70 / 20.
    Input::InjectTouch(0, TouchPhase::Moved, c + Vec2(-10 - w / 4, 0));
    Input::InjectTouch(1, TouchPhase::Moved, c + Vec2(10 + w / 4, 0));
    rt->Step(1 / 60.f);
    EXPECT_NEAR(brake->LocalScale().x, 1.5f, 1e-3);
    // Far past the largest size it stops there.
    Input::InjectTouch(0, TouchPhase::Moved, c + Vec2(-400, 0));
    Input::InjectTouch(1, TouchPhase::Moved, c + Vec2(400, 0));
    rt->Step(1 / 60.f);
    EXPECT_FLOAT_EQ(brake->LocalScale().x, controls->scaleRange.y);
}

TEST_F(Panels, AStoredRecordBelowTheSmallestScaleCountsAsNoLayout) {
    OpenCity();
    settings->controlsImages[1]->onClick.Invoke();
    RectTransform* throttle = controls->throttle.Get();
    Vec2 home = throttle->anchoredPosition;
    float smallest = controls->scaleRange.x;
    struct Case {
        float scale;
        bool taken;
    } cases[] = {{0.f, false}, {smallest - 0.01f, false}, {smallest, true}, {1.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        PlayerData::data->throttleControl[1] = {-250, 150, c.scale};
        // Leaving scheme 1 and coming back makes the controls read the record again. When it is
        // ignored, position and scale must both return to the built-in ones, even after another
        // layout was on screen.
        settings->controlsImages[0]->onClick.Invoke();
        settings->controlsImages[1]->onClick.Invoke();
        Vec2 expect = c.taken ? Vec2(-250, 150) : home;
        EXPECT_FLOAT_EQ(throttle->anchoredPosition.x, expect.x);
        EXPECT_FLOAT_EQ(throttle->anchoredPosition.y, expect.y);
        EXPECT_FLOAT_EQ(throttle->LocalScale().x, c.taken ? c.scale : 1.f);
    }
}

TEST_F(Panels, ClosingThePanelWritesTheProfile) {
    OpenCity();
    const std::string file = PlayerData::ProfilePath();
    // The folder is new and nothing has saved yet, so a file found later can only come from this
    // test's own steps.
    ASSERT_FALSE(std::filesystem::exists(file));
    Button* open = ButtonNamed("SettingsButton");
    ASSERT_TRUE(open);
    open->onClick.Invoke();
    ASSERT_TRUE(settings->IsShowing);
    settings->soundToggle->SetIsOn(false);
    settings->sensitivitySlider->SetValue(0.8f);
    EXPECT_FALSE(std::filesystem::exists(file)) << "changes alone do not write";
    ButtonNamed("Close")->onClick.Invoke();
    ASSERT_TRUE(std::filesystem::exists(file)) << "the panel closed: the settings are on disk";

    // What a killed app finds at its next start.
    PlayerData::data.reset();
    PlayerData::Load();
    ASSERT_TRUE(PlayerData::data);
    EXPECT_FALSE(PlayerData::data->soundEnabled);
    EXPECT_FLOAT_EQ(PlayerData::data->sensitivity, 0.8f);
}

TEST_F(Panels, TheMouseWheelSizesTheControlUnderThePointerOrTheLastTouched) {
    OpenCity();
    settings->controlsImages[1]->onClick.Invoke();
    ButtonNamed("CustomizeControls")->onClick.Invoke();
    RectTransform* brake = controls->brake.Get();
    RectTransform* throttle = controls->throttle.Get();
    auto scroll = [&](float notches) {
        // One notch is a scroll of 0.1, so two notches take the scale from 1 to 1.2. The 50
        // notches used further down ask for a change of 5, far beyond the range, and the scale
        // must stop at its end.
        Input::InjectScroll(0.1f * notches);
        rt->Step(1 / 60.f);
    };
    // The pointer gets a frame of its own before the wheel turns, so the brake is already under it
    // when the scroll arrives.
    Input::InjectMouseMove(brake->ScreenRect().Center());
    rt->Step(1 / 60.f);
    scroll(2);
    EXPECT_NEAR(brake->LocalScale().x, 1.2f, 1e-4);
    EXPECT_NEAR(brake->LocalScale().y, 1.2f, 1e-4);
    EXPECT_FLOAT_EQ(throttle->LocalScale().x, 1.f) << "only the one under the pointer";
    scroll(-50);
    EXPECT_FLOAT_EQ(brake->LocalScale().x, controls->scaleRange.x);

    // Touched, then the pointer moved off every control: the wheel still sizes it.
    Vec2 at = throttle->ScreenRect().Center();
    // A touch without movement selects the throttle and leaves it in place. With no control under
    // the pointer the wheel falls back to this last touched one, and the brake keeps the size it
    // had.
    Touch(TouchPhase::Began, at);
    Touch(TouchPhase::Ended, at);
    Input::InjectMouseMove({400, 300});
    rt->Step(1 / 60.f);
    scroll(50);
    EXPECT_FLOAT_EQ(throttle->LocalScale().x, controls->scaleRange.y);
    EXPECT_FLOAT_EQ(brake->LocalScale().x, controls->scaleRange.x);

    // Done stores the size reached with the wheel and ends editing. The scroll after it must
    // change nothing, or the layout on screen would no longer match the stored one.
    ButtonNamed("Done")->onClick.Invoke();
    EXPECT_FLOAT_EQ(PlayerData::data->throttleControl[1].scale, controls->scaleRange.y) << "stored like a pinch";
    scroll(-5);
    EXPECT_FLOAT_EQ(throttle->LocalScale().x, controls->scaleRange.y) << "the wheel does nothing outside the editor";
}
