#pragma once
// A label that follows a slider: prefix, the value (whole with `integers`), suffix.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Text;
}

class SliderValue : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    bool integers = false;
    std::string prefix, suffix;

    void SetValue(float floatValue);
    // The general decimal form of a single-precision number: up to 7 significant digits.
    static std::string Format(float value);
};
