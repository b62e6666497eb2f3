#pragma once
// The rule of a gear slider: a gear's ratio is never above the gear below it nor under the gear
// above it, so moving one slider pushes its neighbours (each push raises the neighbour's own
// rule). The gear's text field shows the value; its apply button takes a typed value.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <optional>
#include <string_view>

namespace engine {
class InputField;
class Slider;
} // namespace engine

class GearRatiosLimit : public engine::Component {
public:
    engine::Ref<engine::Slider> prev, next; // the gears below and above; none at the ends
    engine::Ref<engine::InputField> field;  // optional

    void Changed(float value);
    // The slider on this object takes the typed number, clamped to its range; text that is not
    // a finite number leaves the slider as it is.
    void ApplyField();

    // A whole finite number in `text` (spaces around allowed); none for anything else.
    static std::optional<float> ParseFinite(std::string_view text);
};
