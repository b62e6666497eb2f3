/*
 * Builds the lock notice and the new mark for one menu entry and files them with the level tip.
 * The entry has to be made first, since the notice covers it by being a later sibling.
 */
#include "content/scenes/LevelLock.h"

#include "content/ui/UiKit.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/garage/OpensAtLevelTip.h"

using namespace engine;
using namespace content::ui;

namespace content {

void AddLevelLock(OpensAtLevelTip& tip, Object* parent, const std::string& name, int level,
                  const LevelLockPlace& p) {
    Object* lock = MakeRect(name + "Lock", parent, p.anchor, p.position, p.size);
    AddPanel(lock, palette::panelSolid);
    MakeLabel("Text", lock, p.text, p.fontSize, TextAnchor::MiddleCenter, palette::textDim);
    Object* fresh = MakeRect(name + "New", parent, p.newAnchor, p.newPosition, p.newSize);
    AddPanel(fresh, palette::accent)->raycastTarget = false;
    MakeLabel("Text", fresh, "新", p.newFontSize);
    fresh->SetActive(false);
    // The three lists are parallel: one index must mean the same entry in each, so these pushes
    // belong together.
    tip.tips.push_back(lock);
    tip.tipsNew.push_back(fresh);
    tip.tipLevels.push_back(level);
}

} // namespace content
