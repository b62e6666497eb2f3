#pragma once
// The colours the player picked lately in the paint menu and the vinyl editor; they belong to
// one car, so the garage clears them when another car is shown.
#include "engine/core/Math.h"

#include <vector>

class RecentColors {
public:
    static std::vector<engine::Color>& Colors();
    static void Clear() { Colors().clear(); }
};
