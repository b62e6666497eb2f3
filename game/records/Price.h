#pragma once
// Every money amount of the game, and the rules that scale part prices by a car's price factor
// (priceKoef = car price / car). "Nearest" rounds halves to the even neighbour, in single precision.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class CarData;

class Price {
public:
    static constexpr std::int32_t startMoney = 19000;
    static constexpr std::int32_t moneyPerKm = 55;
    static constexpr std::int32_t moneyPer100HP = 85;
    static constexpr float secondPos = 0.4f;
    static constexpr float thirdPos = 0.2f;
    static constexpr float lastPos = 0.1f;
    static constexpr float sellUpgradeKoef = 0.5f;
    static constexpr float sellCarKoef = 0.5f;
    static constexpr std::int32_t car = 20000;

    static constexpr std::array<std::int32_t, 11> engine{450, 550, 450, 650, 550, 450, 650, 650, 550, 550, 650};
    static constexpr std::array<std::int32_t, 8> engineBlock{500, 670, 550, 620, 620, 700, 670, 750};
    static constexpr std::array<std::int32_t, 5> transmission{420, 360, 400, 400, 420};
    static constexpr std::array<std::int32_t, 7> suspension{250, 380, 370, 370, 380, 370, 380};
    static constexpr std::array<std::int32_t, 3> nitro{900, 900, 1200};
    static constexpr std::array<std::int32_t, 3> tires{500, 750, 1250};
    static constexpr std::array<std::int32_t, 7> brakes{160, 200, 160, 200, 280, 500, 500};
    static constexpr std::array<std::int32_t, 6> mass{230, 150, 230, 300, 300, 300};
    static constexpr std::array<std::int32_t, 3> turbo{900, 900, 1200};
    static constexpr std::int32_t gearRatios = 150;

    static constexpr std::int32_t frontBumper = 1500;
    static constexpr std::int32_t rearBumper = 1500;
    static constexpr std::int32_t hood = 1200;
    static constexpr std::int32_t skirt = 700;
    static constexpr std::int32_t wing = 750;
    static constexpr std::int32_t exhaustTip = 600;
    static constexpr std::int32_t clearance = 300;
    static constexpr std::int32_t wheelsSetup = 450;
    static constexpr std::int32_t brakesAngle = 400;
    static constexpr std::int32_t wheels = 500;
    static constexpr float wheelsSide = 0.5f;
    static constexpr std::int32_t inches = 150;

    static constexpr std::array<std::int32_t, 5> paint{550, 650, 800, 1000, 1250};
    static constexpr std::int32_t windows = 500;
    static constexpr std::int32_t neon = 650;
    static constexpr std::int32_t lights = 400;
    static constexpr std::array<std::int32_t, 15> vinyls{50, 80, 230, 250, 80, 200, 200, 80, 100, 450, 30, 40, 40, 50, 50};

    // Upgrade parts in the order of the upgrade component's parts: Engine 0, EngineBlock 1,
    // Transmission 2, Suspension 3, Nitro 4, Tires 5, Brakes 6, Mass 7, Turbo 8, GearRatios 9.
    static constexpr int kUpgradeParts = 9;
    static std::span<const std::int32_t> UpgradeList(int part);  // empty for GearRatios and others
    // Element `el` of the part's list; 0 for GearRatios and anything else.
    static std::int32_t UpgradePartPrice(int part, std::int32_t el);

    static std::int32_t Nearest(float x);
    // nearest(entry × priceKoef)
    static std::int32_t Scaled(std::int32_t entry, float priceKoef);
    static std::int32_t UpgradeBuyPrice(int part, std::int32_t el, float priceKoef);
    static std::int32_t UpgradeSellPrice(int part, std::int32_t el, float priceKoef);
    // A body part costs its entry only when a non-stock part (index other than 0) is chosen.
    static std::int32_t BodyPartPrice(std::int32_t entry, std::int32_t index, float priceKoef);
    // Flat, whatever the car.
    static std::int32_t ExhaustTipPrice(std::int32_t index);
    static std::int32_t RimsPrice(std::int32_t rim, std::int32_t size, std::int32_t smallestSize, float priceKoef, bool oneAxle);
    // `wheelPartOneAxle`: tyres, rims or callipers painted on one axle only.
    static std::int32_t PaintPrice(std::int32_t material, float priceKoef, bool wheelPartOneAxle);
    // Sum over the changed layers of the price of their picture's pack (picture n, 1..600, is in
    // pack (n - 1) / 40); not scaled.
    static std::int32_t VinylsPrice(std::span<const int> pictures);
    // What selling a car pays: its upgrades and half its price.
    static std::int32_t CarSellPrice(const CarData& car, float priceKoef, std::int32_t carPrice);
};
