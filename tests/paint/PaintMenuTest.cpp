// The paint menu's pieces: the colour picker's conversions, the recent colours, the finish
// button's level limit, the wheel paint price, and buying in the garage scene.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/services/Publisher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/car/Car.h"
#include "game/car/components/CarSaveNew.h"
#include "game/garage/ColorPick.h"
#include "game/garage/MaterialPick.h"
#include "game/garage/PaintMenu.h"
#include "game/garage/RecentColors.h"
#include "game/records/Price.h"
#include "game/shell/Dialogs.h"

#include "tests/garage/GarageFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using Part = CarPaint::Part;
using Side = CarTuningParts::WheelsSide;

namespace {

// Compares red, green and blue with a small tolerance; alpha is left out.
void ExpectColor(const Color& a, const Color& b) {
    EXPECT_NEAR(a.r, b.r, 1e-4f);
    EXPECT_NEAR(a.g, b.g, 1e-4f);
    EXPECT_NEAR(a.b, b.b, 1e-4f);
}

// The start and the middle of each hue sector, and the greys.
struct HsvCase {
    // Hue is a fraction of the full circle, so one sector is 1/6: red is at 0, green at 2/6, blue
    // at 4/6.
    float h, s, v;
    Color rgb;
};
// In the half-saturated row the lowest channel is v * (1 - s) = 0.8 * 0.5 = 0.4. The greys have no
// hue of their own, so converting back must give hue 0 and saturation 0, for black as well.
const HsvCase kHsv[] = {
    {0.f, 1, 1, {1, 0, 0}},         {1 / 6.f, 1, 1, {1, 1, 0}},      {2 / 6.f, 1, 1, {0, 1, 0}},
    {3 / 6.f, 1, 1, {0, 1, 1}},     {4 / 6.f, 1, 1, {0, 0, 1}},      {5 / 6.f, 1, 1, {1, 0, 1}},
    {0.5f / 6, 1, 1, {1, 0.5f, 0}}, {1.5f / 6, 1, 1, {0.5f, 1, 0}}, {2.5f / 6, 1, 1, {0, 1, 0.5f}},
    {3.5f / 6, 1, 1, {0, 0.5f, 1}}, {4.5f / 6, 1, 1, {0.5f, 0, 1}}, {5.5f / 6, 1, 1, {1, 0, 0.5f}},
    {0.5f, 0.5f, 0.8f, {0.4f, 0.8f, 0.8f}},
    {0.f, 0, 0.5f, {0.5f, 0.5f, 0.5f}}, {0.f, 0, 0, {0, 0, 0}},
};

TEST(ColorPickTest, ConvertsBothWaysAtTheSectorEdges) {
    for (const HsvCase& c : kHsv) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " s " << c.s << " v " << c.v);
        ExpectColor(ColorPick::FromHSV(c.h, c.s, c.v), c.rgb);
        Vec3 hsv = ColorPick::ToHSV(c.rgb);
        EXPECT_NEAR(hsv.x, c.h, 1e-4f);
        EXPECT_NEAR(hsv.y, c.s, 1e-4f);
        EXPECT_NEAR(hsv.z, c.v, 1e-4f);
    }
    // A hue below zero is not wrapped round the circle; it gives black.
    ExpectColor(ColorPick::FromHSV(-0.1f, 1, 1), Color::Black());
}

class RecentColorsTest : public ::testing::Test {
protected:
    Runtime rt;
    Object* root = nullptr;
    RecentColors* recent = nullptr;
    void SetUp() override {
        root = Object::Create("recent");
        recent = root->AddComponent<RecentColors>();
        // As many places as there are default colours, so the list starts full and a new colour
        // has to push one out.
        recent->maxColors = 3;
        recent->defaultColors = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
        recent->Reset();
    }
};

TEST_F(RecentColorsTest, AColourAlreadyThereMovesToTheNewestPlace) {
    // From red, green, blue the green moves to the end, giving red, blue, green; nothing drops out
    // because no colour was added.
    recent->AddColor(Color(0, 1, 0));
    EXPECT_EQ(recent->recentColors, (std::vector<Color>{Color(1, 0, 0), Color(0, 0, 1), Color(0, 1, 0)}));
    // White is new to the full list, so the oldest entry, red at the front, makes room for it.
    recent->AddColor(Color(1, 1, 1));
    EXPECT_EQ(recent->recentColors, (std::vector<Color>{Color(0, 0, 1), Color(0, 1, 0), Color(1, 1, 1)}));
    recent->Reset();
    EXPECT_EQ(recent->recentColors, recent->defaultColors);
}

TEST(MaterialPickTest, FinishesOpenWithTheLevel) {
    Runtime rt;
    // OpenedAt returns how many finishes are open, not the index of the last one: the count goes
    // from 1 to 2 at level 6 and from 4 to 5 at level 18.
    EXPECT_EQ(MaterialPick::OpenedAt(5), 1);
    EXPECT_EQ(MaterialPick::OpenedAt(6), 2);
    EXPECT_EQ(MaterialPick::OpenedAt(17), 4);
    EXPECT_EQ(MaterialPick::OpenedAt(18), 5);
    Object* o = Object::Create("finish");
    auto* pick = o->AddComponent<MaterialPick>();
    pick->materials.resize(5);
    pick->paintsOpened = MaterialPick::OpenedAt(5);
    // Starts at a value that no finish has, so the 0 expected below proves that the listener ran.
    int raised = -1;
    pick->onMaterialClicked.AddListener([&](int m) { raised = m; });
    // With one finish open the click wraps straight back to 0, and the event is still raised.
    pick->Clicked();
    EXPECT_EQ(pick->GetMaterial(), 0);
    EXPECT_EQ(raised, 0);
    // With two open, clicks go 0, 1, 0, although the button has five materials.
    pick->paintsOpened = 2;
    pick->Clicked();
    EXPECT_EQ(pick->GetMaterial(), 1);
    pick->Clicked();
    EXPECT_EQ(pick->GetMaterial(), 0);
}

// For finish 2 one axle costs 400 and all wheels 800, and brakes follow the same rule. The side
// does not matter for other parts: the roof costs its full 1250 even with Front, and windows cost
// Price::windows whatever the finish.
TEST(PaintPriceTest, WheelPaintOnOneSidePaysHalf) {
    EXPECT_EQ(PaintMenu::BasePrice(Part::Wheels, 2, Side::Front), 400);
    EXPECT_EQ(PaintMenu::BasePrice(Part::Brakes, 2, Side::Rear), 400);
    EXPECT_EQ(PaintMenu::BasePrice(Part::Wheels, 2, Side::All), 800);
    EXPECT_EQ(PaintMenu::BasePrice(Part::Roof, 4, Side::Front), 1250);
    EXPECT_EQ(PaintMenu::BasePrice(Part::Windows, 3, Side::All), Price::windows);
}

class PaintMenuScene : public GarageFixture {
protected:
    PaintMenu* menu = nullptr;
    void SetUp() override {
        GarageFixture::SetUp();
        // Has to follow the base SetUp and come before Open, which the tests reach through OpenAt:
        // the scene then opens with this car in the first place.
        PlayerData::data->garagePlace[0] = "celica";
        Publisher::ResetForTests();
        Publisher::SetImmediate(true);
    }
    void TearDown() override {
        // Keeps the immediate mode chosen in SetUp from carrying over into other tests.
        Publisher::ResetForTests();
        GarageFixture::TearDown();
    }
    // Despite its name, racerLevel takes experience points: 0 leaves only gloss open, while 4900
    // opens enough for the metallic finish, index 2. Level and money are written before the scene
    // opens, and a test that needs another sum sets it afterwards.
    void OpenAt(int experience) {
        PlayerData::data->racerLevel = experience;
        PlayerData::data->money = 100000;
        Open();
        menu = garage->paint.Get();
        ASSERT_TRUE(menu);
        garage->MainMenuPaint();
    }
    // The stored paint, as opposed to garage->car->paint, which is what the car shows. Colours
    // that are only tried on change the second and not the first, so tests look at both.
    CarData& Record() { return *garage->car->save->data; }
};

TEST_F(PaintMenuScene, BelowLevelSixTheFinishButtonStaysOnGloss) {
    OpenAt(0);
    menu->PartClicked(Part::All);
    rt->StepFrames(1);
    // Only one finish is open, so both clicks wrap back to 0.
    menu->materialPick->Clicked();
    menu->materialPick->Clicked();
    EXPECT_EQ(menu->materialPick->GetMaterial(), 0);
    EXPECT_EQ(garage->car->paint->GetMaterial(), 0);
}

TEST_F(PaintMenuScene, AVideoStoresOnlyThePartSelectedLast) {
    OpenAt(4900);
    Color bodyBefore = Record().roofPaint.color[0];
    menu->PartClicked(Part::Roof);
    // The roof is tried on but never bought, which sets up the check that the video stores the
    // hood alone.
    menu->color1Pick->SetColor(Color(0, 0, 1));
    EXPECT_TRUE(garage->buyButton->GetObject()->ActiveSelf());
    menu->PartClicked(Part::Hood);
    // Picking another part drops the roof that was only tried on.
    ExpectColor(garage->car->paint->GetPartColor(Part::Roof), bodyBefore);
    menu->color1Pick->SetColor(Color(0, 1, 0));
    garage->buyVideoButton->onClick.Invoke();
    rt->StepFrames(3);
    ExpectColor(Record().hoodPaint.color[0], Color(0, 1, 0));
    ExpectColor(Record().roofPaint.color[0], bodyBefore);
    EXPECT_FALSE(garage->buyButton->GetObject()->ActiveSelf());
    // A colour that has been acquired takes the newest place among the recent ones, at the back of
    // the list.
    EXPECT_EQ(menu->recentColors->recentColors.back(), menu->color1Pick->GetColor());
}

TEST_F(PaintMenuScene, TheBuyButtonShowsExactlyWhenThePaintDiffers) {
    OpenAt(4900);
    menu->PartClicked(Part::All);
    EXPECT_FALSE(garage->buyButton->GetObject()->ActiveSelf());
    menu->materialPick->Clicked(); // matte
    EXPECT_TRUE(garage->buyButton->GetObject()->ActiveSelf());
    // One click from gloss selects finish 1, so the label must show paint[1] scaled by the car's
    // own price factor.
    EXPECT_EQ(garage->priceText->text, std::to_string(Price::Scaled(Price::paint[1], garage->car->priceKoef())));
    // Picker and car are both put back to gloss by hand. Setting the colour to the one it already
    // has then gives the menu a reason to compare again, and with no difference left the button
    // must go.
    menu->materialPick->SetMaterial(0);
    garage->car->paint->SetMaterial(0);
    menu->color1Pick->SetColor(menu->color1Pick->GetColor());
    EXPECT_FALSE(garage->buyButton->GetObject()->ActiveSelf());
}

TEST_F(PaintMenuScene, MetallicWheelPaintOnOneSideIsPricedAtHalf) {
    OpenAt(4900);
    // Chosen before the wheels are opened, so the price is for the front pair from the start.
    garage->car->tuning->SetWheelsSide(Side::Front);
    menu->PartClicked(Part::Wheels);
    EXPECT_TRUE(garage->wheelsSideObj->ActiveSelf());
    while (menu->materialPick->GetMaterial() != 2) menu->materialPick->Clicked();
    ASSERT_TRUE(garage->buyButton->GetObject()->ActiveSelf());
    // 400 is half of the 800 that finish 2 costs on all wheels, before the car's factor is
    // applied.
    EXPECT_EQ(garage->priceText->text, std::to_string(Price::Scaled(400, garage->car->priceKoef())));
}

TEST_F(PaintMenuScene, LeavingDropsWhatWasNotBought) {
    OpenAt(4900);
    Color before = garage->car->paint->GetPartColor(Part::Roof);
    menu->PartClicked(Part::Roof);
    menu->color1Pick->SetColor(Color(0, 0, 1));
    // Shows that the blue really was on the car, without which the check after Back would prove
    // nothing.
    ExpectColor(garage->car->paint->GetPartColor(Part::Roof), Color(0, 0, 1));
    garage->Back();
    ExpectColor(garage->car->paint->GetPartColor(Part::Roof), before);
    EXPECT_FALSE(garage->buyButton->GetObject()->ActiveSelf());
    EXPECT_FALSE(menu->color1Pick->GetObject()->ActiveSelf());
}

TEST_F(PaintMenuScene, BuyingTakesTheMoneyAndResetIsFree) {
    OpenAt(4900);
    menu->PartClicked(Part::Hood);
    menu->color1Pick->SetColor(Color(1, 1, 0));
    // Read from the label before buying, so the test holds the menu to the price that the player
    // was shown.
    std::int32_t price = std::stoi(garage->priceText->text);
    garage->buyButton->onClick.Invoke();
    // The buy button only opens a question; the purchase goes through on Yes.
    garage->dialogs->buttonYes->onClick.Invoke();
    EXPECT_EQ(PlayerData::data->money, 100000 - price);
    ExpectColor(Record().hoodPaint.color[0], Color(1, 1, 0));
    menu->PaintResetClicked();
    garage->dialogs->buttonYes->onClick.Invoke();
    // The same sum as before the reset: it asks for confirmation too, but takes nothing.
    EXPECT_EQ(PlayerData::data->money, 100000 - price);
    ExpectColor(Record().hoodPaint.color[0], garage->car->paint->defaultCarColor);
    EXPECT_FALSE(menu->color1Pick->GetObject()->ActiveSelf());
}

TEST_F(PaintMenuScene, WithoutMoneyNothingIsStored) {
    OpenAt(4900);
    // Set after OpenAt, which would otherwise overwrite it with 100000.
    PlayerData::data->money = 10;
    Color before = Record().hoodPaint.color[0];
    menu->PartClicked(Part::Hood);
    menu->color1Pick->SetColor(Color(1, 1, 0));
    garage->buyButton->onClick.Invoke();
    garage->dialogs->buttonYes->onClick.Invoke();
    EXPECT_EQ(PlayerData::data->money, 10);
    ExpectColor(Record().hoodPaint.color[0], before);
    // The unpaid paint is still being tried on, so it stays on offer.
    EXPECT_TRUE(garage->buyButton->GetObject()->ActiveSelf());
}

TEST_F(PaintMenuScene, NeonModeChangeAsksToBuy) {
    OpenAt(4900);
    menu->PartClicked(Part::Neon);
    EXPECT_TRUE(menu->neonTypeObj->ActiveSelf());
    // Neon has a mode and no finish, so its own button replaces the finish button.
    EXPECT_FALSE(menu->materialPick->GetObject()->ActiveSelf());
    EXPECT_FALSE(garage->buyButton->GetObject()->ActiveSelf());
    menu->NeonTypeClicked();
    EXPECT_EQ(garage->car->paint->GetNeonType(), 1);
    EXPECT_TRUE(garage->buyButton->GetObject()->ActiveSelf());
    EXPECT_EQ(garage->priceText->text, std::to_string(Price::Scaled(Price::neon, garage->car->priceKoef())));
}

// A finger on the picker: a press on the hue bar and a drag over the square that runs past its
// corner, as a player paints; the car follows at once.
TEST_F(PaintMenuScene, AFingerDragOnThePickerPaintsTheCar) {
    OpenAt(4900);
    menu->PartClicked(Part::Roof);
    // Lets a frame pass so the newly shown picker is laid out before its screen rectangles are
    // read.
    rt->StepFrames(1);
    // Each touch phase gets a frame of its own, so a press and its release are not seen in the
    // same step.
    auto touch = [&](TouchPhase phase, Vec2 at) {
        Input::InjectTouch(0, phase, at);
        rt->Step(1 / 60.f);
    };
    Rect bar = menu->color1Pick->rectH->ScreenRect();
    touch(TouchPhase::Began, {bar.x + bar.width / 2, bar.y + bar.height / 2});
    touch(TouchPhase::Ended, {bar.x + bar.width / 2, bar.y + bar.height / 2});
    EXPECT_NEAR(menu->color1Pick->H, 0.5f, 0.02f);

    Rect square = menu->color1Pick->rectSV->ScreenRect();
    Vec2 from(square.x + square.width / 4, square.y + square.height / 4);
    touch(TouchPhase::Began, from);
    EXPECT_NEAR(menu->color1Pick->S, 0.25f, 0.02f);
    EXPECT_NEAR(menu->color1Pick->V, 0.25f, 0.02f);
    // Starts a quarter of the way in and moves an eighth per step: step 6 reaches the corner (1/4
    // + 6/8 = 1) and step 10 ends at 1.5, half a side beyond. Saturation and value must stop at 1,
    // and the finger must keep its hold on the square outside it.
    for (int i = 1; i <= 10; ++i) touch(TouchPhase::Moved, from + Vec2(float(i) * square.width / 8, float(i) * square.height / 8));
    touch(TouchPhase::Ended, from + Vec2(square.width * 1.25f, square.height * 1.25f));
    EXPECT_FLOAT_EQ(menu->color1Pick->S, 1);
    EXPECT_FLOAT_EQ(menu->color1Pick->V, 1);
    ExpectColor(garage->car->paint->GetPartColor(Part::Roof), ColorPick::FromHSV(menu->color1Pick->H, 1, 1));
    EXPECT_TRUE(garage->buyButton->GetObject()->ActiveSelf());
}

TEST_F(PaintMenuScene, TheCarsStoredColoursAreTheRecentOnesWithTheWholeCarNewest) {
    OpenAt(4900);
    // A reference, so the checks below see the list as it is after each change and not a copy from
    // before.
    const std::vector<Color>& recent = menu->recentColors->recentColors;
    Record().allCarPaint.color[0] = Color(0.3f, 0.6f, 0.9f);
    Record().carBodyPaint.color[0] = Color(0.9f, 0.6f, 0.3f);
    // Back to the defaults first, so the two colours expected below can only come from the car's
    // record when StartPaint reads it.
    menu->recentColors->Reset();
    garage->StartPaint();
    ASSERT_EQ(int(recent.size()), menu->recentColors->maxColors);
    EXPECT_EQ(recent.back(), Color(0.3f, 0.6f, 0.9f));
    EXPECT_EQ(recent[recent.size() - 2], Color(0.9f, 0.6f, 0.3f));
    menu->PartClicked(Part::Hood);
    menu->recentColors->Selected(0);
    // Reads the entry after the pick, through the live reference, so it also relies on Selected
    // leaving the first place as it was.
    ExpectColor(garage->car->paint->GetPartColor(Part::Hood), recent[0]);
}

} // namespace
