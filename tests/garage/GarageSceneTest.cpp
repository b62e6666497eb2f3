// The garage scene as the game builds it, driven frame by frame with injected input on an
// 800 x 450 screen: the screens and Back, the double tap, switching and selling cars with their
// files on disk, the drum's keys, purchases and the hidden shortcut.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/services/Publisher.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/car/Car.h"
#include "game/car/components/CarSaveNew.h"
#include "game/garage/CameraAnimation.h"
#include "game/garage/CarViewCamera.h"
#include "game/garage/GarageMain.h"
#include "game/garage/HorizontalList.h"
#include "game/garage/LoadCar.h"
#include "game/garage/RacerLevelBadge.h"
#include "game/records/CarData.h"
#include "game/records/PlayerData.h"
#include "game/records/RacerLevel.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Settings.h"
#include "game/shell/ShellRecordServices.h"
#include "game/shell/Translate.h"

#include "tests/garage/GarageFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

// Each test describes the profile and its car files with Places, loads the scene with Open, and
// then drives it with keys, presses or direct calls of the buttons' events. Results are checked in
// three places that must agree: the profile in memory, the files in the data folder and what the
// scene shows. Places has to come before Open, because the scene loads the car of the current
// place.
class Garage : public GarageFixture {
protected:
    // Collects the log from the start of the test, so that a sale can be checked for warnings
    // about its file moves.
    LogCapture log;

    void SetUp() override {
        GarageFixture::SetUp();
        PlayerData::data->money = 10000;
    }
    // Places from the front, each with its car file; copy k of a model has engine element k - 1,
    // so a file tells which car it belonged to.
    void Places(std::vector<std::string> ids, int cur = 0) {
        // Copies are numbered for each model, not for each place: celica, mx_5, celica gives
        // celica_1, mx_5_1 and celica_2, where celica_2 is marked by engine element 1. A failed
        // ASSERT in this helper leaves the helper but not the test that called it.
        PlayerData& p = *PlayerData::data;
        std::map<std::string, int> seen;
        for (size_t i = 0; i < ids.size(); ++i) {
            p.garagePlace[i] = ids[i];
            int k = ++seen[ids[i]];
            CarData record;
            record.engine[size_t(k - 1)] = true;
            ASSERT_TRUE(record.WriteFile(data->File(ids[i] + "_" + std::to_string(k))));
        }
        p.curPlace = cur;
    }
    // Which copy a car file holds (the engine element that marks it), 0 when it is gone.
    int CopyIn(const std::string& file) const {
        auto r = CarData::ReadFile(data->File(file));
        if (!r.data) return 0;
        for (size_t i = 0; i < r.data->engine.size(); ++i)
            if (r.data->engine[i]) return int(i) + 1;
        // The file was read but carries no mark, so it was not written by Places or has lost its
        // engine element. That keeps it apart from 0, where there is no data at all.
        return -1;
    }
    void WaitForCar() {
        // Loading goes on across frames, so the wait is bounded at 600 of them. One further frame
        // runs once the flag drops, before the test looks at the scene.
        ASSERT_TRUE(rt->StepUntil([&] { return !garage->loadCar->IsCarLoading; }, 600));
        rt->Step(1 / 60.f);
    }
    Dialogs& Box() { return *garage->dialogs; }
    // Goes the way a player would: cars menu, sell button, question, yes. It returns without
    // waiting for the next car, so a test that looks at that car must call WaitForCar. The box may
    // still be open afterwards, with a message in place of the question.
    void Sell() {
        garage->MainMenuCars();
        ASSERT_TRUE(garage->sellButton->GetObject()->ActiveInHierarchy());
        garage->sellButton->onClick.Invoke();
        ASSERT_TRUE(Box().showing);
        EXPECT_EQ(Box().answerText->text,
                  GaragePurchase::WithValue(Translate::Get("sellCar"), garage->car->SellPrice()));
        Box().buttonYes->onClick.Invoke();
    }
    // Press and release get a frame each, so repeated calls count as separate presses. The
    // parameter type needs engine:: because the plain name finds this method first; Key::Escape
    // still works in the tests, since a name before :: is looked up as a type or namespace.
    void Key(engine::Key k) {
        Input::InjectKey(k, true);
        rt->Step(1 / 60.f);
        Input::InjectKey(k, false);
        rt->Step(1 / 60.f);
    }
    void Press(Vec2 at) {
        Input::InjectMouseButton(0, true, at);
        rt->Step(1 / 60.f);
        // The release is injected but no frame is run for it, so it takes effect with the caller's
        // next step. The double tap test counts its frames on this.
        Input::InjectMouseButton(0, false, at);
    }
    static bool Shown(const Ref<Object>& o) { return o && o->ActiveInHierarchy(); }
    static PlayerData& P() { return *PlayerData::data; }
};

} // namespace

TEST_F(Garage, StartsInTheMainMenuWithTheCurrentPlacesCar) {
    Places({"celica", "mx_5"}, 1);
    Open();
    EXPECT_EQ(garage->car->carName, "mx_5");
    EXPECT_TRUE(garage->inMenu);
    EXPECT_FALSE(garage->inCarView);
    EXPECT_TRUE(Shown(garage->mainMenu));
    EXPECT_FALSE(Shown(garage->screenshotObj));
    EXPECT_EQ(garage->money->text, "10000");
    EXPECT_TRUE(garage->onWheelsSideChanged);
    // Two places are filled, so index 2 is the first empty one.
    EXPECT_EQ(garage->carsButtons[2]->GetObject()->GetComponent<Image>()->sprite, garage->emptyPlaceSprite);
}

TEST_F(Garage, BackTakesTheFirstOpenScreenInItsOrder) {
    Places({"celica"});
    Open();
    using Flag = bool GarageMain::*;
    // The table lists the flags in the order in which Back looks at them, so its order is what the
    // test is about. The flags are set directly, without opening the screens.
    const Flag order[] = {&GarageMain::inCarView, &GarageMain::inMenu,  &GarageMain::inUpgrade,
                          &GarageMain::inTuning,  &GarageMain::inWheels, &GarageMain::inPaint,
                          &GarageMain::inCars,    &GarageMain::inDecalsLayers, &GarageMain::inDecalsEdit};
    for (size_t first = 0; first < std::size(order); ++first) {
        // Every flag from `first` on set: only `first` is handled.
        for (size_t i = 0; i < std::size(order); ++i) garage->*order[i] = i >= first;
        garage->Back();
        EXPECT_FALSE(garage->*order[first]) << "case " << first + 1;
        for (size_t i = first + 1; i < std::size(order); ++i)
            if (first + 1 != 9 && !(first == 0 && i == 1) && !(first == 8 && i == 7))
                EXPECT_TRUE(garage->*order[i]) << "case " << first + 1 << " left flag " << i + 1 << " alone";
    }
}

TEST_F(Garage, MenusFlyTheCameraAndBackReturnsToTheFreeView) {
    Places({"celica"});
    Open();
    CarViewCamera& cam = *garage->viewCam;
    // Plain function pointers rather than pointers to member functions: GCC 12's ASan reports a
    // false stack overflow reading those from a local table.
    struct Entry {
        void (*open)(GarageMain&);
        const CamViewParameters* view;
        bool GarageMain::*flag;
    } entries[] = {{[](GarageMain& g) { g.MainMenuUpgrade(); }, &CameraAnimation::upgradeVP, &GarageMain::inUpgrade},
                   {[](GarageMain& g) { g.MainMenuTuning(); }, &CameraAnimation::tuningVP, &GarageMain::inTuning},
                   {[](GarageMain& g) { g.MainMenuWheels(); }, &CameraAnimation::wheelsVP, &GarageMain::inWheels},
                   {[](GarageMain& g) { g.MainMenuPaint(); }, &CameraAnimation::paintingVP, &GarageMain::inPaint},
                   {[](GarageMain& g) { g.MainMenuDecalsLayers(); }, &CameraAnimation::vinylsLeftSideVP,
                    &GarageMain::inDecalsLayers}};
    // Each round begins in the main menu and ends there through Escape, so the entries can follow
    // one another in a single scene.
    for (const Entry& e : entries) {
        e.open(*garage);
        EXPECT_FALSE(garage->inMenu);
        EXPECT_TRUE(garage->*e.flag);
        EXPECT_FALSE(cam.smoothRotate);
        // Position and distance are compared but not the rotation, because the yaw is stored
        // wrapped and may differ from the preset's number.
        EXPECT_EQ(cam.camVP.position, e.view->position);
        EXPECT_EQ(cam.camVP.distance, e.view->distance);
        // Half a second is less than the shortest flight, so Escape arrives while the camera is
        // still on its way.
        rt->StepFrames(30);
        Key(Key::Escape);
        EXPECT_FALSE(garage->*e.flag);
        EXPECT_TRUE(garage->inMenu);
        EXPECT_TRUE(cam.smoothRotate);
        EXPECT_EQ(cam.camVP.position, CameraAnimation::defaultVP.position);
    }
    // The cars menu leaves the camera where it is and hides the sale again on Back.
    CamViewParameters before = cam.camVP;
    garage->MainMenuCars();
    EXPECT_TRUE(cam.smoothRotate);
    EXPECT_EQ(cam.camVP.position, before.position);
    EXPECT_TRUE(garage->priceText->GetObject()->ActiveInHierarchy());
    garage->Back();
    EXPECT_FALSE(garage->priceText->GetObject()->ActiveInHierarchy());
    EXPECT_FALSE(garage->sellButton->GetObject()->ActiveInHierarchy());
    EXPECT_TRUE(garage->inMenu);
}

TEST_F(Garage, ADoubleTapWithinAFifthOfASecondLeavesTheFreeView) {
    Places({"celica"});
    Open();
    const Vec2 offUI{400, 225};
    struct Case {
        int framesApart;
        bool leaves;
    } cases[] = {{9, true} /* 0.15 s */, {18, false} /* 0.3 s */};
    for (const Case& c : cases) {
        garage->Back(); // main menu -> free view
        ASSERT_TRUE(garage->inCarView);
        // Half a second of quiet keeps the first press of this case from pairing with the last
        // press of the case before.
        rt->StepFrames(30);
        Press(offUI);
        // Press has already run one of the frames, so one less is stepped here. With 9 the two
        // presses are 9 frames apart, which is 0.15 s.
        rt->StepFrames(c.framesApart - 1);
        Press(offUI);
        rt->Step(1 / 60.f);
        EXPECT_EQ(garage->inCarView, !c.leaves) << c.framesApart << " frames";
        EXPECT_EQ(garage->inMenu, c.leaves);
        // The next case starts by calling Back from the main menu, so a case that stayed in the
        // free view has to return there first.
        if (garage->inCarView) garage->Back();
    }
}

TEST_F(Garage, SwitchingCarsLoadsInTheBackgroundAndStaysInTheCarsMenu) {
    Places({"celica", "mx_5"});
    Open();
    garage->MainMenuCars();
    // Choosing the place that is already shown must not start a load.
    garage->carsButtons[0]->onClick.Invoke(); // the car on screen
    EXPECT_FALSE(garage->loadCar->IsCarLoading);
    garage->carsButtons[1]->onClick.Invoke();
    EXPECT_TRUE(garage->loadCar->IsCarLoading);
    EXPECT_TRUE(Shown(garage->loadCar->loadingImage));
    // The current place changes with the click, not when the car arrives, so for a while the
    // profile names a car that is not yet on screen.
    EXPECT_EQ(P().curPlace, 1);
    garage->Back(); // refused while the car loads
    EXPECT_TRUE(garage->inCars);
    WaitForCar();
    EXPECT_EQ(garage->car->carName, "mx_5");
    EXPECT_TRUE(garage->inCars);
    EXPECT_TRUE(garage->sellButton->GetObject()->ActiveInHierarchy());
    EXPECT_FALSE(Shown(garage->loadCar->loadingImage));
    auto alpha = [&](int place) { return garage->carsButtons[size_t(place)]->GetObject()->GetComponent<Image>()->color.a; };
    EXPECT_EQ(alpha(1), 1.f) << "the place on screen stands out";
    EXPECT_LT(alpha(0), 1.f);
}

TEST_F(Garage, SellingTheMiddleOfThreeCopiesMovesTheLastFileDown) {
    Places({"celica", "celica", "celica"}, 1);
    Open();
    // The price is read before the sale, because afterwards the car on screen is replaced by
    // another.
    int price = garage->car->SellPrice();
    // The car in place 1 is celica_2. Its file goes, celica_3 is renamed to celica_2, and the last
    // place becomes empty, so the numbers stay without a gap and each remaining place still finds
    // its own file.
    Sell();
    EXPECT_FALSE(std::filesystem::exists(data->File("celica_3")));
    EXPECT_EQ(CopyIn("celica_1"), 1);
    EXPECT_EQ(CopyIn("celica_2"), 3) << "the third copy's file now belongs to place 1";
    EXPECT_EQ(P().garagePlace[0], "celica");
    EXPECT_EQ(P().garagePlace[1], "celica");
    EXPECT_EQ(P().garagePlace[2], "");
    EXPECT_EQ(P().curPlace, 0);
    EXPECT_EQ(P().money, 10000 + price);
    // Saved at once, so the places on disk match the files.
    auto saved = Files::ReadAll(PlayerData::ProfilePath());
    ASSERT_TRUE(saved);
    // Load replaces the profile in memory, so a copy is kept to compare with what comes back from
    // disk.
    PlayerData copy = *PlayerData::data;
    PlayerData::Load();
    EXPECT_EQ(PlayerData::data->garagePlace, copy.garagePlace);
    EXPECT_EQ(PlayerData::data->money, copy.money);
    WaitForCar();
    EXPECT_EQ(garage->car->carName, "celica");
    EXPECT_EQ(garage->car->garageId(), 1);
    EXPECT_TRUE(garage->inCars);
}

// The mx_5 moves from place 1 to place 0, but its file keeps the name mx_5_1 because no other copy
// of that model was sold. The current place stays 0 and now means a different car.
TEST_F(Garage, SellingPlaceZeroOfTwoShowsTheOtherCarInPlaceZero) {
    Places({"celica", "mx_5"}, 0);
    Open();
    Sell();
    EXPECT_FALSE(std::filesystem::exists(data->File("celica_1")));
    EXPECT_EQ(CopyIn("mx_5_1"), 1);
    EXPECT_EQ(P().garagePlace[0], "mx_5");
    EXPECT_EQ(P().garagePlace[1], "");
    EXPECT_EQ(P().curPlace, 0);
    WaitForCar();
    EXPECT_EQ(garage->car->carName, "mx_5");
    EXPECT_EQ(garage->carsButtons[1]->GetObject()->GetComponent<Image>()->sprite, garage->emptyPlaceSprite);
}

TEST_F(Garage, TheNextCopysFileTakesTheSoldOnesName) {
    Places({"celica", "celica"}, 0);
    Open();
    Sell();
    EXPECT_EQ(CopyIn("celica_1"), 2) << "the second copy's file took the sold one's name";
    EXPECT_FALSE(std::filesystem::exists(data->File("celica_2")));
    // The mark shows that the right file ended up under the name; the log shows that the move did
    // not report a failure on the way.
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "file isn't moved"));
}

TEST_F(Garage, TheOnlyCarIsNotSold) {
    Places({"celica"});
    Open();
    Sell();
    // The yes closes the question, but the refusal opens the same box again with a single OK, so
    // it is still showing.
    EXPECT_TRUE(Box().showing);
    EXPECT_EQ(Box().type, Dialogs::DialogType::OK);
    EXPECT_EQ(Box().messageText->text, Translate::Get("oneCar"));
    EXPECT_EQ(P().money, 10000);
    EXPECT_EQ(P().garagePlace[0], "celica");
    EXPECT_EQ(CopyIn("celica_1"), 1);
    // Enter closes the message on a desktop.
    Key(Key::Return);
    EXPECT_FALSE(Box().showing);
}

TEST_F(Garage, EnterAnswersYes) {
    Places({"celica", "mx_5"}, 1);
    Open();
    garage->MainMenuCars();
    garage->sellButton->onClick.Invoke();
    Key(Key::Return);
    EXPECT_FALSE(Box().showing);
    // The car sold is the one in the current place, 1, and the place left empty proves that the
    // key ran the same answer as the yes button.
    EXPECT_EQ(P().garagePlace[1], "") << "the sale went through";
}

TEST_F(Garage, UpAndDownKeysMoveTheDrumAndStopAtItsEnds) {
    Places({"celica"});
    Open();
    HorizontalList& list = *garage->list;
    list.Activate(true);
    list.Load("a~b~c");
    std::vector<int> events;
    // The listener is added after Load, so the list holds just the changes made by the keys.
    list.onChanged.AddListener([&](int i) { events.push_back(i); });
    Key(Key::Up);
    EXPECT_TRUE(events.empty());
    Key(Key::Down);
    Key(Key::Down);
    Key(Key::Down);
    // From entry 0 the first two presses reach 1 and 2. The third finds the end of the three
    // entries and must not report a change.
    EXPECT_EQ(events, (std::vector<int>{1, 2}));
    Key(Key::Up);
    EXPECT_EQ(list.selected(), 1);
}

TEST_F(Garage, TheHiddenShortcutRestartsAfterASecond) {
    Places({"celica"});
    Open();
    // Touches a stretch of the stored sequence, with half a second after each touch. That is
    // inside the time allowed, so a whole run of nine counts as one try.
    auto enter = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            garage->Touched(garage->touchArray[i]);
            rt->StepFrames(30);
        }
    };
    enter(0, 5);
    // Together with the 30 frames after the fifth touch this makes a pause of about a second and a
    // half. The last four numbers are right but no longer belong to the same try, so nothing is
    // given.
    rt->StepFrames(61); // more than a second
    enter(5, 9);
    EXPECT_EQ(P().money, 10000);
    EXPECT_NE(garage->touchCounter, 9);

    enter(0, 9);
    EXPECT_EQ(P().money, 1000000);
    EXPECT_EQ(P().racerLevel, 4900);
    EXPECT_EQ(RacerLevel::CurrentLevel(), 50);
    EXPECT_EQ(garage->money->text, "1000000");
    // The counter starts over after a complete run, and the money and level labels are refreshed
    // at once rather than at the next load.
    EXPECT_EQ(garage->touchCounter, 0);
    EXPECT_EQ(garage->racerLevel->levelText->text, Translate::Get("level") + " 50");
}

TEST_F(Garage, AWrongNumberStartsOverUnlessItIsTheFirstOfTheSequence) {
    Places({"celica"});
    Open();
    garage->Touched(garage->touchArray[0]);
    garage->Touched(garage->touchArray[1]);
    garage->Touched(garage->touchArray[0]); // wrong here, but the start of a new try
    // The counter goes 1, 2 and then back to 1, not 0, because the wrong number is taken as the
    // first touch of a new try.
    EXPECT_EQ(garage->touchCounter, 1);
    // The number 10 is neither the one expected next nor the first of the sequence, so the counter
    // falls to 0.
    garage->Touched(9 + 1);
    EXPECT_EQ(garage->touchCounter, 0);
}

TEST_F(Garage, TheWheelSideToggleCyclesAndTellsTheMenus) {
    Places({"celica"});
    Open();
    int told = 0;
    garage->onWheelsSideChanged->AddListener([&] { ++told; });
    std::vector<std::string> labels;
    for (int i = 0; i < 3; ++i) {
        garage->WheelsSide();
        labels.push_back(garage->wheelsSideText->text);
    }
    using Side = CarTuningParts::WheelsSide;
    // The side starts at All, so three clicks go through Rear and Front and come back to it.
    EXPECT_EQ(labels, (std::vector<std::string>{Translate::WheelsSide(Side::Rear), Translate::WheelsSide(Side::Front),
                                                Translate::WheelsSide(Side::All)}));
    EXPECT_EQ(told, 3);
}

TEST_F(Garage, APurchaseWritesTheCarFileThenTheProfile) {
    Places({"celica"});
    Open();
    // The file that Places wrote is removed, so finding it again at the end proves that the
    // purchase wrote it.
    std::filesystem::remove(data->File("celica_1"));
    int stored = 0;
    // The offer carries its own effect: store changes the car's record in memory, and the purchase
    // calls it once the price is settled. The counter shows whether and how often that happened.
    PurchaseOffer offer{.price = 650, .dialogKey = "buyUpgrade", .store = [&] {
                            ++stored;
                            garage->car->save->data->engine[3] = true;
                        }};
    offer.sound = garage->buySound.Get();
    garage->purchase.Show(offer, false);
    EXPECT_FALSE(garage->buyButton->GetObject()->ActiveInHierarchy()) << "nothing changed, nothing to buy";
    garage->purchase.Show(offer, true);
    EXPECT_TRUE(garage->buyButton->GetObject()->ActiveInHierarchy());
    EXPECT_TRUE(garage->priceText->GetObject()->ActiveInHierarchy());
    EXPECT_EQ(garage->priceText->text, "650");

    garage->buyButton->onClick.Invoke();
    EXPECT_EQ(Box().answerText->text, "升级花费 650?");
    // Answering no must leave the money and the record untouched and the button usable, since the
    // same offer is bought next.
    Box().buttonNo->onClick.Invoke();
    EXPECT_EQ(P().money, 10000);
    EXPECT_EQ(stored, 0);

    garage->buyButton->onClick.Invoke();
    Box().buttonYes->onClick.Invoke();
    EXPECT_EQ(stored, 1);
    // 10000 less the price of 650.
    EXPECT_EQ(P().money, 9350);
    EXPECT_EQ(garage->money->text, "9350");
    EXPECT_FALSE(garage->buyButton->GetObject()->ActiveInHierarchy());
    EXPECT_FALSE(garage->priceText->GetObject()->ActiveInHierarchy());
    auto record = CarData::ReadFile(data->File("celica_1"));
    ASSERT_TRUE(record.data) << "the car file is written";
    EXPECT_TRUE(record.data->engine[3]);
    // Reading the profile back from disk replaces the one in memory, so the sum checked next can
    // come from nowhere but the saved file.
    PlayerData::Load();
    EXPECT_EQ(PlayerData::data->money, 9350) << "and the money taken is on disk at once";
}

TEST_F(Garage, APurchaseWithoutTheMoneyChangesNothing) {
    Places({"celica"});
    Open();
    bool stored = false;
    PurchaseOffer offer{.price = 20000, .dialogKey = "buyTuning", .store = [&] { stored = true; }};
    garage->purchase.Show(offer, true);
    garage->buyButton->onClick.Invoke();
    // The price of 20000 is twice the money there is. The yes is accepted, but the box then shows
    // the refusal, store is not called and the buy button stays for another try.
    Box().buttonYes->onClick.Invoke();
    EXPECT_EQ(Box().messageText->text, Translate::Get("noMoney"));
    EXPECT_FALSE(stored);
    EXPECT_EQ(P().money, 10000);
    EXPECT_TRUE(garage->buyButton->GetObject()->ActiveInHierarchy());
}

TEST_F(Garage, AWatchedVideoBuysWithoutMoney) {
    Places({"celica"});
    Open();
    // The publisher's state is static and would carry over between tests, so it is reset before
    // use and again at the end.
    Publisher::ResetForTests();
    Publisher::SetImmediate(true);
    bool stored = false;
    PurchaseOffer offer{.price = 500, .dialogKey = "buyPaint", .store = [&] { stored = true; }, .rewardVideoId = "paint"};
    garage->purchase.Show(offer, true);
    garage->buyVideoButton->onClick.Invoke();
    rt->StepFrames(3);
    EXPECT_TRUE(stored);
    // The offer costs 500, yet the sum stays the same: the video takes the place of the price,
    // while store runs and the button goes as after a paid purchase.
    EXPECT_EQ(P().money, 10000);
    EXPECT_FALSE(garage->buyButton->GetObject()->ActiveInHierarchy());
    Publisher::ResetForTests();
}

TEST_F(Garage, EscapeIsBackButLeavesAnOpenQuestionAlone) {
    Places({"celica", "mx_5"});
    Open();
    Key(Key::Escape);
    EXPECT_TRUE(garage->inCarView) << "from the main menu to the free view";
    Key(Key::Escape);
    EXPECT_TRUE(garage->inMenu);

    garage->SettingsButtonClicked();
    ASSERT_TRUE(garage->settings->IsShowing);
    Key(Key::Escape);
    EXPECT_FALSE(garage->settings->IsShowing) << "the open panel closes first";
    // A single Escape must not do two things: the panel closes and the main menu behind it stays
    // as it was.
    EXPECT_TRUE(garage->inMenu);

    garage->MainMenuCars();
    garage->sellButton->onClick.Invoke();
    Key(Key::Escape);
    // An open question waits for an answer, so Escape neither closes it nor leaves the cars menu
    // behind it.
    EXPECT_TRUE(Box().showing);
    EXPECT_TRUE(garage->inCars);
}
