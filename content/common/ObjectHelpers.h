#pragma once
// Small helpers for building object trees of generated models.
#include "content/common/Materials.h"
#include "content/common/MeshBuilder.h"
#include "engine/core/Object.h"
#include "game/world/GameLayers.h"

#include <string>

namespace content {

constexpr int kPlayerCarLayer = GameLayers::PlayerCar;

// A child object at a local position.
engine::Object* Child(engine::Object* parent, const std::string& name, const engine::Vec3& pos = engine::Vec3(0.f));
// Adds a renderer for the builder's mesh, one material slot per sub-mesh.
void AddRenderer(engine::Object* obj, const MeshBuilder& b, MaterialSet& mats);
// The object and everything below it on `layer`.
void SetLayerRecursive(engine::Object* obj, int layer);

} // namespace content
