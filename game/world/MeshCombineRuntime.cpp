#include "game/world/MeshCombineRuntime.h"

#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <unordered_map>

using namespace engine;

namespace {

// The vertices one sub-mesh uses, carried into `to`'s space, appended to `out` with its
// triangles re-indexed into `indices`.
struct MeshBuffers {
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
};

void AppendSubMesh(const Mesh& mesh, int sub, const Mat4& m, MeshBuffers& out, std::vector<std::uint32_t>& indices,
                   std::unordered_map<std::uint32_t, std::uint32_t>& remap) {
    const Mat3 normalMatrix = glm::transpose(glm::inverse(Mat3(m)));
    const auto& v = mesh.Vertices();
    const auto& n = mesh.Normals();
    const auto& uv = mesh.UV();
    const auto& c = mesh.Colors();
    // a mirrored part drew its faces with the winding reversed; baked in, it must be turned back
    const bool mirrored = glm::determinant(Mat3(m)) < 0.f;
    remap.clear();
    const auto& tris = mesh.GetTriangles(sub);
    for (size_t k = 0; k + 2 < tris.size(); k += 3) {
        std::uint32_t a = tris[k], b = tris[k + 1], c3 = tris[k + 2];
        if (a >= v.size() || b >= v.size() || c3 >= v.size()) continue;
        if (mirrored) std::swap(b, c3);
        for (std::uint32_t i : {a, b, c3}) {
        auto [it, added] = remap.try_emplace(i, std::uint32_t(out.vertices.size()));
        if (added) {
            out.vertices.push_back(Vec3(m * Vec4(v[i], 1.f)));
            out.normals.push_back(n.size() == v.size() ? glm::normalize(normalMatrix * n[i]) : Vec3(0, 1, 0));
            out.uv.push_back(uv.size() == v.size() ? uv[i] : Vec2(0.f));
            out.colors.push_back(c.size() == v.size() ? c[i] : Color::White());
        }
        indices.push_back(it->second);
        }
    }
}

} // namespace

void MeshCombineRuntime::Start() { Combine(); }

void MeshCombineRuntime::Combine() {
    Object* self = GetObject();
    std::vector<MeshRenderer*> sources;
    for (MeshRenderer* r : self->GetComponentsInChildren<MeshRenderer>(false))
        if (r->Enabled() && r->mesh) sources.push_back(r);

    // The merged mesh lives in this object's space, as a child at its origin.
    Object* result = Object::Create("combined_mesh_" + self->Name(), self);
    auto* renderer = result->AddComponent<MeshRenderer>();
    const Mat4 toLocal = self->WorldToLocalMatrix();

    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::vector<std::uint32_t>> groups;
    MeshBuffers buffers;
    std::unordered_map<std::uint32_t, std::uint32_t> remap;
    combinedObjects.clear();
    for (MeshRenderer* r : sources) {
        combinedObjects.emplace_back(r->GetObject());
        r->SetEnabled(false);
        const auto& shared = r->SharedMaterials();
        const Mat4 m = toLocal * r->GetObject()->LocalToWorldMatrix();
        for (int sub = 0; sub < r->mesh->SubMeshCount(); ++sub) {
            if (size_t(sub) >= shared.size() || !shared[size_t(sub)]) continue;
            const auto& mat = shared[size_t(sub)];
            size_t g = 0;
            while (g < materials.size() && materials[g]->name != mat->name) ++g;
            if (g == materials.size()) {
                materials.push_back(mat);
                groups.emplace_back();
            }
            AppendSubMesh(*r->mesh, sub, m, buffers, groups[g], remap);
        }
    }

    auto mesh = std::make_shared<Mesh>("combined_mesh_" + self->Name());
    mesh->SetVertices(std::move(buffers.vertices));
    mesh->SetNormals(std::move(buffers.normals));
    mesh->SetUV(std::move(buffers.uv));
    mesh->SetColors(std::move(buffers.colors));
    mesh->SetSubMeshCount(int(std::max<size_t>(1, groups.size())));
    for (size_t g = 0; g < groups.size(); ++g) mesh->SetTriangles(std::move(groups[g]), int(g));
    mesh->RecalculateBounds();
    renderer->mesh = std::move(mesh);
    renderer->SetSharedMaterials(std::move(materials));

    combined = result;
    result->SetLayer(self->Layer());
    EnableRenderers(false);
}

void MeshCombineRuntime::EnableRenderers(bool enable) {
    if (destroy) {
        for (auto& o : combinedObjects)
            if (o) Object::Destroy(o.Get());
        combinedObjects.clear();
        Object::Destroy(this);
        return;
    }
    for (auto& o : combinedObjects)
        if (o)
            if (auto* r = o->GetComponent<MeshRenderer>()) r->SetEnabled(enable);
}
