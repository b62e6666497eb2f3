#pragma once
// What a car casts on the ground: its soft dark shadow and the glow of its neon strips. Both
// are white pictures whose alpha falls off towards the edges; the materials tint them.
#include <memory>

namespace engine {
class Texture;
}

namespace content {

// Opaque over the middle of the car's footprint, fading out over the outer part.
std::shared_ptr<engine::Texture> CarShadowTexture();
// A glow strip: brightest along its middle, faded to nothing at every edge.
std::shared_ptr<engine::Texture> NeonGlowTexture();

} // namespace content
