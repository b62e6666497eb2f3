#pragma once
// Pieces every playable scene has: a camera, the dialog boxes and the settings panel.
#include "engine/core/Math.h"

namespace engine {
class Object;
class Scene;
} // namespace engine
class CustomizableControls;
class Dialogs;
class Settings;

namespace content {
engine::Object* MakeSceneCamera(engine::Scene& scene, engine::Color background);
Dialogs* MakeDialogs(engine::Scene& scene);
// The nine on-screen driving controls at their default places on their own 800-wide canvas,
// above the scene's interface. Shown all the time in the city; elsewhere only while the player
// edits the layout, over a shade.
CustomizableControls* MakeDrivingControls(bool alwaysShown);
// On its own canvas above the controls; hidden until Settings::Activate(true). With
// `controls`, the panel's customize button opens layout editing for them, with a bar to reset
// and finish.
Settings* MakeSettingsPanel(CustomizableControls* controls = nullptr);
} // namespace content
