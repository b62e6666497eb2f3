#pragma once
// Draws a mesh with one material per sub-mesh. SharedMaterials are the assets (shared with the
// template and other copies); Materials() gives this renderer its own copies on first access,
// named after the original with " (Instance)", so changing them leaves every other user alone.
#include "engine/core/Component.h"
#include "engine/render/LiveList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine {

// Components on the renderer's object that also derive from this hear when any camera starts
// or stops drawing the renderer.
class VisibilityListener {
public:
    virtual ~VisibilityListener() = default;
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
};

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    // A copy shares the source's materials (its instances included) and makes its own
    // instances again on first Materials() access.
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;

    std::shared_ptr<Mesh> mesh;

    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    std::shared_ptr<Material> SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // Per-renderer copies, made on first access (each slot once).
    const std::vector<std::shared_ptr<Material>>& Materials();
    std::shared_ptr<Material> GetMaterial(); // first slot's copy, nullptr without materials
    // Replaces the slots with these materials, taken as this renderer's own (no further copy).
    void SetMaterials(std::vector<std::shared_ptr<Material>> m);

    // Drawn by some camera in the last rendered frame.
    bool IsVisible() const { return visible_; }
    // World-space box of the mesh.
    Bounds WorldBounds() const;

    // --- renderer side ---
    void OnEnable() override;
    void OnDisable() override;
    void MarkSeen(std::uint64_t frame) { seenFrame_ = frame; }
    // Compares this frame's sightings with the last and fires the listeners.
    void UpdateVisibility(std::uint64_t frame);
    static const std::vector<MeshRenderer*>& Live();

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> instanced_;
    bool visible_ = false;
    std::uint64_t seenFrame_ = 0;
    LiveIndex liveIndex_;
};

} // namespace engine
