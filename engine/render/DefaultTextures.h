#pragma once
// Fallback textures for properties left unset: "white", "black", "clear", "grey", "blob" (a
// soft round shadow) and "sky" (a neutral sky cube for reflections).
#include "engine/render/TextureAsset.h"

#include <string>

namespace engine {

TextureAsset& DefaultTexture(const std::string& name);

} // namespace engine
