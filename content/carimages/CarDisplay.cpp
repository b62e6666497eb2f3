/*
 * Copies a car model's object tree node by node, with transforms, layers and renderers, and
 * measures the result. Shown decides which children are copied, so a part left out takes its whole
 * subtree with it. The two measuring walks share one skip rule, so bounds and points cover the
 * same renderers.
 */
#include "content/carimages/CarDisplay.h"

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <string>
#include <string_view>

namespace content {
using engine::Object;

namespace {
// Whether a child of `group` is shown under `kit`; groups that are not kit lists show all.
bool Shown(const Object& group, const Object& child, const KitChoice& kit) {
    // With kit.hood at 2, the group "hoods" keeps only "hood2"; a number that matches no child
    // leaves the group empty.
    struct List { const char* group; const char* prefix; int KitChoice::*pick; };
    static const List lists[] = {
        {"frontBumpers", "bumperF", &KitChoice::frontBumper}, {"rearBumpers", "bumperR", &KitChoice::rearBumper},
        {"skirts", "skirt", &KitChoice::skirt},               {"hoods", "hood", &KitChoice::hood},
        {"wings", "wing", &KitChoice::wing},
    };
    const std::string& g = group.Name();
    const std::string& c = child.Name();
    for (const List& l : lists)
        if (g == l.group) return c == l.prefix + std::to_string(kit.*l.pick);
    // Of the pipes only exhaust0 stays, whatever the kit; names that start with exhaustTip fall
    // through to the rules below.
    if (g == "exhausts" && c.rfind("exhaust", 0) == 0 && c.rfind("exhaustTip", 0) != 0) return c == "exhaust0";
    if (c == "cagerace") return kit.cage;
    if (g == "neonAndShadow") return c == "shadow" ? kit.shadow : kit.neon;
    return true;
}

void Copy(const Object& src, Object* dst, const KitChoice& kit, const std::shared_ptr<engine::TextureAsset>& cube) {
    dst->SetLocalPosition(src.LocalPosition());
    dst->SetLocalRotation(src.LocalRotation());
    dst->SetLocalScale(src.LocalScale());
    dst->SetLayer(src.Layer());
    if (auto* r = src.GetComponent<engine::MeshRenderer>(); r && r->mesh) {
        auto* copy = dst->AddComponent<engine::MeshRenderer>();
        copy->mesh = r->mesh;
        copy->SetSharedMaterials(r->SharedMaterials());
        for (const auto& m : copy->Materials())
            if (m && cube && m->HasProperty("_Cube")) m->SetTexture("_Cube", cube);
    }
    // Inactive children are dropped, but the model's root is copied whatever its state, since only
    // children are tested.
    for (const auto& c : src.Children())
        if (c->ActiveSelf() && Shown(src, *c, kit)) Copy(*c, Object::Create(c->Name(), dst), kit, cube);
}

void Grow(const Object& o, DisplayBounds& b, bool& any) {
    if (o.Name() == "neonAndShadow" || !o.ActiveSelf()) return;
    if (auto* r = o.GetComponent<engine::MeshRenderer>(); r && r->mesh) {
        engine::Bounds w = r->WorldBounds();
        // The first box is taken as it is: merging it with the zero box in `b` would pull the
        // origin in, turning 2..3 into 0..3. With no renderer found, the bounds stay zero.
        b.min = any ? glm::min(b.min, w.Min()) : w.Min();
        b.max = any ? glm::max(b.max, w.Max()) : w.Max();
        any = true;
    }
    for (const auto& c : o.Children()) Grow(*c, b, any);
}
// Adds to what `out` already holds, so a caller who wants one car's points passes an empty vector.
void Points(const Object& o, std::vector<engine::Vec3>& out) {
    if (o.Name() == "neonAndShadow" || !o.ActiveSelf()) return;
    if (auto* r = o.GetComponent<engine::MeshRenderer>(); r && r->mesh) {
        engine::Mat4 m = o.LocalToWorldMatrix();
        for (const auto& v : r->mesh->Vertices()) out.push_back(engine::Vec3(m * engine::Vec4(v, 1.f)));
    }
    for (const auto& c : o.Children()) Points(*c, out);
}
} // namespace

void BodyPoints(const Object& display, std::vector<engine::Vec3>& out) { Points(display, out); }

Object* MakeCarDisplay(const Object& model, const KitChoice& kit, Object* parent,
                       std::shared_ptr<engine::TextureAsset> reflection) {
    Object* root = Object::Create(model.Name(), parent);
    Copy(model, root, kit, reflection);
    // Without a parent the display moves to the origin but keeps the model's rotation and scale;
    // under a parent it keeps the model's local position too.
    if (parent == nullptr) root->SetLocalPosition(engine::Vec3(0.f));
    return root;
}

DisplayBounds BodyBounds(const Object& display) {
    DisplayBounds b;
    bool any = false;
    Grow(display, b, any);
    return b;
}

} // namespace content
