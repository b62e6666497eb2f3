#pragma once
// A closed range that stored values are held within when they are read.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace records {

struct IntRange {
    std::int32_t min, max;
    constexpr std::int32_t Clamp(std::int32_t v) const { return std::clamp(v, min, max); }
};

struct FloatRange {
    float min, max;
    // A NaN lies in no range and clamps to nothing, so it becomes `otherwise`.
    float Clamp(float v, float otherwise) const { return std::isnan(v) ? otherwise : std::clamp(v, min, max); }
};

} // namespace records
