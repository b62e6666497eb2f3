/*
 * Registers "empty" with a builder that adds nothing to the scene.
 */
#include "content/scenes/EmptyScene.h"

#include "engine/core/Scene.h"

namespace content {

void RegisterEmptyScene() {
    engine::SceneManager::Register("empty", [](engine::Scene&) {});
}

} // namespace content
