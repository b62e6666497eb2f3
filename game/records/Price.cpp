/*
 * Prices what the player buys and sells, working from the constant tables in the header. Upgrade
 * prices go from a part number through UpgradeList to one entry, and lookups outside the tables
 * give 0 instead of failing. Amounts scaled by a car's price factor end in Nearest, and each
 * method fixes where that rounding falls. Nothing here changes the profile's money.
 */
#include "game/records/Price.h"

#include "game/records/CarData.h"

#include <cmath>

std::span<const std::int32_t> Price::UpgradeList(int part) {
    switch (part) {
    case 0: return engine;
    case 1: return engineBlock;
    case 2: return transmission;
    case 3: return suspension;
    case 4: return nitro;
    case 5: return tires;
    case 6: return brakes;
    case 7: return mass;
    case 8: return turbo;
    default: return {};
    }
}

std::int32_t Price::UpgradePartPrice(int part, std::int32_t el) {
    auto list = UpgradeList(part);
    // The sign is tested first, since a negative index cast to size_t would become huge.
    if (el < 0 || static_cast<std::size_t>(el) >= list.size()) return 0;
    return list[static_cast<std::size_t>(el)];
}

std::int32_t Price::Nearest(float x) { return static_cast<std::int32_t>(std::nearbyintf(x)); }

std::int32_t Price::Scaled(std::int32_t entry, float priceKoef) { return Nearest(static_cast<float>(entry) * priceKoef); }

std::int32_t Price::UpgradeBuyPrice(int part, std::int32_t el, float priceKoef) {
    return Scaled(UpgradePartPrice(part, el), priceKoef);
}

std::int32_t Price::UpgradeSellPrice(int part, std::int32_t el, float priceKoef) {
    // Rounds once, after both factors: 550 at factor 1.5 gives 412.5, paid as 412.
    return Nearest(static_cast<float>(UpgradePartPrice(part, el)) * priceKoef * sellUpgradeKoef);
}

std::int32_t Price::BodyPartPrice(std::int32_t entry, std::int32_t index, float priceKoef) {
    return index == 0 ? 0 : Scaled(entry, priceKoef);
}

std::int32_t Price::ExhaustTipPrice(std::int32_t index) { return index == 0 ? 0 : exhaustTip; }

std::int32_t Price::RimsPrice(std::int32_t rim, std::int32_t size, std::int32_t smallestSize, float priceKoef, bool oneAxle) {
    if (rim == 0) return 0;
    std::int32_t p = Scaled(wheels + (size - smallestSize) * inches, priceKoef);
    // The full set is rounded before it is halved, whereas PaintPrice halves before it scales.
    return oneAxle ? Nearest(static_cast<float>(p) * wheelsSide) : p;
}

std::int32_t Price::PaintPrice(std::int32_t material, float priceKoef, bool wheelPartOneAxle) {
    if (material < 0 || static_cast<std::size_t>(material) >= paint.size()) return 0;
    std::int32_t p = paint[static_cast<std::size_t>(material)];
    if (wheelPartOneAxle) p = Nearest(static_cast<float>(p) * wheelsSide);
    return Scaled(p, priceKoef);
}

std::int32_t Price::VinylsPrice(std::span<const int> pictures) {
    std::int32_t sum = 0;
    // Pictures 1 to 40 cost 50 each and picture 41 costs 80; repeats are charged again, and
    // numbers outside the packs add nothing.
    for (int n : pictures)
        if (n >= 1 && n <= 40 * static_cast<int>(vinyls.size())) sum += vinyls[static_cast<std::size_t>((n - 1) / 40)];
    return sum;
}

std::int32_t Price::CarSellPrice(const CarData& c, float priceKoef, std::int32_t carPrice) {
    // The order must match the cases of UpgradeList, because the position here is the part number.
    const std::vector<bool>* lists[kUpgradeParts] = {&c.engine, &c.engineBlock, &c.transmission, &c.suspension,
                                                     &c.nitro, &c.tires, &c.brakes, &c.mass, &c.turbo};
    std::int32_t s = 0;
    for (int part = 0; part < kUpgradeParts; ++part)
        for (std::size_t el = 0; el < lists[part]->size(); ++el)
            if ((*lists[part])[el]) s += UpgradePartPrice(part, static_cast<std::int32_t>(el));
    // The total is rounded once, so it can differ from summed UpgradeSellPrice results: two 450
    // entries at factor 1.5 add 675, not 338 twice.
    return Nearest(static_cast<float>(s) * priceKoef * sellUpgradeKoef + sellCarKoef * static_cast<float>(carPrice));
}
