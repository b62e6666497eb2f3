#pragma once
// The garage's two vinyl menus: the layers menu (the five areas, the area's layer buttons, add
// and remove all) and the edit menu (the pack buttons and grids, the colour picker, the recent
// colours, the tools, the layer buttons and the read-outs).
namespace engine {
class Object;
}
class GarageMain;

namespace content {
// Each returns its menu's root (hidden); the first puts the vinyl controller on the garage's
// interface, the second wires its parts to it.
engine::Object* MakeGarageDecalsLayersPanel(GarageMain& garage, engine::Object* parent);
engine::Object* MakeGarageDecalsEditPanel(GarageMain& garage, engine::Object* parent);
} // namespace content
