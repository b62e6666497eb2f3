#pragma once
// Pieces every playable scene has: a camera, the dialog boxes and the settings panel.
#include "engine/core/Math.h"

namespace engine {
class Object;
class Scene;
} // namespace engine
class Dialogs;
class Settings;

namespace content {
engine::Object* MakeSceneCamera(engine::Scene& scene, engine::Color background);
Dialogs* MakeDialogs(engine::Scene& scene);
// Hidden until Settings::Activate(true).
Settings* MakeSettingsPanel(engine::Object* canvas);
} // namespace content
