/*
 * Turns the profile's stored experience into a racer level and builds the text announcing what a
 * level opens. Level queries read the current profile through Experience, and LevelValue's curve
 * gives both the whole level and the progress towards the next. GetUnlockedString compares one
 * level with the header's tables and appends a line for each kind of match, fetching its wording
 * from the record services by key. No state is kept here, so results follow the profile at the
 * time of the call.
 */
#include "game/records/RacerLevel.h"

#include "game/records/PlayerData.h"
#include "game/records/RecordServices.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// The profile's racerLevel field holds experience, not a level; pass it through LevelOf before
// comparing it with the unlock tables.
std::int32_t Experience() { return PlayerData::data ? PlayerData::data->racerLevel : 0; }

std::string Text(std::string_view key) { return records::RecordServices::Get().Text(key); }

struct Item {
    std::int32_t level;
    const char* key;
};

// Appends "\n" + heading + ": " + the texts of the items at `level`, joined by ", ".
void AppendMatching(std::string& out, std::int32_t level, const char* heading, std::initializer_list<Item> items) {
    std::string names;
    for (const auto& item : items) {
        if (item.level != level) continue;
        if (!names.empty()) names += ", ";
        names += Text(item.key);
    }
    // Without a match the heading is left out too, so a level that opens nothing in this group
    // adds no empty line.
    if (names.empty()) return;
    out += "\n" + Text(heading) + ": " + names;
}

} // namespace

float RacerLevel::LevelValue(std::int32_t experience) {
    // Experience only grows from 0; a damaged profile's negative or huge value must not make the
    // square root undefined or the 32-bit sum wrap.
    constexpr std::int32_t kMax = (0x7fffffff - 4) / 8;
    std::int32_t e = std::clamp<std::int32_t>(experience, 0, kMax);
    std::int32_t inner = 8 * e + 4;
    // Level n begins at experience 2n(n - 1): 0 gives sqrt(4) / 4 + 0.5 = 1, 4 gives 2 and 12
    // gives 3. Each level therefore takes more experience than the one before, and the lowest
    // result is 1.
    return std::sqrt(static_cast<float>(inner)) * 0.25f + 0.5f;
}

// The cast drops the fraction, which is a floor here because the value is at least 1.
std::int32_t RacerLevel::LevelOf(std::int32_t experience) { return static_cast<std::int32_t>(LevelValue(experience)); }

std::int32_t RacerLevel::CurrentLevel() { return LevelOf(Experience()); }

float RacerLevel::CurrentLevelComplete() {
    float v = LevelValue(Experience());
    // The fraction is the share of the current level covered, from 0 up to but not including 1:
    // experience 7 gives about 2.44, so 0.44.
    return v - std::trunc(v);
}

std::string RacerLevel::GetUnlockedString() { return GetUnlockedString(CurrentLevel()); }

std::string RacerLevel::GetUnlockedString(std::int32_t L) {
    std::string out;
    // One line is added however many cars open at this level; it does not name them.
    if (std::find(cars.begin(), cars.end(), L) != cars.end()) out += "\n" + Text("carUnlocked");
    // Packs are numbered from 1 in the text, so level 9, found at index 1, shows pack 2.
    for (std::size_t n = 0; n < wheelsPacks.size(); ++n)
        if (wheelsPacks[n] == L) {
            out += "\n" + Text("wheelsPackTitle") + " " + std::to_string(n + 1);
            break;
        }
    for (std::size_t n = 0; n < decalsLists.size(); ++n)
        if (decalsLists[n] == L) {
            out += "\n" + Text("vinylsPackTitle") + " " + std::to_string(n + 1);
            break;
        }
    // The four paint levels differ, so stopping at the first match loses nothing.
    for (const auto& [level, key] : {std::pair{matPaint, "matPaint"}, std::pair{metallicPaint, "metallicPaint"},
                                     std::pair{chameleonPaint, "chameleonPaint"}, std::pair{perlPaint, "perlPaint"}})
        if (level == L) {
            out += "\n" + Text("paintUnlocked") + ": " + Text(key);
            break;
        }
    // Several parts can share a level: at 4, transmission and brakes are joined on one line, in
    // list order.
    AppendMatching(out, L, "upgradeUnlocked",
                   {{engine, "engineTitle"}, {engineBlock, "engineBlockTitle"}, {transmission, "transmissionTitle"},
                    {suspension, "suspensionTitle"}, {nitro, "nitroTitle"}, {tires, "tiresTitle"},
                    {brakes, "brakesTitle"}, {mass, "massTitle"}, {turbo, "turboTitle"}, {gearRatios, "gearRatiosTitle"}});
    AppendMatching(out, L, "tuningUnlocked",
                   {{frontBumper, "frontBumperTitle"}, {rearBumper, "rearBumperTitle"}, {hood, "hoodTitle"},
                    {skirt, "skirtTitle"}, {wing, "wingTitle"}, {clearance, "clearanceTitle"},
                    {wheelsSetup, "wheelsSetupTitle"}, {brakesAngle, "brakesAngleTitle"}});
    AppendMatching(out, L, "partPaintUnlocked",
                   {{all_carPaint, "allCarPaintTitle"}, {car_bodyPaint, "carBodyPaintTitle"}, {roofPaint, "roofTitle"},
                    {doorsPaint, "doorsTitle"}, {trunkPaint, "trunkTitle"}, {frontBumperPaint, "frontBumperTitle"},
                    {rearBumperPaint, "rearBumperTitle"}, {hoodPaint, "hoodTitle"}, {skirtPaint, "skirtTitle"},
                    {wingPaint, "wingTitle"}, {mirrorsPaint, "mirrorsTitle"}, {lightsPaint, "lightsTitle"},
                    {windowPaint, "windowPaintTitle"}, {neon, "neonTitle"}, {wheelsPaint, "wheelsPaintTitle"},
                    {rimsPaint, "rimsPaintTitle"}, {brakesPaint, "brakesPaintTitle"}});
    return out;
}
