#pragma once
// The vinyl library that stored layers name: pictures "1" ... "600" on the car's five body areas.
#include <string_view>

namespace records {

inline constexpr int kVinylCount = 600;
inline constexpr int kDecalSides = 5;  // Decal.Side: LeftSide, RightSide, TopHood, BumperFront, BumperRear

// Only the library's own names may be stored or loaded: the name becomes a resource path.
bool ValidVinylName(std::string_view name);

} // namespace records
