#pragma once
// The garage menus' level locks: a notice over an entry that takes its taps until the racer
// level opens it, and a "新" mark shown when it opens at exactly the current level. Both are
// handed to the menu's OpensAtLevelTip.
#include "engine/core/Math.h"

#include <string>

namespace engine {
class Object;
}
class OpensAtLevelTip;

namespace content {

struct LevelLockPlace {
    engine::Vec2 anchor, position, size; // the notice, over the entry
    std::string text;                    // what the notice says
    int fontSize = 14;
    engine::Vec2 newAnchor, newPosition, newSize; // the "新" mark
    int newFontSize = 11;
};

// Objects named `name` + "Lock" and `name` + "New" under `parent`.
void AddLevelLock(OpensAtLevelTip& tip, engine::Object* parent, const std::string& name, int level,
                  const LevelLockPlace& place);

} // namespace content
