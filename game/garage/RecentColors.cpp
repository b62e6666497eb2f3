#include "game/garage/RecentColors.h"

std::vector<engine::Color>& RecentColors::Colors() {
    static std::vector<engine::Color> colors;
    return colors;
}
