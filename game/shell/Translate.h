#pragma once
// Every player-facing text, by key, in the game's one UI language (simplified Chinese, with a
// few English server messages). Callers replace "VALUE" with a number.
#include "game/car/components/CarTuningNew.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Translate {
public:
    // The text of a key; an unknown key gives the key itself, so a missing text shows up on screen.
    static std::string Get(std::string_view id);
    static std::string WheelsSide(CarTuningNew::WheelsSide side);
    // All entries in the dictionary's order.
    static const std::vector<std::pair<std::string_view, std::string_view>>& Entries();
};
