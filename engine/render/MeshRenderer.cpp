/*
 * Manages a renderer's material slots, its place in the list of live renderers and its visibility
 * events. A flag beside each slot says whether the material is already this renderer's own;
 * Materials() clones those that are not. Enabling adds the renderer to the live list, and
 * disabling or destroying takes it out. Each frame, MarkSeen must come before UpdateVisibility
 * with the same frame number.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Object.h"
#include "engine/render/LiveList.h"

namespace engine {

namespace {
LiveList<MeshRenderer>& List() {
    static LiveList<MeshRenderer> list;
    return list;
}
} // namespace

MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Component(o), mesh(o.mesh), materials_(o.materials_), instanced_(o.materials_.size(), false) {}

MeshRenderer::~MeshRenderer() { List().Remove(this, liveIndex_, [](MeshRenderer* r) -> LiveIndex& { return r->liveIndex_; }); }

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    instanced_.assign(materials_.size(), false);
}

// Only the first slot is replaced and marked shared; the other slots keep their materials and
// flags.
void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) materials_.push_back(std::move(m));
    else materials_[0] = std::move(m);
    instanced_.resize(materials_.size(), false);
    instanced_[0] = false;
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::Materials() {
    instanced_.resize(materials_.size(), false);
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        // Empty slots are passed over and stay unflagged.
        if (instanced_[i] || !materials_[i]) continue;
        auto copy = std::make_shared<Material>(*materials_[i]);
        copy->name = materials_[i]->name + " (Instance)";
        materials_[i] = std::move(copy);
        instanced_[i] = true;
    }
    return materials_;
}

std::shared_ptr<Material> MeshRenderer::GetMaterial() {
    auto& m = Materials();
    return m.empty() ? nullptr : m[0];
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    // Flagged as owned, so Materials() hands back these very objects instead of clones.
    instanced_.assign(materials_.size(), true);
}

Bounds MeshRenderer::WorldBounds() const {
    // Without a mesh the box has zero size and sits at the object's position, or at the origin
    // without an object.
    if (!mesh) return Bounds{GetObject() ? GetObject()->Position() : Vec3(0.f), Vec3(0.f)};
    return mesh->Bounds().Transformed(GetObject()->LocalToWorldMatrix());
}

void MeshRenderer::OnEnable() { List().Add(this, liveIndex_); }

void MeshRenderer::OnDisable() {
    List().Remove(this, liveIndex_, [](MeshRenderer* r) -> LiveIndex& { return r->liveIndex_; });
    // A renderer switched off is no longer seen.
    if (visible_) {
        // Cleared before the listeners run, so they already read IsVisible() as false.
        visible_ = false;
        for (auto& c : GetObject()->Components())
            if (auto* l = dynamic_cast<VisibilityListener*>(c.get())) l->OnBecameInvisible();
    }
}

// Listeners hear only changes. Marked in frame 7, the renderer becomes visible at update 7;
// unmarked in frame 8, it becomes invisible at update 8.
void MeshRenderer::UpdateVisibility(std::uint64_t frame) {
    bool seen = seenFrame_ == frame;
    if (seen == visible_) return;
    visible_ = seen;
    for (auto& c : GetObject()->Components())
        if (auto* l = dynamic_cast<VisibilityListener*>(c.get())) {
            if (seen) l->OnBecameVisible();
            else l->OnBecameInvisible();
        }
}

const std::vector<MeshRenderer*>& MeshRenderer::Live() { return List().Items(); }

} // namespace engine
