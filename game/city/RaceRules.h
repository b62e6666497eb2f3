#pragma once
// The city's race rules that need no scene: which races are offered at a racer level, what a
// race pays, how much experience a place earns and which results count as a new best.
#include "game/records/BestResult.h"
#include "game/records/PlayerData.h"

#include <cstdint>
#include <random>
#include <vector>

enum class RaceType : std::int32_t { Sprint = 0, Drift = 1, Drag = 2 };

namespace race_rules {

// The offers' map range (full-map canvas units).
constexpr int kMinX = -350, kMaxX = 320, kMinY = -570, kMaxY = 570;

const char* TypeName(RaceType t);
// "Races/Sprint/race_3"
std::string DefinitionPath(RaceType t, int index);

// New offers when the first was never generated or all four are complete; false (and the
// offers untouched) otherwise.
bool GenerateRaces(std::vector<PlayerData::Race>& races, int racerLevel, std::mt19937& rng);
// The type a roll of 1..100 gives at a racer level.
RaceType TypeForRoll(int roll, int racerLevel);

// 1st 1, 2nd 0.4, 3rd 0.2, lower 0.1.
float PlaceFactor(int place);
// First-place money of a race alone: its length's share plus the car's power over 100 hp;
// clamped to 0..int32 max.
std::int32_t MoneyPrize(float raceLength, RaceType type, int rivalsCount, float powerMultiplier, float turboPower,
                        float maxPower);
std::int32_t LevelPrize(RaceType type, int rivalsCount);
// What a place pays of the first-place prize, never negative.
std::int32_t PaidForPlace(std::int32_t moneyPrize, int place);
// Experience of a finish: the level prize, less the places behind first once past level 4;
// always within 0..4.
std::int32_t ExperienceFor(std::int32_t levelPrize, int racerLevel, int place);
// Drift: more points; timed races: a shorter time; any result beats none (0).
bool IsNewBest(RaceType type, float best, float result);

} // namespace race_rules
