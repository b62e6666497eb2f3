// The garage's smaller pieces in its scene: the stat panel, the level badge, the lock notices
// on the main menu, the sign-in badge, and a drag that starts on a button.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/car/Car.h"
#include "game/car/components/CarUpgrade.h"
#include "game/garage/CarInfo.h"
#include "game/garage/CarViewCamera.h"
#include "game/garage/GarageMain.h"
#include "game/garage/RacerLevelBadge.h"
#include "game/records/PlayerData.h"
#include "game/shell/GameServices.h"
#include "game/shell/ShellRecordServices.h"
#include "game/shell/Translate.h"

#include "tests/garage/GarageFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Adds to the garage scene a profile with one celica and a sign-in state that the test owns. The
// platform query reads signedIn each time it is asked, so a test signs in or out by setting that
// field and stepping a frame. The tests then look objects up by their path in the canvas, or go
// through the GarageMain that Open finds.
class GaragePanels : public GarageFixture {
protected:
    bool signedIn = false;

    void SetUp() override {
        GarageFixture::SetUp();
        PlayerData::data->garagePlace[0] = "celica";
        // The drag test expects a yaw change of exactly 0, which a camera turning by itself would
        // spoil.
        PlayerData::data->rotateCamera = false;
        GameServices::Instance().SetAuthenticatedQuery([this] { return signedIn; });
    }
    void TearDown() override {
        // The query captures this fixture, and the services object outlives it, so the query has
        // to go before the fixture does.
        GameServices::Instance().SetAuthenticatedQuery(nullptr);
        GarageFixture::TearDown();
    }
    // Takes experience points, not a level: 40 points are level 5. They are written before the
    // scene loads, because the badge and the lock notices are checked as they stand after the
    // first frames.
    void Open(int experience) {
        PlayerData::data->racerLevel = experience;
        GarageFixture::Open();
    }
    // A path that finds nothing counts as not shown, and so does an object whose parent is hidden.
    static bool Shown(const std::string& path) {
        Object* o = SceneManager::Find(path);
        return o && o->ActiveInHierarchy();
    }
    // The path must lead to an object with a RectTransform, since the result is used without a
    // check. The centre is in screen pixels, ready for InjectTouch.
    static Vec2 CentreOf(const std::string& path) {
        return SceneManager::Find(path)->GetComponent<RectTransform>()->ScreenRect().Center();
    }
};

} // namespace

TEST(CarInfoBars, GainAndLossBarsAndTheTexts) {
    Runtime rt;
    ShellRecordServices::Register();
    Object* o = Object::Create("carInfo");
    auto* info = o->AddComponent<CarInfo>();
    // A full bar of 100 makes each width the rating in percent. Bar 0 is top speed, 1 acceleration
    // and 2 handling.
    info->maxValueSize = 100;
    for (size_t i = 0; i < 3; ++i) {
        info->infoValue[i] = Object::Create("v", o)->AddComponent<RectTransform>();
        info->infoValueAdd[i] = Object::Create("a", o)->AddComponent<RectTransform>();
        info->infoValueRemove[i] = Object::Create("r", o)->AddComponent<RectTransform>();
    }
    info->powerText = Object::Create("p", o)->AddComponent<Text>();
    info->driveText = Object::Create("d", o)->AddComponent<Text>();
    // The main bar keeps the old value and the change is drawn beside it: 0.5 to 0.7 gives 50 with
    // a gain of 20, and 0.6 to 0.45 gives 60 with a loss of 15.
    info->SetTopSpeed(0.5f, 0.7f);
    info->SetHandling(0.6f, 0.45f);
    EXPECT_FLOAT_EQ(info->infoValue[0]->sizeDelta.x, 50);
    EXPECT_FLOAT_EQ(info->infoValueAdd[0]->sizeDelta.x, 20);
    EXPECT_FLOAT_EQ(info->infoValueRemove[0]->sizeDelta.x, 0);
    EXPECT_FLOAT_EQ(info->infoValue[2]->sizeDelta.x, 60);
    EXPECT_FLOAT_EQ(info->infoValueAdd[2]->sizeDelta.x, 0);
    EXPECT_NEAR(info->infoValueRemove[2]->sizeDelta.x, 15, 1e-4f);
    // The text shows whole numbers, so 100.2 and 90.1 read as 100 and -10, with the loss in red.
    info->SetPower(100.2f, 90.1f);
    EXPECT_EQ(info->powerText->text, "力量: 100<color=#ff0000ff>-10</color>hp");
    info->SetDrive(DriveType::AllWheelDrive);
    EXPECT_EQ(info->driveText->text, Translate::Get("infoAllDrive"));
    // There is no fixture here to take the globally registered services away again.
    records::RecordServices::Set(nullptr);
}

TEST_F(GaragePanels, TheCarsMenuShowsTheCarsRatingsWithoutAChange) {
    Open(0);
    garage->MainMenuCars();
    rt->Step(1 / 60.f); // the panel starts with its first showing
    ASSERT_TRUE(Shown("GarageCanvas/forMenusObj/carInfo"));
    CarInfo& info = *garage->carInfo;
    const CarUpgrade& u = *garage->car->upgrade;
    EXPECT_FLOAT_EQ(info.infoValue[0]->sizeDelta.x, info.maxValueSize * u.TopSpeed());
    EXPECT_FLOAT_EQ(info.infoValue[1]->sizeDelta.x, info.maxValueSize * u.Acceleration());
    EXPECT_FLOAT_EQ(info.infoValue[2]->sizeDelta.x, info.maxValueSize * u.Handling());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(info.infoValueAdd[i]->sizeDelta.x, 0);
        EXPECT_EQ(info.infoValueRemove[i]->sizeDelta.x, 0);
    }
    EXPECT_EQ(info.infoText[1]->text, Translate::Get("infoAcceleration"));
    // A colour tag appears with a power change, so its absence means the current value stands
    // alone.
    EXPECT_EQ(info.powerText->text.find("<color"), std::string::npos);
    EXPECT_FALSE(info.driveText->text.empty());
    garage->Back();
    EXPECT_FALSE(Shown("GarageCanvas/forMenusObj/carInfo"));
}

TEST_F(GaragePanels, LockNoticesOpenWithTheLevelAndMarkWhatJustOpened) {
    Open(40); // level 5 exactly
    EXPECT_EQ(garage->racerLevel->levelText->text, Translate::Get("level") + " 5");
    // At exactly 40 points level 5 has just begun, so the bar towards the next level is empty.
    EXPECT_FLOAT_EQ(garage->racerLevel->progress->fillAmount, 0);
    const std::string menu = "GarageCanvas/forMenusObj/mainMenu/";
    EXPECT_FALSE(Shown(menu + "upgradeButtonLock")) << "opens at 2";
    EXPECT_FALSE(Shown(menu + "upgradeButtonNew"));
    EXPECT_FALSE(Shown(menu + "tuningButtonLock")) << "opens at 5";
    EXPECT_TRUE(Shown(menu + "tuningButtonNew")) << "opened at exactly this level";
    EXPECT_TRUE(Shown(menu + "wheelsButtonLock")) << "opens at 7";
    EXPECT_FALSE(Shown(menu + "wheelsButtonNew"));
}

TEST_F(GaragePanels, ALockedEntryTakesTheTapItself) {
    Open(0);
    int opened = 0;
    Object* upgrade = SceneManager::Find("GarageCanvas/forMenusObj/mainMenu/upgradeButton");
    // The listener counts taps that get through to the button. With no experience the entry is
    // still locked, and the notice lying over it has to catch the tap.
    upgrade->GetComponent<Button>()->onClick.AddListener([&] { ++opened; });
    Vec2 at = CentreOf("GarageCanvas/forMenusObj/mainMenu/upgradeButton");
    Input::InjectTouch(0, TouchPhase::Began, at);
    rt->Step(1 / 60.f);
    Input::InjectTouch(0, TouchPhase::Ended, at);
    rt->StepFrames(2);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(garage->inMenu);
}

TEST_F(GaragePanels, ADragThatStartsOnAButtonDoesNotTurnTheCamera) {
    Open(0);
    CarViewCamera& cam = *garage->viewCam;
    // Drags 150 pixels to the right in ten moves and returns how far the yaw went. The two frames
    // after the finger lifts are included, so a flick left over from the drag would show up too.
    auto drag = [&](Vec2 from) {
        float yaw = cam.camVP.rotation.y;
        Input::InjectTouch(0, TouchPhase::Began, from);
        rt->Step(1 / 60.f);
        for (int i = 1; i <= 10; ++i) {
            Input::InjectTouch(0, TouchPhase::Moved, from + Vec2(15.f * float(i), 0));
            rt->Step(1 / 60.f);
        }
        Input::InjectTouch(0, TouchPhase::Ended, from + Vec2(150, 0));
        rt->StepFrames(2);
        return cam.camVP.rotation.y - yaw;
    };
    EXPECT_FLOAT_EQ(drag(CentreOf("GarageCanvas/forMenusObj/mainMenu/carsButton")), 0);
    // This second drag is the control: without it a camera that never turns would pass the check
    // above.
    EXPECT_GT(drag({450, 225}), 1.f) << "the same drag over the car turns it";
}

TEST_F(GaragePanels, TheSignInBadgeFollowsThePlatformWithAnAnimation) {
    Open(0);
    Object* badge = garage->signOutRect.Get();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->LocalScale(), Vec3(0, 0, 1));
    signedIn = true;
    rt->Step(1 / 60.f);
    EXPECT_TRUE(garage->isSignOutShowing);
    // Runs half of the animation at 60 frames a second; a time of 0.5 s would make 15 frames.
    rt->StepFrames(int(garage->toggleSignOutAnimTime * 60 / 2));
    float half = badge->LocalScale().x;
    EXPECT_GT(half, 0.1f);
    EXPECT_LT(half, 0.9f);
    // Signing out half way: the newer animation takes over from where the badge stands.
    signedIn = false;
    rt->StepFrames(2);
    // An animation that began again from full size would jump well above the half-way scale. The
    // small margin leaves room for the badge to grow a little before the change is noticed.
    EXPECT_LT(badge->LocalScale().x, half + 0.05f);
    rt->StepFrames(60);
    EXPECT_EQ(badge->LocalScale(), Vec3(0, 0, 1));
}
