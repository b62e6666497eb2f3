#pragma once
// The city's textures, drawn by code once and shared: ground, road, facades (four bays by four
// floors a tile, 12 x 12.8 m), roofs and a plain white for vertex-tinted props.
#include <memory>
#include <string>

namespace engine {
class Material;
}

namespace content::city {

// The shared material of a name: "asphalt", "pavement", "plaza", "grass", "sand", "dirt",
// "water", "marking", "yellow", "glass", "office", "brick", "render", "siding", "metal",
// "container", "roof", "tiles", "oil", "tinted".
std::shared_ptr<engine::Material> CityMaterial(const std::string& name);
// Facade material by the plot's facade number.
const char* FacadeName(int facade);

} // namespace content::city
