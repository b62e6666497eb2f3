#pragma once
// The body kit and wheels menus read their sliders as whole numbers, halves going to the even
// neighbour, the same rounding the prices use.
#include "engine/ui/Slider.h"
#include "game/records/Price.h"

#include <cstdint>
#include <functional>

namespace tuning_sliders {

inline std::int32_t Value(const engine::Slider* s) { return s ? Price::Nearest(s->Value()) : 0; }

// Drops the slider's earlier actions and sets it to `v` without running anything.
inline void Reset(engine::Slider* s, std::int32_t v) {
    if (!s) return;
    s->onValueChanged.RemoveAllListeners();
    s->SetValueWithoutNotify(float(v));
}

inline void Bind(engine::Slider* s, const std::function<void()>& action) {
    if (s) s->onValueChanged.AddListener([action](float) { action(); });
}

} // namespace tuning_sliders
