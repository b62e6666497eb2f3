/*
 * Keeps neighbouring gear sliders in order and reads typed ratios strictly.
 */
#include "game/garage/GearRatiosLimit.h"

#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "game/garage/SliderValue.h"

#include <charconv>
#include <cmath>

using namespace engine;

void GearRatiosLimit::Changed(float value) {
    // The strict comparisons end the chain of pushes: with 3.0, 2.0 and 1.5, moving the last to
    // 2.5 lifts the middle to 2.5 and stops there, below 3.0.
    if (prev && value > prev->Value()) prev->SetValue(value);
    if (next && value < next->Value()) next->SetValue(value);
    if (field) field->SetText(SliderValue::Format(value));
}

std::optional<float> GearRatiosLimit::ParseFinite(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    float v = 0;
    // Locale-free; a number too large for a float is out of range, not infinity.
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Leftover characters, as in "2.5x", fail the end test; from_chars also accepts "inf" and
    // "nan", hence the finite test.
    if (err != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

void GearRatiosLimit::ApplyField() {
    if (!field) return;
    auto* slider = GetObject()->GetComponent<Slider>();
    if (!slider) return;
    if (auto v = ParseFinite(field->GetText())) slider->SetValue(*v);
}
