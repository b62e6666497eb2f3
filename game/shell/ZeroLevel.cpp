/*
 * Starts an asynchronous load, so Start returns without waiting for the scene.
 */
#include "game/shell/ZeroLevel.h"

#include "engine/core/Scene.h"

void ZeroLevel::Start() { engine::SceneManager::LoadSceneAsync("first"); }
