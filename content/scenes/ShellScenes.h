#pragma once
namespace content {
// "boot" (the first scene: only the object that loads "first"), "first" (the game shell with
// its consent screen, loading background and music) and "loading".
void RegisterShellScenes();
// The generated city under the driving screen, and the race definitions.
void RegisterCityScene();
} // namespace content
