#pragma once
// The extra exhaust tips each car offers per rear bumper. The car models are built to match:
// one rear bumper per entry, and tip mounting points on bumpers whose entry is not empty.
#include <string_view>
#include <vector>

namespace content {

// Tip model numbers of "Exhaust Tips/exhaustTip" + m.
inline constexpr int kExhaustTipModels[6] = {1, 2, 4, 101, 102, 104};

// Per rear bumper of the car, the list of extra tip models (empty where none fit), from the
// game's CarExhaustTips.
// Empty result for an unknown id.
const std::vector<std::vector<int>>& ExhaustTipsOf(std::string_view carId);

} // namespace content
