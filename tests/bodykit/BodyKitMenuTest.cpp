// The body kit and wheels menus in the garage scene as the game builds it, on the first car.
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/services/Publisher.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/car/Car.h"
#include "game/car/components/CarPaint.h"
#include "game/car/components/CarSaveNew.h"
#include "game/car/components/CarTuningNew.h"
#include "game/garage/CameraAnimation.h"
#include "game/garage/CarViewCamera.h"
#include "game/garage/GarageTuning.h"
#include "game/garage/GarageWheels.h"
#include "game/garage/HorizontalList.h"
#include "game/records/CarData.h"
#include "game/records/PlayerData.h"
#include "game/records/Price.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Translate.h"

#include "tests/garage/GarageFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using Side = CarTuningParts::WheelsSide;

// Works the menus through the calls and events behind the buttons. SetUp only fills the player's
// record; a test must call OpenMenus before it uses the garage, the kit or the wheels, which are
// null until then.
class BodyKitMenu : public GarageFixture {
protected:
    GarageTuning* kit = nullptr;
    GarageWheels* wheels = nullptr;

    void SetUp() override {
        GarageFixture::SetUp();
        PlayerData::data->garagePlace[0] = "celica";
        PlayerData::data->racerLevel = 2000; // every entry open
        PlayerData::data->money = 100000;
        // The publisher's state is static and outlives a test. The video test expects a count of
        // exactly 1, which holds only if nothing recorded earlier is left.
        Publisher::ResetForTests();
        Publisher::SetImmediate(true);
    }
    void TearDown() override {
        Publisher::ResetForTests();
        GarageFixture::TearDown();
    }
    void OpenMenus() {
        Open();
        kit = garage->GetObject()->GetComponent<GarageTuning>();
        wheels = garage->GetObject()->GetComponent<GarageWheels>();
        ASSERT_TRUE(kit && wheels);
        // At factor 1 the shown prices equal the bare Price constants. A test that wants another
        // factor must set the car's price after this call, which would overwrite it.
        garage->car->price = Price::car; // priceKoef 1
    }
    // What the car wears now, while Stored is its record. A preview changes the first alone; a
    // purchase brings the second in line. Most tests compare the two.
    CarTuningNew& Tuning() const { return *dynamic_cast<CarTuningNew*>(garage->car->tuning); }
    CarData& Stored() const { return *garage->car->save->data; }
    HorizontalList& Drum() const { return *garage->list; }
    bool BuyShown() const { return garage->buyButton->GetObject()->ActiveInHierarchy(); }
    // Shares its name with the type that holds the constants. Price::wing still finds the type,
    // because a name before :: is looked up among types and namespaces only.
    std::string Price() const { return garage->priceText->text; }
    // Stands for a turn of the drum: moves the selection to a row counted from 0, then raises the
    // change event by hand, so the menu reacts within the call and no frame has to run.
    void Choose(int row) {
        Drum().SetSelected(row);
        Drum().onChanged.Invoke(row);
    }
    // The buy button only opens a question; the purchase hangs on the Yes button. The dialog must
    // be showing before Yes is pressed.
    void BuyAndSayYes() {
        garage->buyButton->onClick.Invoke();
        ASSERT_TRUE(garage->dialogs->showing);
        garage->dialogs->buttonYes->onClick.Invoke();
    }
    static void SetSlider(const Ref<Slider>& s, float v) { s->SetValue(v); }
};

} // namespace

// --- body parts on the drum ---

TEST_F(BodyKitMenu, TheDrumShowsStockAndNumberedRowsWithTheStoredVariantSelected) {
    OpenMenus();
    // Variant 2 and row 2 are used below, so stock plus two bumpers are needed.
    ASSERT_GE(Tuning().VariantCount(CarTuningParts::BodyKit::FrontBumper), 3);
    // Written to the record alone. Opening the entry must then put bumper 2 on the car and select
    // its row, since the row number is the variant number.
    Stored().frontBumper = 2;
    garage->MainMenuTuning();
    kit->TuningFrontBumper();
    EXPECT_EQ(Drum().length, Tuning().VariantCount(CarTuningParts::BodyKit::FrontBumper));
    EXPECT_EQ(Drum().elements[0]->text, "默认");
    EXPECT_EQ(Drum().elements[1]->text, "前保险杠 1");
    EXPECT_EQ(Drum().elements[2]->text, "前保险杠 2");
    EXPECT_EQ(Drum().selected(), 2);
    EXPECT_EQ(Tuning().frontBumper, 2) << "the stored bumper is on the car";
    EXPECT_FALSE(BuyShown());

    Choose(1);
    EXPECT_EQ(Tuning().frontBumper, 1) << "the preview shows at once";
    // The offer depends on whether the preview differs from the record, not on which row it is: 1
    // against 2 shows the button, 2 against 2 hides it, 0 against 2 shows it again.
    EXPECT_TRUE(BuyShown());
    EXPECT_EQ(Price(), std::to_string(Price::frontBumper));
    Choose(2);
    EXPECT_FALSE(BuyShown()) << "the stored variant again";
    Choose(0);
    EXPECT_TRUE(BuyShown()) << "stock is offered when another is stored";
    EXPECT_EQ(Price(), "0");
}

TEST_F(BodyKitMenu, TheBodyPartPriceScalesWithTheCar) {
    OpenMenus();
    // A factor of 1.5. The multiplication comes first because 3 / 2 in whole numbers would be 1
    // and leave the price unscaled.
    garage->car->price = Price::car * 3 / 2;
    garage->MainMenuTuning();
    kit->TuningHood();
    Choose(1);
    EXPECT_EQ(Price(), std::to_string(Price::hood * 3 / 2));
}

TEST_F(BodyKitMenu, ABoughtPartIsStoredAndWrittenAndLeavingWithoutBuyingRestores) {
    OpenMenus();
    garage->MainMenuTuning();
    kit->TuningWing();
    Choose(1);
    BuyAndSayYes();
    EXPECT_EQ(Stored().wing, 1);
    EXPECT_EQ(PlayerData::data->money, 100000 - Price::wing);
    EXPECT_FALSE(BuyShown());
    // Read back from disk, since the record in memory would look right even if nothing had been
    // saved.
    CarData::ReadResult read = CarData::ReadFile(garage->car->save->FilePath());
    ASSERT_TRUE(read.data);
    EXPECT_EQ(read.data->wing, 1) << "the car file holds the wing";

    // Tried on, not bought: another entry and Back both put the record's body kit back.
    Choose(0);
    // The stock wing is on the car at this point. Opening the skirt entry must bring back wing 1,
    // the one just bought, and not the wing the car had when the garage opened.
    kit->TuningSkirt();
    EXPECT_EQ(Tuning().wing, 1);
    Choose(1);
    garage->Back();
    EXPECT_EQ(Tuning().skirt, 0);
    EXPECT_FALSE(garage->list->root->GetObject()->ActiveInHierarchy());
    EXPECT_FALSE(BuyShown());
}

TEST_F(BodyKitMenu, NotEnoughMoneyKeepsThePreviewAndTheRecord) {
    OpenMenus();
    PlayerData::data->money = 10;
    garage->MainMenuTuning();
    kit->TuningFrontBumper();
    Choose(1);
    // The question comes up even when the money is short. Yes then changes neither the record nor
    // the money, and bumper 1 stays on the car as a preview.
    BuyAndSayYes();
    EXPECT_EQ(Stored().frontBumper, 0);
    EXPECT_EQ(Tuning().frontBumper, 1);
    EXPECT_EQ(PlayerData::data->money, 10);
}

TEST_F(BodyKitMenu, ABoughtRearBumperKeepsTheTipWhereItFitsAndFallsBackWhereNot) {
    OpenMenus();
    // Tip numbers begin with the car's own exhausts, so stock + 1 lies past them: with two of
    // these it is 3.
    const int stock = int(Tuning().defaultExhausts.size());
    Stored().exhaustTip = stock + 1;
    garage->MainMenuTuning();
    kit->TuningRearBumper();
    ASSERT_EQ(Tuning().exhaustTip, stock + 1);
    Choose(2); // this car's bumper 2 takes the tips
    EXPECT_EQ(Tuning().exhaustTip, stock + 1);
    Choose(1); // bumper 1 has no mounts for them
    EXPECT_EQ(Tuning().exhaustTip, 0);
    // The purchase must write the tip along with the bumper. Otherwise the record would keep a tip
    // that the bought bumper cannot carry.
    BuyAndSayYes();
    EXPECT_EQ(Stored().rearBumper, 1);
    EXPECT_EQ(Stored().exhaustTip, 0);
}

// --- exhaust tips ---

TEST_F(BodyKitMenu, TheExhaustOfferComparesTipAndSizeAtAPriceThatIgnoresTheCar) {
    OpenMenus();
    garage->car->price = Price::car * 3; // would triple a scaled price
    garage->MainMenuTuning();
    kit->TuningExhaustTip();
    const int stock = int(Tuning().defaultExhausts.size());
    EXPECT_EQ(Drum().length, stock + 3);
    EXPECT_FALSE(BuyShown());
    Choose(stock + 1);
    EXPECT_TRUE(BuyShown());
    EXPECT_EQ(Price(), std::to_string(Price::exhaustTip));
    // Back at the stored tip, so that the size set next is the only difference from the record.
    Choose(0);
    EXPECT_FALSE(BuyShown());
    SetSlider(kit->exhaustTipSizeSlider, 40);
    EXPECT_EQ(Tuning().exhaustTipSize, 40);
    EXPECT_TRUE(BuyShown()) << "the size alone differs";
}

// --- sliders ---

TEST_F(BodyKitMenu, SliderValuesAreRoundedHalfToEven) {
    OpenMenus();
    garage->MainMenuTuning();
    kit->TuningClearance();
    // The halves tell the rule apart from the usual one: 2.5 goes down to 2 and 3.5 up to 4, where
    // rounding away from zero would give 3 and 4. The other values go to the nearest whole number.
    struct Case {
        float value;
        int taken;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {10.4f, 10}, {-2.5f, -2}, {-3.6f, -4}};
    for (const Case& c : cases) {
        SetSlider(kit->clearanceAngleSlider, c.value);
        EXPECT_EQ(Tuning().clearanceAngle, c.taken) << c.value;
    }
    // The last row leaves the angle at -4, which differs from the record, so the offer stands.
    EXPECT_TRUE(BuyShown());
    EXPECT_EQ(Price(), std::to_string(Price::clearance));
}

TEST_F(BodyKitMenu, SliderEntriesStartFromTheCarAndOnlyTheirPanelShows) {
    OpenMenus();
    Stored().wheelsCamberRear = 30;
    garage->MainMenuTuning();
    kit->TuningWheelsSetup();
    EXPECT_FLOAT_EQ(kit->camberRearSlider->Value(), 30);
    EXPECT_TRUE(kit->wheelsSetup->ActiveInHierarchy());
    EXPECT_FALSE(kit->clearanceSetup->ActiveInHierarchy());
    EXPECT_TRUE(garage->wheelsSideObj->ActiveInHierarchy());
    // Filling the sliders from the record must not count as a change by the player.
    EXPECT_FALSE(BuyShown());
    SetSlider(kit->camberFrontSlider, 60);
    EXPECT_EQ(Tuning().wheelsCamberFront, 60);
    BuyAndSayYes();
    EXPECT_EQ(Stored().wheelsCamberFront, 60);
    // Buying after moving one slider keeps the others: the front camber becomes 60 and the rear
    // stays 30.
    EXPECT_EQ(Stored().wheelsCamberRear, 30);

    kit->TuningBrakesAngle();
    EXPECT_FALSE(kit->wheelsSetup->ActiveInHierarchy());
    EXPECT_TRUE(kit->brakesAngle->ActiveInHierarchy());
    kit->TuningClearance();
    EXPECT_FALSE(garage->wheelsSideObj->ActiveInHierarchy());
    EXPECT_FALSE(garage->list->root->GetObject()->ActiveInHierarchy());
    // A slider of the entry left behind no longer acts.
    SetSlider(kit->camberFrontSlider, 10);
    EXPECT_EQ(Tuning().wheelsCamberFront, 60);
}

// --- wheels ---

TEST_F(BodyKitMenu, AWheelOfASetRowIsNumberedAndPricedByAxleAndSize) {
    OpenMenus();
    garage->MainMenuWheels();
    wheels->WheelsSet(2);
    EXPECT_EQ(Drum().length, 7);
    EXPECT_EQ(Drum().elements[0]->text, "控制盘 1") << "only set 0 has the stock row";
    // The size is fixed before the choice because the price depends on it as well as on the axles.
    Tuning().SetInches(18);
    Choose(3);
    // Sets count from 0 with seven wheels to a set, so the number is set * 7 + row: 2 * 7 + 3 =
    // 17. Row 2 of set 1 gives 9 in the tests below.
    EXPECT_EQ(Tuning().wheelsRear, 17);
    EXPECT_EQ(Tuning().wheelsFront, 17);
    EXPECT_EQ(Price(), "800");
    EXPECT_TRUE(BuyShown());
    garage->WheelsSide(); // All -> Rear
    ASSERT_EQ(Tuning().wheelsSide, Side::Rear);
    // One axle costs half of the 800 asked for both.
    EXPECT_EQ(Price(), "400");
}

TEST_F(BodyKitMenu, RimSizeStepsAndWrapsAndAllTakesTheRearSize) {
    OpenMenus();
    garage->MainMenuWheels();
    wheels->WheelsSet(1);
    // 21 is the last size, so one more step goes round to 16.
    Tuning().SetInches(21);
    wheels->WheelsInches();
    EXPECT_EQ(Tuning().inchesRear, 16);
    EXPECT_EQ(wheels->inchesText->text, "16\"");

    garage->WheelsSide(); // Rear
    Tuning().SetInches(17);
    garage->WheelsSide(); // Front
    Tuning().SetInches(19);
    // Makes sure that the axles differ, 17 at the rear and 19 in front. The 17 found in front
    // afterwards can then only come from the switch to All.
    ASSERT_EQ(Tuning().inchesFront, 19);
    garage->WheelsSide(); // All
    EXPECT_EQ(Tuning().inchesFront, 17);
    EXPECT_EQ(Tuning().inchesRear, 17);
    EXPECT_EQ(wheels->inchesText->text, "17\"");
}

TEST_F(BodyKitMenu, WheelsComeWithWhiteTyresAndAStockWheelBuysTheDefaultCalliperColour) {
    OpenMenus();
    CarPaint& paint = *garage->car->paint;
    const Color blue(0, 0, 1, 1), green(0, 1, 0, 1);
    Stored().brakesRearPaint.color = {blue, blue};
    Stored().brakesFrontPaint.color = {blue, blue};
    garage->MainMenuWheels();
    wheels->WheelsSet(1);
    // Green goes on the car but not into the record. After the choice each part shows where its
    // colour came from: white is the new wheel's own, blue the record's, and green would mean that
    // nothing was reset.
    paint.PaintPart(CarPaint::Part::Brakes, green);
    paint.PaintPart(CarPaint::Part::Wheels, green);
    Choose(2);
    EXPECT_EQ(paint.GetPartColor(CarPaint::Part::Wheels), Color::White());
    EXPECT_EQ(paint.GetPartColor(CarPaint::Part::Brakes), blue) << "the stored calliper paint comes back";
    BuyAndSayYes();
    EXPECT_EQ(Stored().wheelsRear, 9);
    EXPECT_EQ(Stored().wheelsRearPaint.color[0], Color::White()) << "the white tyres are stored";
    EXPECT_EQ(Stored().brakesRearPaint.color[0], blue);

    // Back to the stock wheel: it is offered at 0 and brings the default calliper colour.
    wheels->WheelsSet(0);
    // Opening the set is enough to put its first row on the car. Wheel 9 is stored by now, so
    // stock counts as a change and can be bought without turning the drum.
    ASSERT_EQ(Tuning().wheelsRear, 0) << "row 0 of set 0 is the stock wheel";
    EXPECT_TRUE(BuyShown());
    EXPECT_EQ(Price(), "0");
    BuyAndSayYes();
    EXPECT_EQ(Stored().wheelsRear, 0);
    EXPECT_EQ(Stored().brakesRearPaint.color[0], paint.defaultBrakesColor);
    EXPECT_EQ(Stored().brakesFrontPaint.color[0], paint.defaultBrakesColor);
}

TEST_F(BodyKitMenu, TheTyreWidthSliderActsOnTheSideAndLeavingRestoresTheRecord) {
    OpenMenus();
    garage->MainMenuWheels();
    wheels->WheelsSet(1);
    garage->WheelsSide(); // Rear
    SetSlider(wheels->wheelsWidthSlider, 50);
    EXPECT_EQ(Tuning().wheelsWidthRearSetting, 50);
    // The side was switched from All to Rear, so the front setting must not move.
    EXPECT_EQ(Tuning().wheelsWidthFrontSetting, 0);
    EXPECT_TRUE(BuyShown());
    garage->Back();
    EXPECT_EQ(Tuning().wheelsRear, 0);
    EXPECT_EQ(Tuning().wheelsWidthRearSetting, 0);
    EXPECT_FALSE(wheels->inchesObj->ActiveInHierarchy());
    EXPECT_FALSE(BuyShown());
}

TEST_F(BodyKitMenu, WheelsBoughtByVideoAreStoredWithoutMoney) {
    OpenMenus();
    garage->MainMenuWheels();
    wheels->WheelsSet(1);
    Choose(2);
    ASSERT_TRUE(garage->buyVideoButton->GetObject()->ActiveInHierarchy());
    garage->buyVideoButton->onClick.Invoke();
    // The wheels are checked after two frames have run. No dialog is answered on this way, and the
    // money stays at its starting 100000.
    rt->StepFrames(2);
    EXPECT_EQ(Publisher::Recorded().rewardVideosShown, 1);
    EXPECT_EQ(Stored().wheelsRear, 9);
    EXPECT_EQ(PlayerData::data->money, 100000);
}

TEST_F(BodyKitMenu, TheWheelSetButtonsFeedTheHiddenShortcut) {
    OpenMenus();
    garage->MainMenuWheels();
    // The array counts sets from 1, WheelsSet from 0. Pressing them in the array's order lifts the
    // money from 100000 to 1000000.
    for (std::int32_t n : garage->touchArray) wheels->WheelsSet(n - 1);
    EXPECT_EQ(PlayerData::data->money, 1000000);
}

TEST_F(BodyKitMenu, EachEntryFliesToItsViewAndTheFitmentViewFollowsTheSide) {
    OpenMenus();
    garage->MainMenuTuning();
    struct Case {
        // The entry is called through a member pointer, so a row pairs a menu method with the view
        // it must ask for.
        void (GarageTuning::*entry)();
        const CamViewParameters* view;
    } cases[] = {{&GarageTuning::TuningFrontBumper, &CameraAnimation::bumperFVP},
                 {&GarageTuning::TuningRearBumper, &CameraAnimation::bumperRVP},
                 {&GarageTuning::TuningHood, &CameraAnimation::hoodVP},
                 {&GarageTuning::TuningSkirt, &CameraAnimation::skirtVP},
                 {&GarageTuning::TuningWing, &CameraAnimation::wingVP},
                 {&GarageTuning::TuningExhaustTip, &CameraAnimation::exhaustTipVP},
                 {&GarageTuning::TuningClearance, &CameraAnimation::clearanceVP},
                 {&GarageTuning::TuningWheelsSetup, &CameraAnimation::wheelsSetupAllVP},
                 {&GarageTuning::TuningBrakesAngle, &CameraAnimation::brakesAngleAllVP}};
    // The entries run one after another without Back, so each must replace the view of the one
    // before. The brakes angle has to stay last, because the side switch below acts on the entry
    // left open.
    for (const Case& c : cases) {
        (kit->*c.entry)();
        EXPECT_EQ(garage->viewCam->camVP.position, c.view->position);
        EXPECT_EQ(garage->viewCam->camVP.distance, c.view->distance);
    }
    garage->WheelsSide(); // Rear
    EXPECT_EQ(garage->viewCam->camVP.position, CameraAnimation::brakesAngleRearVP.position);
    EXPECT_EQ(garage->viewCam->camVP.distance, CameraAnimation::brakesAngleRearVP.distance);
}
