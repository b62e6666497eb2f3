#pragma once
// The colours picked lately, one per button: a colour used again moves to the newest place, the
// oldest falls off. The buttons' own colours are the defaults, and a car switch brings them back.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <functional>
#include <vector>

namespace engine {
class Button;
}

class RecentColors : public engine::Component {
public:
    int maxColors = 0;
    std::vector<engine::Color> defaultColors;
    std::vector<engine::Color> recentColors; // oldest first
    std::vector<engine::Ref<engine::Button>> colorsButtons;
    std::function<void(const engine::Color&)> onRecentColorSelected;

    void Awake() override;
    void AddColor(const engine::Color& c);
    void Reset();
    // Forgets the selection listener, then shows or hides.
    void Activate(bool activate);
    void Selected(int i);

private:
    void ShowColors();
};
