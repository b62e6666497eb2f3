#pragma once
// The garage's paint menu: the seventeen part entries with their level locks, the colour
// pickers, the finish button, the recent colours, the neon-mode button and the reset button.
namespace engine {
class Object;
}
class GarageMain;

namespace content {
// Returns the menu's root (hidden), with the paint controller on it wired to the garage.
engine::Object* MakeGaragePaintPanel(GarageMain& garage, engine::Object* parent);
} // namespace content
