#pragma once
// Pictures of cars drawn offscreen by the game's own renderer: the garage and dealer buttons
// show "CarsImages/<id>" (the stock car in its default paint, three-quarter front view,
// transparent around the car). Needs an OpenGL context; without one no picture is made.
#include "content/carimages/CarDisplay.h"
#include "engine/core/Math.h"

#include <memory>
#include <string_view>

namespace engine {
class Object;
class Texture;
class TextureAsset;
} // namespace engine

namespace content {

struct CarShot {
    int width = 512, height = 256;
    float yaw = 215.f, pitch = 12.f; // camera turn, degrees
    float fieldOfView = 25.f;        // vertical, degrees
    float margin = 0.88f;            // share of the frame the car may fill
    bool antiAliasing = true;
    // Clear colour; alpha 0 leaves the background transparent.
    engine::Color background{0.f, 0.f, 0.f, 0.f};
    // Reflections on the paint; the garage cube when null.
    std::shared_ptr<engine::TextureAsset> reflection;
    // Stock parts; no ground shadow, so the picture sits on any button.
    KitChoice kit{.shadow = false};
};

// The model (a "Cars/" template) drawn as `shot` says, straight alpha; nullptr without a
// GL context. The scene's own lights are put aside while it draws.
// `viewProjection`, when given, receives the camera's world-to-clip matrix (to mark points on
// the picture).
std::shared_ptr<engine::Texture> RenderCarPicture(const engine::Object& model, const CarShot& shot = {},
                                                  engine::Mat4* viewProjection = nullptr);
// The stock picture of a model id; nullptr for an unknown id or without a GL context.
std::shared_ptr<engine::Texture> MakeCarImage(std::string_view id);

// "CarsImages/<id>": made on first load, then kept for the rest of the run.
void RegisterCarImageResources();

} // namespace content
