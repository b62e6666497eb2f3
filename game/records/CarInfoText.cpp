/*
 * Fills a looked-up label with a stat and its coming change, and scales such a pair into bar
 * widths.
 */
#include "game/records/CarInfoText.h"

#include "game/records/RecordServices.h"

#include <algorithm>
#include <cmath>

namespace CarInfoText {
namespace {

// Value and change are cut toward zero separately: 200.6 to 202.4 shows 200 and +1. The colour
// arguments carry the closing ">" of their tag.
std::string Text(const char* key, float current, float next, const char* gainColor, const char* lossColor) {
    std::string value = std::to_string(static_cast<long long>(current));
    float d = next - current;
    long long whole = static_cast<long long>(d);
    if (whole != 0) {
        value += std::string("<color=") + (d > 0 ? gainColor : lossColor) + (d > 0 ? "+" : "-");
        value += std::to_string(static_cast<long long>(std::fabs(d))) + "</color>";
    }
    std::string text = records::RecordServices::Get().Text(key);
    for (auto at = text.find("VALUE"); at != std::string::npos; at = text.find("VALUE", at + value.size()))
        text.replace(at, 5, value);
    return text;
}

} // namespace

std::string Power(float current, float next) { return Text("infoPower", current, next, "#00ff00ff>", "#ff0000ff>"); }
std::string Weight(float current, float next) { return Text("infoWeight", current, next, "#ff0000ff>", "#00ff00ff>"); }

// Loss is returned as a positive width: 200, 0.5 and 0.25 give value 100, gain 0 and loss 50.
Bars Bar(float maxValueSize, float current, float next) {
    float c = next - current;
    float change = maxValueSize * c;
    return {maxValueSize * current, std::max(change, 0.f), change < 0 ? -change : 0.f};
}

} // namespace CarInfoText
