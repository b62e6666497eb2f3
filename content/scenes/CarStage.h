#pragma once
// A lit floor, key, fill and rim lights and a three-quarter camera around the origin, where a
// car stands, with the scene's reflection cube map as the sky.
#include "engine/core/Math.h"

namespace engine {
class Object;
class Scene;
} // namespace engine

namespace content {
// `cubemap` is the resource path of the reflections ("Cubemaps/garage").
engine::Object* MakeCarStage(engine::Scene& scene, const char* cubemap, engine::Color floor);
// Lights for a car at the origin seen from `eye`: the key high on one side of the camera, a
// cool fill low on the other and a rim light from behind that picks out the roof line and
// flanks. The key comes first, so it is the scene's sun.
void AddCarLights(engine::Scene& scene, engine::Vec3 eye, float strength = 1.f);
} // namespace content
