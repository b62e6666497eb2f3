#pragma once
// A lit floor, a sun and a three-quarter camera around the origin, where a car stands, with
// the scene's reflection cube map as the sky.
#include "engine/core/Math.h"

namespace engine {
class Object;
class Scene;
} // namespace engine

namespace content {
// `cubemap` is the resource path of the reflections ("Cubemaps/garage").
engine::Object* MakeCarStage(engine::Scene& scene, const char* cubemap, engine::Color floor);
} // namespace content
