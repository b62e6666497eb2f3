#pragma once
// The garage's paint menu: the seventeen part entries with their level locks, the colour
// pickers, the finish button, the recent colours, the neon-mode button and the reset button.
#include "engine/core/Math.h"

#include <string>

namespace engine {
class Object;
}
class ColorPick;
class GarageMain;
class RecentColors;

namespace content {
// Returns the menu's root (hidden), with the paint controller on it wired to the garage.
engine::Object* MakeGaragePaintPanel(GarageMain& garage, engine::Object* parent);
// The colour picker and the recent colours, hidden; the vinyl editor has its own pair.
ColorPick* MakeColorPick(const std::string& name, engine::Object* parent, engine::Vec2 pos, const std::string& title);
RecentColors* MakeRecentColors(engine::Object* parent);
} // namespace content
