/*
 * Keeps a capped colour list and paints it onto a row of buttons, one list place per button. Awake
 * must run before AddColor: it sets the cap, and with a cap of 0 an added colour is dropped at
 * once.
 */
#include "game/garage/RecentColors.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <algorithm>

using namespace engine;

void RecentColors::Awake() {
    maxColors = int(colorsButtons.size());
    defaultColors.clear();
    for (size_t i = 0; i < colorsButtons.size(); ++i) {
        Button* b = colorsButtons[i].Get();
        Image* image = b ? b->GetObject()->GetComponent<Image>() : nullptr;
        // White fills in for a missing button or image, so list places and button indexes stay
        // aligned.
        defaultColors.push_back(image ? image->color : Color::White());
        if (b) b->onClick.AddListener([this, i] { Selected(int(i)); });
    }
    recentColors = defaultColors;
}

void RecentColors::Selected(int i) {
    if (i < 0 || size_t(i) >= recentColors.size()) return;
    if (onRecentColorSelected) onRecentColorSelected(recentColors[size_t(i)]);
}

void RecentColors::AddColor(const Color& c) {
    // With three buttons showing A, B, C, adding A gives B, C, A, while adding D gives B, C, D.
    std::erase(recentColors, c);
    recentColors.push_back(c);
    while (int(recentColors.size()) > maxColors && !recentColors.empty()) recentColors.erase(recentColors.begin());
    ShowColors();
}

void RecentColors::Reset() {
    recentColors = defaultColors;
    ShowColors();
}

void RecentColors::Activate(bool activate) {
    onRecentColorSelected = nullptr;
    GetObject()->SetActive(activate);
}

void RecentColors::ShowColors() {
    for (size_t i = 0; i < colorsButtons.size() && i < recentColors.size(); ++i)
        if (Button* b = colorsButtons[i].Get())
            if (Image* image = b->GetObject()->GetComponent<Image>()) image->color = recentColors[i];
}
