#pragma once
// A car to look at: a copy of a car model's visible parts (renderers only, none of the game's
// components), with one variant of each body-kit part shown. Pictures, contact sheets and the
// model viewer use it, so looking at a car never starts its game logic or reads a save.
#include "engine/core/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Object;
class TextureAsset;
} // namespace engine

namespace content {

struct KitChoice {
    int frontBumper = 0, rearBumper = 0, skirt = 0, hood = 0, wing = 0;
    bool cage = false;
    bool neon = false;
    bool shadow = true;
};

struct DisplayBounds {
    engine::Vec3 min{0.f}, max{0.f};
    engine::Vec3 Centre() const { return 0.5f * (min + max); }
    engine::Vec3 Size() const { return max - min; }
};

// Copies what `model` shows with `kit` under `parent` (the active scene when null). Every
// material is the copy's own; `reflection`, when given, is set on each that takes "_Cube".
engine::Object* MakeCarDisplay(const engine::Object& model, const KitChoice& kit, engine::Object* parent = nullptr,
                               std::shared_ptr<engine::TextureAsset> reflection = nullptr);
// World bounds of the renderers below `display`, the ground shadow and neon left out.
DisplayBounds BodyBounds(const engine::Object& display);
// The world positions of those renderers' vertices (what a camera must keep in view).
void BodyPoints(const engine::Object& display, std::vector<engine::Vec3>& out);

} // namespace content
