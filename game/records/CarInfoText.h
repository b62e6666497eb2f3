#pragma once
// The stat panel's texts and bar lengths, kept apart from the panel's interface objects so the
// rules can be used and checked without a scene.
#include <string>

namespace CarInfoText {

// "infoPower" with VALUE = whole horsepower and, when the whole change is not 0, a green gain
// or red loss in rich text.
std::string Power(float current, float next);
// The same for "infoWeight", with the colours swapped: more weight is red.
std::string Weight(float current, float next);

struct Bars {
    float value, gain, loss;  // widths
};
Bars Bar(float maxValueSize, float current, float next);

} // namespace CarInfoText
