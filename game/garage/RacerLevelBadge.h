#pragma once
// The on-screen racer level: "等级 N" and a bar filled with the way to the next level.
// Refreshed when it starts and after each Add.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace engine {
class Object;
class Image;
class Text;
} // namespace engine

class RacerLevelBadge : public engine::Component {
public:
    engine::Ref<engine::Object> racerLevelRoot; // may be absent
    engine::Ref<engine::Image> progress;         // a filled image
    engine::Ref<engine::Text> levelText;

    // Adds experience to the profile (not saved here) and refreshes.
    void Add(std::int32_t v);
    void Show(bool show);
    void Refresh();

    void Start() override;
};
