// The race rules that need no scene: time formatting, the offers by racer level, what a place
// pays and earns, and which results are a new best.
#include "game/city/RaceRules.h"
#include "game/city/Timer.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace {

using namespace race_rules;

TEST(Timer, FormatsMinutesSecondsAndMilliseconds) {
    // Milliseconds are cut, not rounded: 61.0075 s leaves 7.5 ms after the full second and prints
    // 007. Minutes don't roll over into hours, so 6000 s prints as 100:00.000.
    struct Case { float s; const char* text; } cases[] = {
        {0.f, "00:00.000"}, {125.5f, "02:05.500"}, {9.05f, "00:09.050"}, {61.0075f, "01:01.007"},
        {59.999f, "00:59.999"}, {6000.f, "100:00.000"}, {600.25f, "10:00.250"},
    };
    for (const Case& c : cases) EXPECT_EQ(Timer::TimeToString(c.s), c.text) << c.s;
    EXPECT_EQ(Timer::ZeroTime(), "00:00.000");
    EXPECT_EQ(Timer::NullTime(), "--:--.---");
}

TEST(RaceOffers, TypesFollowTheRacerLevel) {
    for (int level : {1, 2, 3, 6, 7, 12}) {
        // A fixed seed per level makes a failing run repeat exactly.
        std::mt19937 rng(7u + unsigned(level));
        std::set<RaceType> seen;
        for (int round = 0; round < 200; ++round) {
            // A list of default entries must count as used up, since GenerateRaces has to fill it
            // and return true.
            std::vector<PlayerData::Race> races(4);
            ASSERT_TRUE(GenerateRaces(races, level, rng));
            for (const PlayerData::Race& r : races) {
                RaceType t = RaceType(r.raceType);
                seen.insert(t);
                EXPECT_GE(r.raceIndex, 1);
                EXPECT_LE(r.raceIndex, PlayerData::Race::TrackCount(r.raceType));
                EXPECT_FALSE(r.complete);
                EXPECT_GE(r.posX, kMinX);
                EXPECT_LE(r.posX, kMaxX);
                EXPECT_GE(r.posY, kMinY);
                EXPECT_LE(r.posY, kMaxY);
                if (t == RaceType::Drift) EXPECT_EQ(r.rivalsCount, 0);
                if (t == RaceType::Drag) EXPECT_EQ(r.rivalsCount, 1);
                if (t == RaceType::Sprint) EXPECT_TRUE(r.rivalsCount == 3 || r.rivalsCount == 5);
            }
        }
        // Comparing two booleans checks both directions: the type turns up from its level on and
        // stays away below it. Levels 2 and 3, and 6 and 7, sit on either side of the two limits.
        EXPECT_EQ(seen.count(RaceType::Drag) > 0, level >= 3) << level;
        EXPECT_EQ(seen.count(RaceType::Drift) > 0, level >= 7) << level;
        EXPECT_TRUE(seen.count(RaceType::Sprint)) << level;
    }
    // the roll's edges
    EXPECT_EQ(TypeForRoll(25, 7), RaceType::Drift);
    // The same roll of 25 means drift at level 7 but falls through to drag at level 3, where drift
    // is still closed.
    EXPECT_EQ(TypeForRoll(25, 3), RaceType::Drag);
    EXPECT_EQ(TypeForRoll(26, 7), RaceType::Drag);
    // 55 gives a sprint here because level 2 has no drag yet; 56 gives one even at level 9, with
    // the other types open.
    EXPECT_EQ(TypeForRoll(55, 2), RaceType::Sprint);
    EXPECT_EQ(TypeForRoll(56, 9), RaceType::Sprint);
}

TEST(RaceOffers, StayUntilAllFourAreComplete) {
    std::mt19937 rng(1);
    std::vector<PlayerData::Race> races(4);
    ASSERT_TRUE(GenerateRaces(races, 1, rng));
    auto kept = races;
    races[0].complete = races[1].complete = races[2].complete = true;
    // One open offer blocks the whole list: the call returns false and must leave that offer's
    // track and place on the map untouched.
    EXPECT_FALSE(GenerateRaces(races, 1, rng));
    EXPECT_EQ(races[3].raceIndex, kept[3].raceIndex);
    EXPECT_EQ(races[3].posX, kept[3].posX);
    races[3].complete = true;
    EXPECT_TRUE(GenerateRaces(races, 1, rng));
    for (const auto& r : races) EXPECT_FALSE(r.complete);
}

// The expected sums fit a length share of 5.5 per 100 m: 2,000 m gives 110, and 2,350 m gives
// 129.25, cut to 129.
TEST(RacePay, PlacesAndPowerSetTheMoney) {
    // 2,350 m with a 100 hp car of 3 rivals: the length's share only
    EXPECT_EQ(MoneyPrize(2350, RaceType::Sprint, 3, 1, 0, 100), 129);
    // 200 hp: +85 for every racer; a drift counts 4
    EXPECT_EQ(MoneyPrize(2000, RaceType::Sprint, 5, 1, 0, 200), 110 + 85 * 6);
    // The rival count is 0 here, yet the power bonus is paid as for four racers: 110 + 340 = 450.
    EXPECT_EQ(MoneyPrize(2000, RaceType::Drift, 0, 1, 0, 200), 110 + 85 * 4);
    // a weak car never makes the prize negative, a silly one never overflows
    EXPECT_EQ(MoneyPrize(100, RaceType::Sprint, 5, 0.1f, 0, 10), 0);
    // Converting a float beyond the int32 range is undefined in C++, so the limit has to be
    // applied before the conversion.
    EXPECT_EQ(MoneyPrize(1e6f, RaceType::Sprint, 5, 1e6f, 1e6f, 1e6f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(PaidForPlace(1000, 1), 1000);
    EXPECT_EQ(PaidForPlace(1000, 2), 400);
    EXPECT_EQ(PaidForPlace(1000, 3), 200);
    EXPECT_EQ(PaidForPlace(1000, 4), 100);
    EXPECT_EQ(PaidForPlace(1000, 6), 100);
    EXPECT_EQ(LevelPrize(RaceType::Drift, 0), 4);
    EXPECT_EQ(LevelPrize(RaceType::Drag, 1), 2);
    EXPECT_EQ(LevelPrize(RaceType::Sprint, 5), 4);
    EXPECT_EQ(LevelPrize(RaceType::Sprint, 0), 1); // alone against the clock
}

TEST(RacePay, ExperienceDropsWithThePlaceOnlyAfterLevel4) {
    // From level 5 each place after the first costs one point, down to zero: a prize of 4 gives 3
    // in second place and 0 in fifth and sixth. The last case shows that a prize of 9 is capped at
    // 4.
    struct Case { int prize, level, place, e; } cases[] = {
        {4, 4, 6, 4}, {4, 5, 1, 4}, {4, 5, 2, 3}, {4, 5, 5, 0}, {4, 5, 6, 0}, {2, 9, 3, 0}, {2, 9, 2, 1}, {9, 1, 1, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(ExperienceFor(c.prize, c.level, c.place), c.e) << c.prize << " " << c.level << " " << c.place;
}

TEST(RaceBest, DriftWantsMorePointsTimedRacesLessTime) {
    EXPECT_TRUE(IsNewBest(RaceType::Drift, 0, 10));
    EXPECT_TRUE(IsNewBest(RaceType::Drift, 100, 101));
    EXPECT_FALSE(IsNewBest(RaceType::Drift, 100, 100));
    EXPECT_FALSE(IsNewBest(RaceType::Drift, 100, 50));
    // A stored best of 0 means none yet; otherwise no time could ever be less than it.
    EXPECT_TRUE(IsNewBest(RaceType::Sprint, 0, 80));
    EXPECT_TRUE(IsNewBest(RaceType::Drag, 15, 14.9f));
    EXPECT_FALSE(IsNewBest(RaceType::Sprint, 60, 60));
    EXPECT_FALSE(IsNewBest(RaceType::Sprint, 60, 61));
}

} // namespace
