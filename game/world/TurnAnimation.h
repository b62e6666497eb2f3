#pragma once
// Scrolls the main texture of its renderers (one shared material instance) sideways at `speed`
// per second, wrapping by 10 past ±10; for "Unlit/Scroll" materials.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class MeshRenderer;
} // namespace engine

class TurnAnimation : public engine::Component {
public:
    float speed = 1;
    std::vector<engine::Ref<engine::MeshRenderer>> renderers;
    std::shared_ptr<engine::Material> mat;
    void Start() override;
    void Update() override;
    // One frame of `dt` seconds.
    void Advance(float dt);
    float Offset() const { return offset_; }
    void RemapReferences(const engine::CloneMap& map) override;

private:
    float offset_ = 0;
};
