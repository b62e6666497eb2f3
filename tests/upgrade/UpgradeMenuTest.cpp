// The garage's upgrade menu in its scene: element offers with their prices, stat preview,
// buying, selling and the reward video; the part locks; the whole-car upgrade.
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/services/Publisher.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/car/Car.h"
#include "game/car/components/CarSaveNew.h"
#include "game/car/components/CarUpgrade.h"
#include "game/garage/CarInfo.h"
#include "game/garage/GarageMain.h"
#include "game/garage/HorizontalList.h"
#include "game/garage/UpgradeMenu.h"
#include "game/records/CarData.h"
#include "game/records/CarInfoText.h"
#include "game/records/PlayerData.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Translate.h"

#include "tests/garage/GarageFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using Part = CarUpgrade::Part;

namespace {

// Works the menu as a player would and checks the outcome in the live car, the player's money and
// the car file on disk. A test calls Open first, because it fills the player data before
// GarageFixture::Open runs and only then sets the menu pointer. From there the menu's Upgrade
// methods put an offer on the garage's shared list, price text and buttons, and the test invokes
// those buttons, answering yes where a dialog asks. Stored reads the car file afresh, so it shows
// what was saved and not just what the scene holds.
class UpgradeMenuScene : public GarageFixture {
protected:
    UpgradeMenu* menu = nullptr;

    // `experience` 4 is racer level 2, where the engine opens; 400 is level 14, every part.
    void Open(const std::string& car, int experience, int money) {
        PlayerData::data->garagePlace[0] = car;
        // This field takes experience points, not the level itself, so 4 here means level 2.
        PlayerData::data->racerLevel = experience;
        PlayerData::data->money = money;
        GarageFixture::Open();
        menu = garage->upgradeMenuControl.Get();
        ASSERT_TRUE(menu);
        garage->MainMenuUpgrade();
        // One frame runs after the menu is switched on, so a test starts from a scene that has
        // already been stepped.
        rt->Step(1 / 60.f);
    }
    CarUpgrade& U() { return *garage->car->upgrade; }
    Dialogs& Box() { return *garage->dialogs; }
    static bool Shown(const Object* o) { return o && o->ActiveInHierarchy(); }
    static bool Shown(const Ref<Object>& o) { return Shown(o.Get()); }
    // A component is shown when the object it sits on is, and a null reference counts as not
    // shown. Ref<Object> goes to the overload above, since a plain function wins over a template.
    template <class T>
    static bool Shown(const Ref<T>& c) {
        return c && c->GetObject()->ActiveInHierarchy();
    }
    // A missing or unreadable file is recorded as a failure and gives a default CarData, so the
    // caller can go on. ASSERT would not compile here, as it needs a function that returns void.
    CarData Stored() {
        auto read = CarData::ReadFile(data->File(garage->car->carName + "_1"));
        EXPECT_TRUE(read.data) << "the car file is written";
        return read.data ? *read.data : CarData();
    }
};

TEST_F(UpgradeMenuScene, ThePricesOfACarWithFactorOneAndAHalfBuyAndSellBack) {
    Open("celica", 4, 1000);
    // The price is changed before the part is opened, so the offer is worked out from it: 450 x
    // 1.5 = 675.
    garage->car->price = 30000; // priceKoef 1.5
    menu->UpgradeEngine();      // element 0 lists at 450
    EXPECT_TRUE(Shown(garage->list->root));
    EXPECT_EQ(garage->list->elements[0]->text, "冷风进气系统");
    EXPECT_EQ(garage->priceText->text, "675");
    EXPECT_TRUE(Shown(garage->buyButton));
    EXPECT_TRUE(Shown(garage->buyVideoButton));
    EXPECT_FALSE(Shown(garage->sellButton));

    // The button only brings up the question with the price in it; money and part change after the
    // yes.
    garage->buyButton->onClick.Invoke();
    EXPECT_EQ(Box().answerText->text, GaragePurchase::WithValue(Translate::Get("buyUpgrade"), 675));
    Box().buttonYes->onClick.Invoke();
    EXPECT_EQ(PlayerData::data->money, 325);
    EXPECT_EQ(garage->money->text, "325");
    EXPECT_TRUE(U().GetPart(Part::Engine, 0));
    EXPECT_TRUE(Stored().engine[0]);
    // The offer now stands for the owned element.
    EXPECT_FALSE(Shown(garage->buyButton));
    EXPECT_FALSE(Shown(garage->buyVideoButton));
    EXPECT_TRUE(Shown(garage->sellButton));
    EXPECT_TRUE(Shown(garage->priceText));
    EXPECT_EQ(garage->priceText->text, "338") << "675 x 0.5 = 337.5, halves to even";

    garage->sellButton->onClick.Invoke();
    EXPECT_EQ(Box().answerText->text, GaragePurchase::WithValue(Translate::Get("sellUpgrade"), 338));
    Box().buttonYes->onClick.Invoke();
    // 1000 - 675 leaves 325, and the sale adds 338, which makes 663. Buying and selling back costs
    // the player 337.
    EXPECT_EQ(PlayerData::data->money, 663);
    EXPECT_FALSE(U().GetPart(Part::Engine, 0));
    EXPECT_FALSE(Stored().engine[0]);
    EXPECT_TRUE(Shown(garage->buyButton));
    EXPECT_EQ(garage->priceText->text, "675");
    // Loading again takes the money from the file, so the check below does not rest on the value
    // in memory.
    PlayerData::Load();
    EXPECT_EQ(PlayerData::data->money, 663) << "the sale's money is on disk";
}

TEST_F(UpgradeMenuScene, WithoutTheMoneyNothingIsBought) {
    Open("celica", 4, 100);
    menu->UpgradeEngine();
    // The question comes up even when the money is short. The shortage is reported after the yes,
    // and both the part and the money stay as they were.
    garage->buyButton->onClick.Invoke();
    Box().buttonYes->onClick.Invoke();
    EXPECT_EQ(Box().messageText->text, Translate::Get("noMoney"));
    EXPECT_FALSE(U().GetPart(Part::Engine, 0));
    EXPECT_EQ(PlayerData::data->money, 100);
}

TEST_F(UpgradeMenuScene, OpeningAPartPreviewsElementZeroAndTheDrumMovesTheOffer) {
    Open("celica", 400, 100000);
    CarUpgrade& u = U();
    // The expected figures come from the car itself, read without turbo element 0 and then with
    // it. The element is taken off again before the menu opens, or the offer would start as a
    // sale. The assert makes sure there is a gain for the bars to show.
    float speed0 = u.TopSpeed(), power0 = u.Power();
    u.SetPart(Part::Turbo, 0, true);
    float speed1 = u.TopSpeed(), power1 = u.Power();
    u.SetPart(Part::Turbo, 0, false);
    ASSERT_GT(speed1, speed0);

    menu->UpgradeTurbo();
    CarInfo& info = *garage->carInfo;
    EXPECT_TRUE(Shown(info.GetObject()));
    EXPECT_FALSE(u.GetPart(Part::Turbo, 0)) << "the preview switches the element back";
    // The main bar is maxValueSize times the current value, and the add bar covers only the gain.
    // The gain is a difference of two close floats, so it gets an absolute tolerance.
    EXPECT_FLOAT_EQ(info.infoValue[0]->sizeDelta.x, info.maxValueSize * speed0);
    EXPECT_NEAR(info.infoValueAdd[0]->sizeDelta.x, info.maxValueSize * (speed1 - speed0), 1e-3f);
    EXPECT_EQ(info.infoValueRemove[0]->sizeDelta.x, 0);
    EXPECT_EQ(info.powerText->text, CarInfoText::Power(power0, power1));

    // Owned, the preview shows what selling would take away.
    garage->buyButton->onClick.Invoke();
    Box().buttonYes->onClick.Invoke();
    // After the purchase the main bar stands at the higher speed and the same difference moves to
    // the remove bar. The power text swaps its arguments too: the current value comes first, then
    // the value after a sale.
    EXPECT_FLOAT_EQ(info.infoValue[0]->sizeDelta.x, info.maxValueSize * speed1);
    EXPECT_NEAR(info.infoValueRemove[0]->sizeDelta.x, info.maxValueSize * (speed1 - speed0), 1e-3f);
    EXPECT_EQ(info.powerText->text, CarInfoText::Power(power1, power0));

    garage->list->Down(); // element 1, not owned
    EXPECT_TRUE(Shown(garage->buyButton));
    EXPECT_EQ(garage->priceText->text, std::to_string(menu->BuyPrice(Part::Turbo, 1)));

    // The price and buttons belong to the garage, not to the menu, so going back has to hide them
    // along with the list.
    garage->Back();
    EXPECT_FALSE(Shown(info.GetObject()));
    EXPECT_FALSE(Shown(garage->list->root));
    EXPECT_FALSE(Shown(garage->buyButton));
    EXPECT_FALSE(Shown(garage->priceText));
    EXPECT_FALSE(Shown(garage->sellButton));
}

TEST_F(UpgradeMenuScene, AWatchedVideoBuysTheElementFree) {
    Open("celica", 400, 5000);
    // Publisher is used without an instance, so settings made here would carry over into later
    // tests. That is why it is reset at both ends.
    Publisher::ResetForTests();
    Publisher::SetImmediate(true);
    menu->UpgradeNitro();
    // Moving to element 1 shows that the reward goes to the selected element and not simply to the
    // first.
    garage->list->Down();
    garage->buyVideoButton->onClick.Invoke();
    rt->StepFrames(3);
    EXPECT_TRUE(U().GetPart(Part::Nitro, 1));
    EXPECT_FALSE(U().GetPart(Part::Nitro, 0));
    EXPECT_TRUE(Stored().nitro[1]);
    EXPECT_EQ(PlayerData::data->money, 5000);
    EXPECT_TRUE(Shown(garage->sellButton));
    Publisher::ResetForTests();
}

TEST_F(UpgradeMenuScene, PartsOpenAtTheirLevels) {
    // With no money at all the engine is still unlocked, so the locks follow the level and not
    // what the player can afford.
    Open("celica", 4, 0); // level 2
    const std::string strip = "GarageCanvas/forMenusObj/upgradeMenu/parts/";
    EXPECT_FALSE(Shown(SceneManager::Find(strip + "UpgradeEngineLock")));
    EXPECT_TRUE(Shown(SceneManager::Find(strip + "UpgradeEngineNew"))) << "opened at exactly this level";
    for (const char* locked : {"UpgradeSuspensionLock", "UpgradeTurboLock", "UpgradeGearRatiosLock"})
        EXPECT_TRUE(Shown(SceneManager::Find(strip + locked))) << locked;
}

TEST_F(UpgradeMenuScene, TheWholeCarUpgradeOwnsEverythingForFree) {
    // The upgrade is asked for with 10 in hand, so a charge of any size would show in the last
    // check.
    Open("celica", 400, 10);
    menu->UpgradeAllCar();
    CarData stored = Stored();
    for (int p = 0; p < 9; ++p)
        for (int el = 0; el < CarUpgrade::kElementCounts[size_t(p)]; ++el)
            EXPECT_TRUE(U().GetPart(Part(p), el)) << p << " " << el;
    // The loop above covers the live car; these counts cover the file, where a part saved only in
    // part would give a smaller number.
    EXPECT_EQ(std::count(stored.turbo.begin(), stored.turbo.end(), true), 3);
    EXPECT_EQ(std::count(stored.engine.begin(), stored.engine.end(), true), 11);
    EXPECT_EQ(PlayerData::data->money, 10);
}

} // namespace
