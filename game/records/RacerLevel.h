#pragma once
// The racer level: computed from the profile's experience, and the levels at which cars,
// upgrades, tuning parts, paint and packs open.
#include <array>
#include <cstdint>
#include <string>

class RacerLevel {
public:
    // Upgrades
    static constexpr std::int32_t engine = 2, engineBlock = 9, transmission = 4, suspension = 3, nitro = 6,
                                  tires = 5, brakes = 4, mass = 8, turbo = 12, gearRatios = 13;
    // Tuning
    static constexpr std::int32_t frontBumper = 10, rearBumper = 6, hood = 7, skirt = 9, wing = 5,
                                  exhaustTip = 11, clearance = 12, brakesAngle = 14, wheelsSetup = 15;
    // Paint materials
    static constexpr std::int32_t matPaint = 6, metallicPaint = 9, chameleonPaint = 15, perlPaint = 18;
    // Paint parts
    static constexpr std::int32_t all_carPaint = 2, car_bodyPaint = 8, roofPaint = 8, doorsPaint = 8, trunkPaint = 8,
                                  frontBumperPaint = 10, rearBumperPaint = 6, hoodPaint = 7, skirtPaint = 9,
                                  wingPaint = 5, mirrorsPaint = 9, lightsPaint = 16, windowPaint = 11, neon = 17,
                                  wheelsPaint = 7, rimsPaint = 14, brakesPaint = 9;

    static constexpr std::array<std::int32_t, 25> cars{1, 1, 1, 1, 1, 3, 3, 5, 6, 7, 8, 9, 12,
                                                       13, 14, 15, 17, 18, 19, 20, 21, 23, 25, 26, 27};
    static constexpr std::array<std::int32_t, 9> wheelsPacks{7, 9, 11, 13, 15, 16, 18, 19, 20};
    static constexpr std::array<std::int32_t, 15> decalsLists{8, 8, 13, 20, 10, 17, 10, 8, 12, 1, 8, 11, 14, 16, 18};

    // The level value of an amount of experience: sqrt(8e + 4) / 4 + 1/2, the inner sum in 32 bits.
    static float LevelValue(std::int32_t experience);
    // Of the current profile (experience 0 without one).
    static std::int32_t CurrentLevel();
    static float CurrentLevelComplete();
    static std::int32_t LevelOf(std::int32_t experience);
    // What reaching the current level opens, as text lines; empty when it opens nothing.
    static std::string GetUnlockedString();
    static std::string GetUnlockedString(std::int32_t level);
};
