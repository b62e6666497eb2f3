/*
 * Cycles one button through the finishes a racer level has opened. A click advances the index,
 * SetMaterial limits it and swaps the picture, and then the listeners hear the result; SetMaterial
 * on its own calls no listener, so a menu can set the starting finish quietly.
 */
#include "game/garage/MaterialPick.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/records/RacerLevel.h"

#include <algorithm>

using namespace engine;

int MaterialPick::OpenedAt(int level) {
    int n = 1;
    for (int threshold : {RacerLevel::matPaint, RacerLevel::metallicPaint, RacerLevel::chameleonPaint, RacerLevel::perlPaint})
        if (level >= threshold) ++n;
    return n;
}

void MaterialPick::SetMaterial(int m) {
    int last = std::max(0, int(materials.size()) - 1);
    // With no pictures the index stays 0 and the sprite is left alone.
    material_ = std::clamp(m, 0, last);
    if (materialImage && size_t(material_) < materials.size()) materialImage->sprite = materials[size_t(material_)];
}

void MaterialPick::Clicked() {
    int next = material_ + 1;
    // With three finishes opened the clicks run 0, 1, 2, 0.
    if (next > paintsOpened - 1) next = 0;
    SetMaterial(next);
    onMaterialClicked.Invoke(material_);
}

void MaterialPick::Activate(bool activate) {
    onMaterialClicked.RemoveAllListeners();
    // The button waits hidden until a part is picked, and the level may have risen since.
    if (activate) paintsOpened = OpenedAt(RacerLevel::CurrentLevel());
    if (materialImage) materialImage->GetObject()->SetActive(activate);
}
