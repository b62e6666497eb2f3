/*
 * Turns mesh builders into renderers on engine objects, and sets up the object trees around them.
 * AddRenderer decides whether a builder needs one renderer or two, and AddOne makes each of them.
 */
#include "content/common/ObjectHelpers.h"

#include "engine/render/MeshRenderer.h"

namespace content {

engine::Object* Child(engine::Object* parent, const std::string& name, const engine::Vec3& pos) {
    engine::Object* o = engine::Object::Create(name, parent);
    o->SetLocalPosition(pos);
    return o;
}

namespace {
void AddOne(engine::Object* obj, const MeshBuilder& b, MaterialSet& mats);
}

void AddRenderer(engine::Object* obj, const MeshBuilder& b, MaterialSet& mats) {
    // A rival repaints whole renderers, so painted and unpainted parts get renderers of their own.
    bool paint = false, other = false;
    for (const auto& n : b.SubNames()) (IsPaintMaterialName(n) ? paint : other) = true;
    if (paint && other) {
        AddOne(obj, b.Filtered([](const std::string& n) { return IsPaintMaterialName(n); }), mats);
        // The unpainted half goes on a child at the local origin, so both halves stay lined up.
        AddOne(Child(obj, obj->Name() + "_parts"), b.Filtered([](const std::string& n) { return !IsPaintMaterialName(n); }), mats);
        return;
    }
    AddOne(obj, b, mats);
}

namespace {
void AddOne(engine::Object* obj, const MeshBuilder& b, MaterialSet& mats) {
    // An empty builder leaves the object without a renderer.
    if (b.TriangleCount() == 0) return;
    auto* r = obj->AddComponent<engine::MeshRenderer>();
    std::vector<std::string> names;
    r->mesh = b.Build(obj->Name(), &names);
    std::vector<std::shared_ptr<engine::Material>> slots;
    // Slot i takes the material named by names[i], so the order Build reports must be kept.
    for (const auto& n : names) slots.push_back(mats.Get(n));
    r->SetSharedMaterials(std::move(slots));
}
} // namespace

void SetLayerRecursive(engine::Object* obj, int layer) {
    obj->SetLayer(layer);
    for (const auto& c : obj->Children()) SetLayerRecursive(c.get(), layer);
}

} // namespace content
