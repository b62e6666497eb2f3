/*
 * Builds a slider's label text; whole numbers round halves away from zero, so 2.5 shows as 3,
 * while Format drops trailing zeros.
 */
#include "game/garage/SliderValue.h"

#include "engine/ui/Text.h"

#include <cmath>
#include <cstdio>

std::string SliderValue::Format(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", double(value));
    return buf;
}

void SliderValue::SetValue(float v) {
    if (!text) return;
    text->text = prefix + (integers ? std::to_string(std::lround(v)) : Format(v)) + suffix;
}
