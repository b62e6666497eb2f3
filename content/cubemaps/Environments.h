#pragma once
// The reflection cubes of the three places a car is seen: "Cubemaps/garage" (a dark studio with
// long softboxes), "Cubemaps/autoshow" (a bright showroom) and "Cubemaps/city" (sky, sun,
// clouds and a skyline over asphalt). Each texel is the radiance of its direction, worked out
// from a small description of the place, so the cubes need no picture files.
#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace engine {
class CubeMap;
}

namespace content {

constexpr int kEnvironmentCubeSize = 128;

enum class Environment { Garage, Showroom, City };

// The light arriving from direction `dir` (unit, world space, y up) in that place; channels in
// 0..1, alpha 1.
engine::Color EnvironmentRadiance(Environment env, const engine::Vec3& dir);
// The whole cube at `size` texels per face edge.
std::shared_ptr<engine::CubeMap> MakeEnvironmentCube(Environment env, int size = kEnvironmentCubeSize);
// "garage", "autoshow", "city"; false for any other scene name.
bool EnvironmentOfScene(const std::string& scene, Environment& env);

// "Cubemaps/<scene>".
void RegisterEnvironmentResources();

} // namespace content
