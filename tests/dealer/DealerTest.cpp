// The dealer scene as the game reaches it on a first start (the shell booted into a fresh data
// folder, the publisher answering at once), driven frame by frame: browsing, buying with money
// and with two videos, the counters in the preferences, the garage button and the keys.
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/services/Publisher.h"
#include "engine/services/SignIn.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/car/Car.h"
#include "game/car/components/CarSaveNew.h"
#include "game/car/components/CarTuningNew.h"
#include "game/car/components/CarUpgrade.h"
#include "game/garage/Autoshow.h"
#include "game/garage/LoadCar.h"
#include "game/records/CarData.h"
#include "game/records/PlayerData.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Game.h"
#include "game/shell/Translate.h"

#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Boots the game into a fresh folder for each test and leaves it in the dealer scene with the
// first car loaded. Tests then act through the helpers, which invoke buttons or inject keys and
// step the runtime until the effect is there. Profile, input and publisher are static state, so
// SetUp has to clear what an earlier test left behind.
class Dealer : public ::testing::Test {
protected:
    std::unique_ptr<TempDataFolder> data;
    std::unique_ptr<Runtime> rt;
    LogCapture log;
    // Belongs to the dealer scene, so it is stale once that scene is loaded again; OpenDealer
    // looks it up anew.
    Autoshow* dealer = nullptr;

    void SetUp() override {
        data = std::make_unique<TempDataFolder>("roadmere-dealer");
        Input::Reset();
        Publisher::ResetForTests();
        Publisher::SetImmediate(true);
        Publisher::SetRemoteSwitch("400", {"0"});
        SignIn::ResetForTests();
        Random::Seed(7);
        // With no profile in memory, the boot has to make one from the empty folder.
        PlayerData::data.reset();
        Game::startScene.clear();
        rt = std::make_unique<Runtime>();
        // Without this hook injected keys would never reach a frame, as BeginFrame is what makes
        // them visible.
        rt->SetFrameStartHook([] { Input::BeginFrame(1 / 60.f); });
        content::RegisterAll();
        SceneManager::LoadScene("boot");
        OpenDealer();
    }
    void TearDown() override {
        // The runtime goes first, while the profile, the input and the folder still exist for
        // whatever its objects do on the way out.
        rt.reset();
        PlayerData::data.reset();
        Input::Reset();
        data.reset();
    }
    bool RunUntilScene(const std::string& name, int frames = 1200) {
        // The name alone is not enough, since the scene can be active while the shell is still
        // loading. The default of 1200 frames is 20 s of game time, after which this gives false.
        return rt->StepUntil([&] { return SceneManager::ActiveSceneName() == name && !Game::Find()->isLevelLoading; },
                             frames, 1 / 60.f);
    }
    void OpenDealer() {
        ASSERT_TRUE(RunUntilScene("autoshow"));
        dealer = SceneManager::FindObjectOfType<Autoshow>();
        ASSERT_TRUE(dealer && dealer->loadCar);
        WaitForCar();
    }
    // Through the shell, as the garage's dealer button does.
    void Reopen() {
        Game::Find()->LoadLevel("autoshow");
        // The dealer scene is already active, so OpenDealer would accept the old one at once;
        // waiting for the loading flag rules that out.
        ASSERT_TRUE(rt->StepUntil([&] { return Game::Find()->isLevelLoading; }, 60, 1 / 60.f));
        OpenDealer();
    }
    // A failed ASSERT in a helper leaves only that helper, and the test that called it runs on.
    void WaitForCar() {
        ASSERT_TRUE(rt->StepUntil([&] { return !dealer->loadCar->IsCarLoading; }, 600, 1 / 60.f));
        rt->Step(1 / 60.f);
    }
    // Calls the handler directly, with no pointer position, so it also reaches buttons that are
    // scrolled out of view.
    void Tap(std::int32_t listEntry) { dealer->listRoot->GetChild(listEntry)->GetComponent<Button>()->onClick.Invoke(); }
    void Show(std::int32_t listEntry) {
        Tap(listEntry);
        WaitForCar();
    }
    // Until the reward has been given (a purchase then opens the garage on later frames).
    void Video() {
        // Taken before the click, because the publisher answers at once and may have counted the
        // video by the time the click returns.
        int shown = Publisher::Recorded().rewardVideosShown;
        dealer->BuyLookVideoClicked();
        ASSERT_TRUE(rt->StepUntil([&] { return Publisher::Recorded().rewardVideosShown > shown && !Publisher::IsShowingAd(); },
                                  60, 1 / 60.f));
    }
    void Press(Key k) {
        // The key is down for one frame only. The two frames after the release show whether the
        // same press is taken twice.
        Input::InjectKey(k, true);
        rt->Step(1 / 60.f);
        Input::InjectKey(k, false);
        rt->StepFrames(2);
    }
    Dialogs& Box() { return *dealer->dialogs; }
    std::string ShownId() const { return dealer->loadCar->loadedCarObject->Name(); }
    std::string Counter() const { return dealer->LookVideoText->text; }
    PlayerData& Profile() { return *PlayerData::data; }
    bool GoesToTheGarage() { return RunUntilScene("garage"); }
};

TEST_F(Dealer, ShowsTheFirstCarOfTheCatalogueWithItsPriceAndSteeredWheels) {
    EXPECT_EQ(dealer->CarCount(), 25);
    EXPECT_EQ(dealer->CarIdAt(0), "celica");
    EXPECT_EQ(ShownId(), "celica");
    EXPECT_EQ(dealer->carindexinfo, "carIndex0");
    EXPECT_EQ(Counter(), "0/2");
    EXPECT_EQ(dealer->moneyText->text, std::to_string(Profile().money));
    Car* car = dealer->loadCar->car;
    ASSERT_TRUE(car);
    EXPECT_EQ(dealer->priceText->text, std::to_string(car->price));
    auto* tuning = dynamic_cast<CarTuningNew*>(car->tuning);
    ASSERT_TRUE(tuning);
    for (size_t w = 0; w < 4; ++w) {
        // Euler angles come back in 0 to 360, so a wheel at -20 reads 340 and is shifted back.
        float yaw = tuning->wheelsRoot[w]->LocalEulerAngles().y;
        if (yaw > 180) yaw -= 360;
        EXPECT_NEAR(yaw, w < 2 ? -20.f : 0.f, 0.01f) << "wheel " << w;
    }
}

TEST_F(Dealer, TheShownCarsOwnButtonDoesNotReloadIt) {
    // A reload would put another object here, so comparing pointers tells whether the car was
    // kept.
    Object* before = dealer->loadCar->loadedCarObject.Get();
    Tap(0);
    EXPECT_FALSE(dealer->loadCar->IsCarLoading);
    rt->StepFrames(3);
    EXPECT_EQ(dealer->loadCar->loadedCarObject.Get(), before);
    // The capture has run since before the boot, so neither the opening nor the tap wrote the line
    // that a choice from the list logs.
    EXPECT_EQ(log.Count("carIndex:0   carName:celica   carindexinfo:carIndex0"), 0);

    Show(3);
    EXPECT_NE(dealer->loadCar->loadedCarObject.Get(), before);
    EXPECT_EQ(ShownId(), dealer->CarIdAt(3));
    EXPECT_EQ(dealer->carindexinfo, "carIndex3");
    EXPECT_TRUE(log.Contains("carIndex:3   carName:" + dealer->CarIdAt(3) + "   carindexinfo:carIndex3"));
    EXPECT_EQ(dealer->priceText->text, std::to_string(dealer->loadCar->car->price));
    // And a tap on it now, while it stands there, loads nothing either.
    Tap(3);
    EXPECT_FALSE(dealer->loadCar->IsCarLoading);
    EXPECT_EQ(log.Count("carIndex:3   carName:" + dealer->CarIdAt(3) + "   carindexinfo:carIndex3"), 1);
}

TEST_F(Dealer, ATapWhileACarLoadsIsIgnored) {
    Tap(1);
    // Makes sure the load is in flight; if it were already over, the next tap would rightly be
    // taken.
    ASSERT_TRUE(dealer->loadCar->IsCarLoading);
    Tap(2);
    dealer->BuyClicked();
    EXPECT_FALSE(Box().showing);
    WaitForCar();
    EXPECT_EQ(dealer->carIndex, 1);
    EXPECT_EQ(ShownId(), dealer->CarIdAt(1));
}

TEST_F(Dealer, BuyingWithMoneyPutsTheCarIntoTheFirstFreePlace) {
    Profile().money = 19000;
    Profile().garagePlace[0] = "civic"; // bought earlier
    Show(1);
    const std::int32_t price = dealer->loadCar->car->price;
    ASSERT_LE(price, 19000);
    dealer->BuyClicked();
    ASSERT_TRUE(Box().showing);
    EXPECT_EQ(Box().answerText->text, [&] {
        std::string t = Translate::Get("buyCar");
        // The text carries the word VALUE where the price goes; without it, find gives npos and
        // replace throws.
        return t.replace(t.find("VALUE"), 5, std::to_string(price));
    }());
    Box().buttonYes->onClick.Invoke();
    EXPECT_EQ(Profile().money, 19000 - price);
    EXPECT_EQ(Profile().garagePlace[1], dealer->CarIdAt(1));
    EXPECT_EQ(Profile().curPlace, 1);
    EXPECT_TRUE(GoesToTheGarage());
}

TEST_F(Dealer, TooLittleMoneyOrAFullGarageSayWhyAndChangeNothing) {
    // Each case breaks one rule only: 100 is too little with every place free, and 1000000 is
    // plenty with every place taken.
    struct Case {
        std::int32_t money;
        bool full;
        const char* key;
    } cases[] = {{100, false, "noMoney"}, {1000000, true, "noEmptyPlaces"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Profile().money = c.money;
        for (auto& p : Profile().garagePlace) p = c.full ? "civic" : "";
        auto places = Profile().garagePlace;
        dealer->BuyClicked();
        // The question comes up even when the purchase cannot go through; the checks run on Yes,
        // and the same box then turns into a message with the reason.
        Box().buttonYes->onClick.Invoke();
        EXPECT_EQ(Box().type, Dialogs::DialogType::OK);
        EXPECT_EQ(Box().messageText->text, Translate::Get(c.key));
        EXPECT_EQ(Profile().money, c.money);
        EXPECT_EQ(Profile().garagePlace, places);
        Box().buttonOK->onClick.Invoke();
        rt->StepFrames(30);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "autoshow");
        EXPECT_FALSE(Game::Find()->isLevelLoading);
    }
}

TEST_F(Dealer, TwoVideosGiveTheCarForFreeAndResetTheCounter) {
    Profile().money = 500;
    Show(2);
    Video();
    EXPECT_EQ(Preferences::GetInt("carIndex2"), 1);
    EXPECT_EQ(Counter(), "1/2");
    EXPECT_EQ(Profile().garagePlace[0], "");
    Video();
    // The second video brings the count to 2, which hands over the car and starts the count again
    // at 0.
    EXPECT_EQ(Preferences::GetInt("carIndex2"), 0);
    EXPECT_EQ(Counter(), "0/2");
    EXPECT_EQ(Profile().garagePlace[0], dealer->CarIdAt(2));
    EXPECT_EQ(Profile().curPlace, 0);
    EXPECT_EQ(Profile().money, 500);
    EXPECT_TRUE(log.Contains("Name:" + dealer->CarIdAt(2) + "  i:0"));
    EXPECT_EQ(Publisher::Recorded().rewardVideosShown, 2);
    EXPECT_TRUE(GoesToTheGarage());
}

TEST_F(Dealer, VideoCountersBelongToTheirListEntryAndSurviveARestart) {
    Video(); // entry 0
    Show(4);
    Video(); // entry 4
    Show(1);
    EXPECT_EQ(Counter(), "0/2");
    // The game starts again: the preferences are read from the file.
    Preferences::Reload();
    Reopen();
    EXPECT_EQ(Counter(), "1/2");
    Show(1);
    EXPECT_EQ(Counter(), "0/2");
    Show(4);
    EXPECT_EQ(Counter(), "1/2");
    // The second video for entry 4 gives entry 4's car; entry 0 keeps its count.
    Video();
    // Entry 4 stood at 1 from before the restart, so one more video completes its pair.
    EXPECT_EQ(Profile().garagePlace[0], dealer->CarIdAt(4));
    EXPECT_EQ(Preferences::GetInt("carIndex0"), 1);
}

TEST_F(Dealer, TheSecondVideoWithAFullGarageSaysSoAndLeavesTheCounterAtZero) {
    for (auto& p : Profile().garagePlace) p = "civic";
    auto places = Profile().garagePlace;
    Video();
    Video();
    EXPECT_TRUE(Box().showing);
    EXPECT_EQ(Box().messageText->text, Translate::Get("noEmptyPlaces"));
    // The default of -1 tells a stored 0 from a missing key: both videos are used up and the count
    // is written back as 0, though no car was given.
    EXPECT_EQ(Preferences::GetInt("carIndex0", -1), 0);
    EXPECT_EQ(Counter(), "0/2");
    EXPECT_EQ(Profile().garagePlace, places);
    rt->StepFrames(30);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "autoshow");
}

TEST_F(Dealer, TheGarageButtonWaitsForACarInPlaceZero) {
    Button* garage = SceneManager::Find("AutoshowCanvas/garageButton")->GetComponent<Button>();
    garage->onClick.Invoke();
    Press(Key::Escape);
    rt->StepFrames(30);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "autoshow");
    EXPECT_FALSE(Game::Find()->isLevelLoading);
    // A car in another place is not enough: place 0 is the one that counts.
    Profile().garagePlace[3] = "civic";
    garage->onClick.Invoke();
    rt->StepFrames(3);
    EXPECT_FALSE(Game::Find()->isLevelLoading);

    Profile().garagePlace[0] = "civic";
    garage->onClick.Invoke();
    EXPECT_TRUE(GoesToTheGarage());
}

TEST_F(Dealer, EscapeGoesToTheGarageOnceThereIsACar) {
    Profile().garagePlace[0] = "civic";
    Press(Key::Escape);
    EXPECT_TRUE(GoesToTheGarage());
}

TEST_F(Dealer, ArrowsBrowseAndEnterBuysWithTheQuestionOnEnterOrEscape) {
    Profile().money = 100000;
    Press(Key::Left); // nothing before the first car
    EXPECT_EQ(dealer->carIndex, 0);
    Press(Key::Right);
    WaitForCar();
    EXPECT_EQ(dealer->carIndex, 1);
    EXPECT_EQ(ShownId(), dealer->CarIdAt(1));
    Press(Key::Left);
    WaitForCar();
    EXPECT_EQ(ShownId(), "celica");

    Press(Key::Return);
    ASSERT_TRUE(Box().showing);
    EXPECT_EQ(Box().type, Dialogs::DialogType::YesNo) << "the Enter that asked must not answer too";
    Press(Key::Escape);
    EXPECT_FALSE(Box().showing);
    EXPECT_EQ(Profile().money, 100000);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "autoshow") << "the Escape that answered must not leave too";
    EXPECT_FALSE(Game::Find()->isLevelLoading);

    Press(Key::Return);
    ASSERT_TRUE(Box().showing);
    Press(Key::Return);
    EXPECT_EQ(Profile().garagePlace[0], "celica");
    EXPECT_LT(Profile().money, 100000);
    EXPECT_TRUE(GoesToTheGarage());
}

TEST_F(Dealer, ACarAboveThePlayersLevelHasItsBuyButtonsCoveredAndNamesTheLevel) {
    const std::int32_t locked = 7; // opens at level 5; a fresh profile is at level 1
    // Guards the choice of entry: if 7 opened at level 1, the checks below would have no cover to
    // find.
    ASSERT_GT(Autoshow::OpensAtLevel(dealer->CarIdAt(locked)), 1);
    EXPECT_FALSE(dealer->buyLock->ActiveSelf());
    Show(locked);
    // Unlike ActiveSelf, this also needs every parent to be active, so the cover is really shown.
    EXPECT_TRUE(dealer->buyLock->ActiveInHierarchy());
    EXPECT_EQ(dealer->buyLockText->text,
              std::to_string(Autoshow::OpensAtLevel(dealer->CarIdAt(locked))) + " 级解锁");
    EXPECT_TRUE(dealer->listRoot->GetChild(locked)->Find("Lock")->ActiveSelf());
    // Entry 0 has no Lock child at all, so Find gives null and not an inactive object.
    EXPECT_FALSE(dealer->listRoot->GetChild(0)->Find("Lock"));
    // Enter does not reach past the cover.
    Press(Key::Return);
    EXPECT_FALSE(Box().showing);
    Show(0);
    EXPECT_FALSE(dealer->buyLock->ActiveSelf());
}

TEST_F(Dealer, TheRowScrollsToKeepTheShownCarsButtonInView) {
    // Buttons outside the visible part of the row are deactivated, so their own active flag tells
    // whether they are in view.
    auto inView = [&](int i) { return dealer->listRoot->GetChild(i)->ActiveSelf(); };
    EXPECT_TRUE(inView(0));
    EXPECT_FALSE(inView(7));
    Show(7);
    rt->StepFrames(60); // the row glides there
    EXPECT_TRUE(inView(7));
    EXPECT_FALSE(inView(0));
    Show(dealer->CarCount() - 1);
    rt->StepFrames(60);
    EXPECT_TRUE(inView(dealer->CarCount() - 1));
    EXPECT_FALSE(inView(7));
}

TEST_F(Dealer, TheDealersCarIsTheFactoryCarWhateverTheGarageCopyHolds) {
    // Read before the garage holds a celica, so it is the factory figure to compare with.
    const float factory = dealer->loadCar->car->upgrade->TopSpeed();
    Profile().garagePlace[0] = "celica";
    // The player's own celica, with its engine upgraded, in its file.
    CarData record;
    record.engine[0] = true;
    ASSERT_TRUE(record.WriteFile(data->File("celica_1")));
    // A tap on the shown car loads nothing, so it has to leave and come back to be loaded with the
    // upgraded copy's file in place.
    Show(1);
    Show(0);
    EXPECT_FLOAT_EQ(dealer->loadCar->car->upgrade->TopSpeed(), factory);
    // Checks the stored flag as well as the speed, since an upgrade with no effect on top speed
    // would pass the line above.
    EXPECT_FALSE(dealer->loadCar->car->save->data->engine[0]);
}

} // namespace
