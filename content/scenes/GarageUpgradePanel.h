#pragma once
// The garage's upgrade menu: the strip of the nine upgrade parts and the gear-ratio button
// along the bottom, each locked until its racer level, and the gear-ratio tool (the speed-and-
// rpm chart, the final drive and gear sliders with their typed values, the reset button).
namespace engine {
class Object;
}
class GarageMain;

namespace content {
// Returns the menu's root, hidden; its controller becomes the garage's upgradeMenuControl.
engine::Object* MakeGarageUpgradePanel(GarageMain& garage, engine::Object* parent);
} // namespace content
