#pragma once
// "body_rival": the one paint material a computer-driven rival wears on every painted part.
// The rival's own dressing recolours it and sets its reflection cube when it takes the road.
#include <memory>

namespace engine {
class Material;
}

namespace content {

std::shared_ptr<engine::Material> MakeRivalMaterial();
void RegisterRivalMaterialResource();

} // namespace content
