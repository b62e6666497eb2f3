/*
 * Bakes the renderers below an object into one mesh in three steps. Gather copies vertex data and
 * sorts sub-meshes into groups by material, Merge joins the copies, and Apply builds the new
 * object and hides the sources. Combine runs all three at once; the background path runs Gather in
 * Start, Merge on the job pool and Apply from Update once the job is done. The group number ties
 * the steps together: it is the index of the material, of the index list and of the final
 * sub-mesh.
 */
#include "game/world/MeshCombineRuntime.h"

#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <unordered_map>

using namespace engine;

namespace mesh_combine {

// The vertices one sub-mesh uses, carried into `to`'s space, appended to `out` with its
// triangles re-indexed into `indices`.
struct MeshBuffers {
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
};

// One sub-mesh to merge, its arrays copied from the mesh.
struct Piece {
    std::shared_ptr<const MeshBuffers> source; // shared by the pieces of one mesh
    std::vector<std::uint32_t> triangles;
    Mat4 m{1.f};
    size_t group = 0;
};

// `remap` is scratch space passed in so that its storage can be reused; it maps a source vertex
// index to its place in `out`.
void AppendSubMesh(const MeshBuffers& mesh, const std::vector<std::uint32_t>& tris, const Mat4& m, MeshBuffers& out,
                   std::vector<std::uint32_t>& indices, std::unordered_map<std::uint32_t, std::uint32_t>& remap) {
    // The inverse transpose keeps normals perpendicular to their faces when a part is scaled
    // unevenly, which `m` itself would not.
    const Mat3 normalMatrix = glm::transpose(glm::inverse(Mat3(m)));
    const auto& v = mesh.vertices;
    const auto& n = mesh.normals;
    const auto& uv = mesh.uv;
    const auto& c = mesh.colors;
    // a mirrored part drew its faces with the winding reversed; baked in, it must be turned back
    const bool mirrored = glm::determinant(Mat3(m)) < 0.f;
    // Index 0 of one piece is a different vertex from index 0 of the next, so nothing may carry
    // over between calls.
    remap.clear();
    for (size_t k = 0; k + 2 < tris.size(); k += 3) {
        std::uint32_t a = tris[k], b = tris[k + 1], c3 = tris[k + 2];
        // A triangle that points past the vertex array is dropped whole, which keeps the index
        // list a multiple of three.
        if (a >= v.size() || b >= v.size() || c3 >= v.size()) continue;
        if (mirrored) std::swap(b, c3);
        for (std::uint32_t i : {a, b, c3}) {
        // A vertex is copied on first use and reused after that: triangles 0,1,2 and 2,1,3 add
        // four vertices and six indices. Vertices the sub-mesh never uses are left out.
        auto [it, added] = remap.try_emplace(i, std::uint32_t(out.vertices.size()));
        if (added) {
            out.vertices.push_back(Vec3(m * Vec4(v[i], 1.f)));
            // A source lacking normals, UVs or colours gets defaults, so the four output arrays
            // stay equal in length and share one index.
            out.normals.push_back(n.size() == v.size() ? glm::normalize(normalMatrix * n[i]) : Vec3(0, 1, 0));
            out.uv.push_back(uv.size() == v.size() ? uv[i] : Vec2(0.f));
            out.colors.push_back(c.size() == v.size() ? c[i] : Color::White());
        }
        indices.push_back(it->second);
        }
    }
}

} // namespace mesh_combine

using namespace mesh_combine;

// Only copied vertex data: the job that merges them never holds a material or a mesh.
struct MeshCombineRuntime::Work {
    std::vector<Piece> pieces;
    size_t groupCount = 0;
    MeshBuffers merged;
    // One index list per material group, all of them pointing into the shared `merged` arrays.
    std::vector<std::vector<std::uint32_t>> groups;
    void Merge() {
        groups.assign(groupCount, {});
        std::unordered_map<std::uint32_t, std::uint32_t> remap;
        for (const Piece& p : pieces) AppendSubMesh(*p.source, p.triangles, p.m, merged, groups[p.group], remap);
    }
};

bool MeshCombineRuntime::combineInBackground = false;

// The static flag is read here and kept, because it may have changed by the time Start runs.
void MeshCombineRuntime::Awake() { background_ = combineInBackground; }

void MeshCombineRuntime::Start() {
    if (!background_) {
        Combine();
        return;
    }
    work_ = std::make_shared<Work>();
    Gather(*work_, materials_);
    // The job holds its own reference to the work, so the buffers outlive this component if it is
    // destroyed during the merge.
    job_ = engine::JobPool::Shared().Run([work = work_] { work->Merge(); });
}

void MeshCombineRuntime::Update() {
    if (!job_ || !job_->Done()) return;
    job_.reset();
    // `work_` is not touched until Done() reports true, as the job writes to it until then.
    auto work = std::move(work_);
    Apply(*work, std::move(materials_));
}

void MeshCombineRuntime::Combine() {
    Work work;
    std::vector<std::shared_ptr<Material>> materials;
    Gather(work, materials);
    work.Merge();
    Apply(work, std::move(materials));
}

void MeshCombineRuntime::Gather(Work& work, std::vector<std::shared_ptr<Material>>& materials) {
    Object* self = GetObject();
    const Mat4 toLocal = self->WorldToLocalMatrix();
    combinedObjects.clear();
    for (MeshRenderer* r : self->GetComponentsInChildren<MeshRenderer>(false)) {
        if (!r->Enabled() || !r->mesh) continue;
        combinedObjects.emplace_back(r->GetObject());
        const Mesh& mesh = *r->mesh;
        auto source = std::make_shared<MeshBuffers>(
            MeshBuffers{mesh.Vertices(), mesh.Normals(), mesh.UV(), mesh.Colors()});
        const auto& shared = r->SharedMaterials();
        // Goes from the part's space through the world into this object's space: with no rotation
        // or scale, a part at x = 12 under a combiner at x = 10 lands at x = 2.
        const Mat4 m = toLocal * r->GetObject()->LocalToWorldMatrix();
        for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
            // A sub-mesh with no material in its slot is left out of the merge.
            if (size_t(sub) >= shared.size() || !shared[size_t(sub)]) continue;
            const auto& mat = shared[size_t(sub)];
            // Materials count as equal when their names match, and the first one found serves the
            // whole group: paint, glass, paint gives groups 0, 1, 0.
            size_t g = 0;
            while (g < materials.size() && materials[g]->name != mat->name) ++g;
            if (g == materials.size()) materials.push_back(mat);
            work.pieces.push_back({source, mesh.GetTriangles(sub), m, g});
        }
    }
    work.groupCount = materials.size();
}

void MeshCombineRuntime::Apply(Work& work, std::vector<std::shared_ptr<Material>> materials) {
    Object* self = GetObject();
    // The merged mesh lives in this object's space, as a child at its origin.
    Object* result = Object::Create("combined_mesh_" + self->Name(), self);
    auto* renderer = result->AddComponent<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>("combined_mesh_" + self->Name());
    mesh->SetVertices(std::move(work.merged.vertices));
    mesh->SetNormals(std::move(work.merged.normals));
    mesh->SetUV(std::move(work.merged.uv));
    mesh->SetColors(std::move(work.merged.colors));
    // At least one sub-mesh is kept even when nothing was gathered.
    mesh->SetSubMeshCount(int(std::max<size_t>(1, work.groups.size())));
    for (size_t g = 0; g < work.groups.size(); ++g) mesh->SetTriangles(std::move(work.groups[g]), int(g));
    mesh->RecalculateBounds();
    renderer->mesh = std::move(mesh);
    renderer->SetSharedMaterials(std::move(materials));

    combined = result;
    result->SetLayer(self->Layer());
    // The merged object is not in `combinedObjects`, so it stays visible while its sources are
    // hidden or destroyed.
    EnableRenderers(false);
}

void MeshCombineRuntime::EnableRenderers(bool enable) {
    // With `destroy` set the argument is ignored: even a call to enable removes the sources.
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
