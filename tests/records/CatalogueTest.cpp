// The catalogue, prices, racer levels and texts.
#include "engine/core/Log.h"
#include "game/records/CarData.h"
#include "game/records/CarParams.h"
#include "game/records/PlayerData.h"
#include "game/records/Price.h"
#include "game/records/RacerLevel.h"
#include "tests/records/TestRecordServices.h"

#include <gtest/gtest.h>

namespace {

using engine::LogCapture;
using engine::LogLevel;

// The name table ends at id 24, so that entry serves as the fallback for a bad name or id, and
// appending a car moves the expected values below.
TEST(CarParams, LookupsFallBackToTheLastEntry) {
    LogCapture log;
    EXPECT_EQ(CarParams::GetCarIdByName("impreza"), 24);
    EXPECT_EQ(CarParams::GetCarIdByName("celica"), 0);
    EXPECT_EQ(CarParams::GetCarIdByName("240sx"), 6);
    // This check has to come before the failing lookup: it shows that known names log nothing, and
    // the lookup of beetle adds the first line.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(CarParams::GetCarIdByName("beetle"), 24);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetCarIdByName(): beetle desn't exist!"));
    // The two values sit just outside either end of the valid ids 0 to 24. A bad id is logged as a
    // warning, while an unknown name is logged as an error.
    for (int bad : {-1, 25}) {
        EXPECT_EQ(CarParams::GetCarNameById(bad), "impreza");
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "GetCarNameById(): " + std::to_string(bad) + " desn't exist!"));
        EXPECT_FLOAT_EQ(CarParams::GetBrakeTime100ById(bad), 0.7f);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "GetBrakeTime100ById(): " + std::to_string(bad) + " desn't exist!"));
    }
    EXPECT_EQ(CarParams::GetCarNameById(21), "supra");
    EXPECT_FLOAT_EQ(CarParams::GetBrakeTime100ById(3), 0.8f);
    EXPECT_FLOAT_EQ(CarParams::GetBrakeTime100ById(7), 0.6f);
}

TEST(Price, ListsMatchTheRecordSizes) {
    CarData c;
    // The order must follow the part numbers Price uses, engine as 0 through turbo as 8. The loop
    // below is bounded by kUpgradeParts and not by this array, so a new part needs an entry here
    // as well.
    const std::vector<bool>* lists[] = {&c.engine, &c.engineBlock, &c.transmission, &c.suspension, &c.nitro,
                                        &c.tires, &c.brakes, &c.mass, &c.turbo};
    for (int part = 0; part < Price::kUpgradeParts; ++part) EXPECT_EQ(Price::UpgradeList(part).size(), lists[part]->size());
    EXPECT_EQ(Price::UpgradePartPrice(9, 0), 0);  // the gear-ratio tool is priced on its own
    EXPECT_EQ(Price::UpgradePartPrice(0, 3), 650);
}

TEST(Price, RulesScaleByThePriceFactorAndRoundHalvesToEven) {
    // Factor k1 leaves the listed price as it is, and k15 is one and a half times as large: part 0
    // at stage 3 goes from 650 to 975. Selling pays half of the buying price, 325.
    const float k1 = 20000.f / Price::car, k15 = 30000.f / Price::car;
    EXPECT_EQ(Price::UpgradeBuyPrice(0, 3, k1), 650);
    EXPECT_EQ(Price::UpgradeSellPrice(0, 3, k1), 325);
    EXPECT_EQ(Price::UpgradeBuyPrice(0, 3, k15), 975);
    // The three cases together pin the rule down. Rounding halves upward would give 3 for 2.5,
    // rounding away from zero would give -3 for -2.5, and plain truncation would give 3 for 3.5.
    EXPECT_EQ(Price::Nearest(2.5f), 2);
    EXPECT_EQ(Price::Nearest(3.5f), 4);
    EXPECT_EQ(Price::Nearest(-2.5f), -2);
    EXPECT_EQ(Price::Scaled(Price::gearRatios, 1.25f), 188);     // 187.5 → even neighbour 188
    EXPECT_EQ(Price::Scaled(Price::clearance, 1.25f), 375);
    // Variant 0 costs nothing whatever the factor, here and for exhaust tips and rims below.
    EXPECT_EQ(Price::BodyPartPrice(Price::hood, 0, k15), 0);
    EXPECT_EQ(Price::BodyPartPrice(Price::hood, 2, k15), 1800);
    EXPECT_EQ(Price::ExhaustTipPrice(1), 600);
    EXPECT_EQ(Price::ExhaustTipPrice(0), 0);
    // Rims: smallest size costs nearest(wheels × k); one axle halves that, rounded again.
    EXPECT_EQ(Price::RimsPrice(3, 16, 16, 1.25f, false), 625);
    // This is the case that tells the rounding rules apart: the pair costs 625, and its half lies
    // between 312 and 313, where the even neighbour is the lower one.
    EXPECT_EQ(Price::RimsPrice(3, 16, 16, 1.25f, true), 312);     // 312.5 → 312
    // The second argument is the chosen size and the third the smallest. At this factor the
    // smallest size would cost 500, so two sizes more add 300.
    EXPECT_EQ(Price::RimsPrice(3, 18, 16, k1, false), 800);
    EXPECT_EQ(Price::RimsPrice(0, 21, 16, k1, false), 0);
    EXPECT_EQ(Price::PaintPrice(4, k1, false), 1250);
    EXPECT_EQ(Price::PaintPrice(4, k1, true), 625);
    // In this case and the next the even neighbour is the upper one, so both go up where the rims'
    // 312.5 went down.
    EXPECT_EQ(Price::PaintPrice(1, 1.5f, true), 488);              // 325 × 1.5 = 487.5 → 488
    EXPECT_EQ(Price::PaintPrice(0, 1.7f, true), 468);              // 275 × 1.7 = 467.5 → 468
    // Pictures 40 and 41 stand on either side of a price step, from 50 to 80, and 600 is back at
    // 50. The sum is taken per picture, with no factor applied.
    const int pictures[] = {1, 40, 41, 600};
    EXPECT_EQ(Price::VinylsPrice(pictures), 50 + 50 + 80 + 50);
}

TEST(Price, SellingACarPaysHalfItsUpgradesAndHalfItsPrice) {
    CarData c;
    c.engine[3] = true;
    c.turbo[2] = true;
    // The 1850 is 650 for engine stage 3 plus 1200 for turbo stage 2. The factor applies to the
    // upgrades only, since the car's own price is passed in as 30000.
    EXPECT_EQ(Price::CarSellPrice(c, 1.5f, 30000), 16388);  // 1850 × 1.5 × 0.5 + 15000 = 16387.5
    EXPECT_EQ(Price::CarSellPrice(CarData{}, 1.f, 20000), 10000);
}

TEST(RacerLevel, LevelFromExperience) {
    // Level n starts at 2n(n-1) experience, for example 2 × 10 × 9 = 180 for level 10. The level
    // is the whole part of (2 + √(8e + 4)) / 4 and the completion is its fraction: e = 3 gives
    // 1.8229, so level 1 with 0.8229 done. Exact thresholds are listed because a result slightly
    // too low would show the level before.
    struct Case { std::int32_t e; std::int32_t level; float complete; };
    const Case cases[] = {{0, 1, 0.f}, {3, 1, 0.8228757f}, {4, 2, 0.f}, {12, 3, 0.f}, {24, 4, 0.f}, {40, 5, 0.f},
                          {180, 10, 0.f}, {760, 20, 0.f}, {1404, 27, 0.f}, {4900, 50, 0.f}, {4899, 49, 0.99f}};
    PlayerData::data = std::make_unique<PlayerData>();
    for (const auto& c : cases) {
        // The field racerLevel holds experience points; the level is computed from it on each
        // call.
        PlayerData::data->racerLevel = c.e;
        EXPECT_EQ(RacerLevel::CurrentLevel(), c.level) << c.e;
        EXPECT_NEAR(RacerLevel::CurrentLevelComplete(), c.complete, 0.01f) << c.e;
    }
    // A damaged profile cannot make the level undefined.
    PlayerData::data->racerLevel = -50;
    // With -50 the term 8e + 4 would be -396, which has no real square root, so the result is held
    // at level 1.
    EXPECT_EQ(RacerLevel::CurrentLevel(), 1);
    PlayerData::data->racerLevel = 0x7fffffff;
    // The largest usable experience is 268435455, where 8e + 4 is 2147483644. Its root is about
    // 46340.95, and (46340.95 + 2) / 4 is about 11585.7.
    EXPECT_EQ(RacerLevel::CurrentLevel(), 11585);  // capped where 8e + 4 still fits 32 bits
    // The profile is a global, so it is dropped before the test ends. Without a profile the level
    // reads as 1.
    PlayerData::data.reset();
    EXPECT_EQ(RacerLevel::CurrentLevel(), 1);
}

TEST(RacerLevel, UnlockTextNamesWhatTheLevelOpens) {
    TestRecordServices services;
    auto t = [&](const char* key) { return services.Text(key); };
    // Each kind of unlock gets one line that starts with a line break, and several items of one
    // kind are joined by commas. The expected text is built from the same keys the services
    // answer, so wording can change without touching the test.
    EXPECT_EQ(RacerLevel::GetUnlockedString(8),
              "\n" + t("carUnlocked") + "\n" + t("vinylsPackTitle") + " 1\n" + t("upgradeUnlocked") + ": " + t("massTitle") +
                  "\n" + t("partPaintUnlocked") + ": " + t("carBodyPaintTitle") + ", " + t("roofTitle") + ", " + t("doorsTitle") +
                  ", " + t("trunkTitle"));
    EXPECT_EQ(RacerLevel::GetUnlockedString(11),
              "\n" + t("wheelsPackTitle") + " 3\n" + t("vinylsPackTitle") + " 12\n" + t("partPaintUnlocked") + ": " + t("windowPaintTitle"));
    EXPECT_EQ(RacerLevel::GetUnlockedString(14),
              "\n" + t("carUnlocked") + "\n" + t("vinylsPackTitle") + " 13\n" + t("tuningUnlocked") + ": " + t("brakesAngleTitle") +
                  "\n" + t("partPaintUnlocked") + ": " + t("rimsPaintTitle"));
    // Taken together, the cases fix the order of the lines: car, wheels and vinyls packs first,
    // then paint, tuning and part paint.
    EXPECT_EQ(RacerLevel::GetUnlockedString(15),
              "\n" + t("carUnlocked") + "\n" + t("wheelsPackTitle") + " 5\n" + t("paintUnlocked") + ": " + t("chameleonPaint") +
                  "\n" + t("tuningUnlocked") + ": " + t("wheelsSetupTitle"));
    // A level that opens nothing gives an empty string, without even the leading line break.
    EXPECT_EQ(RacerLevel::GetUnlockedString(22), "");
    EXPECT_EQ(RacerLevel::GetUnlockedString(24), "");
    // Level 4 opens two upgrades, named in upgrade order.
    EXPECT_EQ(RacerLevel::GetUnlockedString(4), "\n" + t("upgradeUnlocked") + ": " + t("transmissionTitle") + ", " + t("brakesTitle"));
}

} // namespace

#include "game/records/CarInfoText.h"

namespace {

TEST(CarInfoText, PowerAndWeightShowWholeChangesInColour) {
    TestRecordServices services;
    // These templates replace the service's texts. VALUE is swapped for the number, and the
    // multi-byte characters around it must come through unchanged.
    services.texts = {{"infoPower", "力量: VALUEhp"}, {"infoWeight", "重量: VALUEkg"}};
    EXPECT_EQ(CarInfoText::Power(150.9f, 150.9f), "力量: 150hp");
    EXPECT_EQ(CarInfoText::Power(150.f, 150.6f), "力量: 150hp");  // no "+0"
    // The difference of 22.4 is cut to 22, just as 150.9 shows as 150 above. Green marks an
    // improvement.
    EXPECT_EQ(CarInfoText::Power(150.f, 172.4f), "力量: 150<color=#00ff00ff>+22</color>hp");
    EXPECT_EQ(CarInfoText::Power(150.f, 140.f), "力量: 150<color=#ff0000ff>-10</color>hp");
    // For weight the colours are the other way round: more kilograms is red and fewer is green,
    // while the sign still shows the direction.
    EXPECT_EQ(CarInfoText::Weight(1200.f, 1230.f), "重量: 1200<color=#ff0000ff>+30</color>kg");
    EXPECT_EQ(CarInfoText::Weight(1200.f, 1150.f), "重量: 1200<color=#00ff00ff>-50</color>kg");
}

TEST(CarInfoText, BarsShowGainOrLoss) {
    // The fractions are scaled by the full width of 200: the current value is 0.5 × 200 = 100, the
    // new one 150, so the gain is 50.
    auto gain = CarInfoText::Bar(200.f, 0.5f, 0.75f);
    EXPECT_FLOAT_EQ(gain.value, 100.f);
    EXPECT_FLOAT_EQ(gain.gain, 50.f);
    EXPECT_FLOAT_EQ(gain.loss, 0.f);
    // A loss is given as a positive length, 100 - 50 = 50, and the gain stays 0, so only one of
    // the two is drawn.
    auto loss = CarInfoText::Bar(200.f, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(loss.gain, 0.f);
    EXPECT_FLOAT_EQ(loss.loss, 50.f);
}

} // namespace
