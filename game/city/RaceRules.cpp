/*
 * Draws a new set of race offers and works out what a finish pays. GenerateRaces rolls each
 * offer's type through TypeForRoll, then its track, map place and rivals. For a finish, the
 * first-place sum from MoneyPrize is meant for PaidForPlace and the level prize from LevelPrize
 * for ExperienceFor. Nothing is stored here: the offers and the random engine belong to the
 * caller.
 */
#include "game/city/RaceRules.h"

#include "game/records/Price.h"

#include <algorithm>
#include <limits>

namespace race_rules {

namespace {
std::int32_t Clamp32(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}
int Roll(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
} // namespace

const char* TypeName(RaceType t) {
    switch (t) {
    case RaceType::Drift: return "Drift";
    case RaceType::Drag: return "Drag";
    default: return "Sprint";
    }
}

std::string DefinitionPath(RaceType t, int index) {
    return std::string("Races/") + TypeName(t) + "/race_" + std::to_string(index);
}

// Level 7 and up gets 25% drift, 30% drag and 45% sprint; levels 3 to 6 get 55% drag and 45%
// sprint; below 3 every roll is a sprint.
RaceType TypeForRoll(int roll, int racerLevel) {
    if (roll <= 25) return racerLevel >= 7 ? RaceType::Drift : racerLevel < 3 ? RaceType::Sprint : RaceType::Drag;
    if (roll <= 55) return racerLevel >= 3 ? RaceType::Drag : RaceType::Sprint;
    return RaceType::Sprint;
}

bool GenerateRaces(std::vector<PlayerData::Race>& races, int racerLevel, std::mt19937& rng) {
    races.resize(PlayerData::kRaces);
    bool allComplete = std::all_of(races.begin(), races.end(), [](const PlayerData::Race& r) { return r.complete; });
    // Generated track numbers start at 1, so 0 in the first offer marks a set that was never
    // rolled.
    if (races[0].raceIndex != 0 && !allComplete) return false;
    for (PlayerData::Race& r : races) {
        RaceType t = TypeForRoll(Roll(rng, 1, 100), racerLevel);
        r.raceType = std::int32_t(t);
        r.raceIndex = Roll(rng, 1, PlayerData::Race::TrackCount(r.raceType));
        r.complete = false;
        r.posX = float(Roll(rng, kMinX, kMaxX));
        r.posY = float(Roll(rng, kMinY, kMaxY));
        // A sprint meets three rivals one time in three, otherwise five.
        r.rivalsCount = t == RaceType::Drift ? 0 : t == RaceType::Drag ? 1 : Roll(rng, 0, 2) == 0 ? 3 : 5;
    }
    return true;
}

float PlaceFactor(int place) {
    return place <= 1 ? 1.f : place == 2 ? Price::secondPos : place == 3 ? Price::thirdPos : Price::lastPos;
}

std::int32_t MoneyPrize(float raceLength, RaceType type, int rivalsCount, float powerMultiplier, float turboPower,
                        float maxPower) {
    std::int64_t prize = std::int64_t(double(raceLength) * 0.001 * Price::moneyPerKm);
    // Power over 100 hp as a fraction: multiplier 1, turbo 0.2 and 150 hp give 0.8, which five
    // sprint rivals multiply by 6. Under 100 hp it is negative and eats into the length's share,
    // hence the final clamp.
    double a = double(powerMultiplier + turboPower) * maxPower * 0.01 - 1;
    int share = type == RaceType::Drift ? 4 : rivalsCount + 1;
    prize += std::int64_t(a * Price::moneyPer100HP * share);
    return Clamp32(prize);
}

std::int32_t LevelPrize(RaceType type, int rivalsCount) {
    return type == RaceType::Drift ? 4 : std::clamp(rivalsCount + 1, 0, 4);
}

std::int32_t PaidForPlace(std::int32_t moneyPrize, int place) {
    return Clamp32(std::int64_t(double(PlaceFactor(place)) * double(moneyPrize)));
}

// Past level 4 a prize of 4 gives 2 for third place and 0 from fifth down.
std::int32_t ExperienceFor(std::int32_t levelPrize, int racerLevel, int place) {
    std::int64_t e = levelPrize;
    if (racerLevel > 4) e = std::max<std::int64_t>(0, e + 1 - place);
    return std::int32_t(std::clamp<std::int64_t>(e, 0, 4));
}

bool IsNewBest(RaceType type, float best, float result) {
    if (best == 0) return true;
    return type == RaceType::Drift ? best < result : result < best;
}

} // namespace race_rules
