#pragma once
// The garage's body kit and wheels menus: their entry buttons (with the racer level each opens
// at), the ride height, fitment, calliper and exhaust size sliders, the rim size button and the
// tyre width slider, wired to the menus' controllers on the garage object.
class GarageMain;
namespace engine {
class Object;
}

namespace content {
// Both return the menu's panel, hidden.
engine::Object* MakeGarageTuningPanel(GarageMain& garage, engine::Object* parent);
engine::Object* MakeGarageWheelsPanel(GarageMain& garage, engine::Object* parent);
} // namespace content
