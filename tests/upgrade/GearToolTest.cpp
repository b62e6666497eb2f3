// The gear-ratio tool in the garage: the sliders push their neighbours, typed values are taken
// only when they are finite numbers, reset and buy follow the edits, and the chart's lines end
// where the gears reach the shift-up rpm.
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/Car.h"
#include "game/car/components/CarUpgrade.h"
#include "game/garage/GarageMain.h"
#include "game/garage/GearChart.h"
#include "game/garage/GearRatiosLimit.h"
#include "game/garage/UpgradeMenu.h"
#include "game/records/CarData.h"
#include "game/records/PlayerData.h"
#include "game/records/Price.h"
#include "game/shell/Dialogs.h"

#include "tests/garage/GarageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace engine;

namespace {

class GearTool : public GarageFixture {
protected:
    UpgradeMenu* menu = nullptr;

    void OpenTool(const std::string& car) {
        PlayerData::data->garagePlace[0] = car;
        PlayerData::data->racerLevel = 400; // level 14: the tool is open
        PlayerData::data->money = 10000;
        GarageFixture::Open();
        menu = garage->upgradeMenuControl.Get();
        ASSERT_TRUE(menu);
        garage->MainMenuUpgrade();
        menu->UpgradeGearRatios();
        rt->Step(1 / 60.f);
    }
    Slider& Gear(int i) { return *menu->gearRatiosSliders[size_t(i)]; }
    CarUpgrade& U() { return *garage->car->upgrade; }
    // The model's forward gears, first gear first.
    std::vector<float> ModelGears() {
        const auto& all = garage->car->drivetrain->gearRatios;
        return {all.begin() + 2, all.end()};
    }
    static bool Shown(const Object* o) { return o && o->ActiveInHierarchy(); }
    static bool Shown(const Ref<Object>& o) { return Shown(o.Get()); }
    template <class T>
    static bool Shown(const Ref<T>& c) {
        return c && c->GetObject()->ActiveInHierarchy();
    }
};

TEST_F(GearTool, MovingAGearPushesTheGearsOnEitherSide) {
    OpenTool("celica");
    std::vector<float> g = ModelGears();
    ASSERT_EQ(g.size(), 6u);
    // Gear 3 above gear 1: gears 1 and 2 come up with it.
    Gear(2).SetValue(g[0] + 0.4f);
    EXPECT_FLOAT_EQ(Gear(0).Value(), g[0] + 0.4f);
    EXPECT_FLOAT_EQ(Gear(1).Value(), g[0] + 0.4f);
    EXPECT_FLOAT_EQ(Gear(3).Value(), g[3]) << "the gears above stay";
    EXPECT_EQ(menu->gearRatiosFields[0]->GetText(), menu->gearRatiosFields[2]->GetText());
    // Gear 3 below gears 4 and 5: they go down with it, gear 6 is lower already.
    Gear(2).SetValue(g[4] - 0.05f);
    EXPECT_FLOAT_EQ(Gear(3).Value(), g[4] - 0.05f);
    EXPECT_FLOAT_EQ(Gear(4).Value(), g[4] - 0.05f);
    EXPECT_FLOAT_EQ(Gear(5).Value(), g[5]);
    EXPECT_FLOAT_EQ(Gear(1).Value(), g[0] + 0.4f) << "the gears below stay";
    rt->Step(1 / 60.f);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(U().gearRatios[size_t(i)], Gear(i).Value()) << i;
}

TEST_F(GearTool, ResetAndBuyFollowTheEdits) {
    OpenTool("celica");
    EXPECT_TRUE(Shown(menu->gearRatiosRoot));
    EXPECT_FALSE(Shown(menu->resetButton));
    EXPECT_FALSE(Shown(garage->buyButton));
    EXPECT_FALSE(Shown(garage->priceText));
    EXPECT_FALSE(Shown(garage->sellButton));

    menu->finalDriveSlider->SetValue(3.9f);
    rt->Step(1 / 60.f);
    EXPECT_TRUE(Shown(menu->resetButton));
    EXPECT_TRUE(Shown(garage->buyButton));
    EXPECT_TRUE(Shown(garage->priceText));
    EXPECT_EQ(garage->priceText->text, std::to_string(Price::Scaled(Price::gearRatios, garage->car->priceKoef())));

    menu->resetButton->GetComponent<Button>()->onClick.Invoke();
    rt->Step(1 / 60.f);
    EXPECT_FALSE(Shown(menu->resetButton));
    EXPECT_FALSE(Shown(garage->buyButton)) << "the record holds the model's ratios";

    // Bought, the set-up is the record's: no buy button, but still not the model's.
    Gear(5).SetValue(0.7f);
    rt->Step(1 / 60.f);
    garage->buyButton->onClick.Invoke();
    garage->dialogs->buttonYes->onClick.Invoke();
    rt->Step(1 / 60.f);
    EXPECT_FALSE(Shown(garage->buyButton));
    EXPECT_TRUE(Shown(menu->resetButton));
    EXPECT_EQ(PlayerData::data->money, 10000 - Price::Scaled(Price::gearRatios, garage->car->priceKoef()));
    auto read = CarData::ReadFile(data->File("celica_1"));
    ASSERT_TRUE(read.data);
    EXPECT_FLOAT_EQ(read.data->gearRatios[5], 0.7f);

    // Unbought edits are dropped when the tool opens again.
    Gear(5).SetValue(0.6f);
    rt->Step(1 / 60.f);
    menu->UpgradeGearRatios();
    EXPECT_FLOAT_EQ(Gear(5).Value(), 0.7f);
}

TEST_F(GearTool, TypedValuesMustBeFiniteAndAreClampedToTheSlider) {
    OpenTool("celica");
    Slider& drive = *menu->finalDriveSlider;
    InputField& field = *menu->finalDriveField;
    Button& apply = *menu->finalDriveApply->GetComponent<Button>();
    const float before = drive.Value();
    for (const char* refused : {"NaN", "nan", "inf", "-inf", "", "1e999", "abc", "3.5x", "3,5"}) {
        field.SetText(refused);
        rt->Step(1 / 60.f);
        EXPECT_TRUE(Shown(menu->finalDriveApply)) << "the field differs from the slider: " << refused;
        apply.onClick.Invoke();
        EXPECT_FLOAT_EQ(drive.Value(), before) << refused;
    }
    struct Case {
        const char* text;
        float value;
    } taken[] = {{"3.5", 3.5f}, {" 4.25 ", 4.25f}, {"9", drive.maxValue}, {"-2", drive.minValue}, {"1e3", drive.maxValue}};
    for (const Case& c : taken) {
        field.SetText(c.text);
        apply.onClick.Invoke();
        EXPECT_FLOAT_EQ(drive.Value(), c.value) << c.text;
        rt->Step(1 / 60.f);
        EXPECT_FALSE(Shown(menu->finalDriveApply)) << "the field shows the taken value: " << c.text;
    }
    // A gear's typed value pushes the gears beside it as the slider does.
    menu->gearRatiosFields[3]->SetText("4");
    menu->gearRatiosApply[3]->GetComponent<Button>()->onClick.Invoke();
    EXPECT_FLOAT_EQ(Gear(0).Value(), 4.f);
    EXPECT_FLOAT_EQ(Gear(3).Value(), 4.f);
}

// The chart's lines for cars of four, five and six forward gears: only theirs shown, each ending
// where its gear reaches the shift-up rpm, the next starting at the rpm it drops to there.
class GearChartLines : public GearTool, public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(GearChartLines, EndWhereTheGearsReachTheShiftUpRpm) {
    auto [car, count] = GetParam();
    OpenTool(car);
    std::vector<float> g = ModelGears();
    ASSERT_EQ(int(g.size()), count);
    const Drivetrain& d = *garage->car->drivetrain;
    const float R = d.maxRPM, up = d.shiftUpRPM, last = g.back();
    GearChart& chart = *menu->chart;
    const Vec2 o = chart.gearMinPos, span = chart.gearMaxPos - chart.gearMinPos;
    // In a gear, speed is proportional to rpm over the ratio; the top speed is the rev limit in
    // the top gear, so a point's x share is (rpm / R) x (top ratio / ratio).
    auto at = [&](float rpm, float ratio) { return Vec2(o.x + span.x * rpm / R * last / ratio, o.y + span.y * rpm / R); };
    for (int i = 0; i < int(UpgradeMenu::kGears); ++i) {
        RectTransform* line = chart.gearsImages[size_t(i)].Get();
        EXPECT_EQ(Shown(line->GetObject()), i < count) << i;
        EXPECT_EQ(Shown(menu->gearRatiosSliders[size_t(i)]), i < count) << i;
        EXPECT_EQ(Shown(menu->gearRatiosFields[size_t(i)]), i < count) << i;
        if (i >= count) continue;
        float angle = line->GetObject()->LocalEulerAngles().z * std::numbers::pi_v<float> / 180.f;
        Vec2 from = line->anchoredPosition;
        Vec2 to = from + line->sizeDelta.x * Vec2(std::cos(angle), std::sin(angle));
        Vec2 wantFrom = i == 0 ? o : at(up * g[size_t(i)] / g[size_t(i) - 1], g[size_t(i)]);
        Vec2 wantTo = at(up, g[size_t(i)]);
        EXPECT_NEAR(from.x, wantFrom.x, 0.05f) << car << " gear " << i + 1;
        EXPECT_NEAR(from.y, wantFrom.y, 0.05f) << car << " gear " << i + 1;
        EXPECT_NEAR(to.x, wantTo.x, 0.05f) << car << " gear " << i + 1;
        EXPECT_NEAR(to.y, wantTo.y, 0.05f) << car << " gear " << i + 1;
    }
    // Top speed: the rev limit's wheel turns per minute times the wheel's circumference.
    float r = menu->wheelRadius;
    float top = R / (U().finalDriveRatio * last) * 2 * std::numbers::pi_v<float> * r * 60 / 1000;
    EXPECT_EQ(chart.maxSpeedText->text, std::to_string(std::lround(top)));
    EXPECT_EQ(chart.middleSpeedText->text, std::to_string(std::lround(top * 0.5f)));
    EXPECT_EQ(chart.maxRPMText->text, std::to_string(std::lround(R)));
    EXPECT_NEAR(menu->SpeedFromRPM(R, count - 1), top, 0.01f);
    EXPECT_NEAR(menu->RPMFromSpeed(top, count - 1), R, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(FourFiveAndSixGears, GearChartLines,
                         ::testing::Values(std::pair<const char*, int>{"cobra_r", 4},
                                           std::pair<const char*, int>{"eclipse", 5},
                                           std::pair<const char*, int>{"celica", 6}),
                         [](const auto& info) { return std::string(info.param.first); });

} // namespace
