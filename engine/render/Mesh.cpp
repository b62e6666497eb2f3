/*
 * Holds mesh data on the CPU and mirrors it to OpenGL on demand. Edits change the vectors and set
 * a dirty flag; BindForDraw later creates the buffers if needed, packs all channels into one
 * interleaved vertex buffer and joins the sub-meshes into one index buffer. SubMeshRange then
 * tells where each sub-mesh lies in it, so it must follow BindForDraw. GL handles are tied to the
 * context that was current when they were made.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// ---- Bounds ----

void Bounds::Encapsulate(const Vec3& p) { SetMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
void Bounds::Encapsulate(const Bounds& b) { SetMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max())); }
// The faces count as inside, since the comparisons include equality.
bool Bounds::Contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}
// Takes absolute values of the matrix's linear part, so each new half size sums the reach of all
// three old axes without visiting eight corners. GLM indexes by column, hence a[column][row]. With
// extents (1, 2, 3) and a quarter turn about z, x becomes 0*1 + 1*2 + 0*3 = 2 and the result is
// (2, 1, 3).
Bounds Bounds::Transformed(const Mat4& m) const {
    Bounds out;
    out.center = Vec3(m * Vec4(center, 1.f));
    Mat3 a(m);
    for (int i = 0; i < 3; ++i)
        out.extents[i] = std::abs(a[0][i]) * extents.x + std::abs(a[1][i]) * extents.y + std::abs(a[2][i]) * extents.z;
    return out;
}

// ---- Mesh data ----

Mesh::Mesh(const Mesh& o)
    : Resource(), name(o.name), vertices_(o.vertices_), normals_(o.normals_), uv_(o.uv_), colors_(o.colors_),
      subMeshes_(o.subMeshes_), bounds_(o.bounds_) {}

Mesh::~Mesh() { ReleaseGL(); }

// Handle numbers mean something only in their own context, and the same number elsewhere may name
// another object. Deletion therefore happens only while the owning context is current; otherwise
// the handles are just forgotten.
void Mesh::ReleaseGL() {
    if (glContext_ && glContext_ == CurrentGLContext()) {
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ibo_) glDeleteBuffers(1, &ibo_);
    }
    vao_ = vbo_ = ibo_ = 0;
    glContext_ = nullptr;
}

// Recomputes the bounds too, so custom bounds from SetBounds have to be set after the vertices.
void Mesh::SetVertices(std::vector<Vec3> v) { vertices_ = std::move(v); RecalculateBounds(); MarkChanged(); }
void Mesh::SetNormals(std::vector<Vec3> n) { normals_ = std::move(n); MarkChanged(); }
void Mesh::SetUV(std::vector<Vec2> uv) { uv_ = std::move(uv); MarkChanged(); }
void Mesh::SetColors(std::vector<Color> c) { colors_ = std::move(c); MarkChanged(); }
// Keeps at least one sub-mesh, even for zero or a negative count. Shrinking discards the indices
// of the dropped sub-meshes.
void Mesh::SetSubMeshCount(int n) { subMeshes_.resize(std::size_t(std::max(n, 1))); MarkChanged(); }

// An index past the end grows the list, leaving empty sub-meshes in any gap; a negative one is
// ignored.
void Mesh::SetTriangles(std::vector<std::uint32_t> indices, int subMesh) {
    if (subMesh < 0) return;
    if (subMesh >= SubMeshCount()) subMeshes_.resize(std::size_t(subMesh) + 1);
    subMeshes_[std::size_t(subMesh)] = std::move(indices);
    MarkChanged();
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
    // Static, so the returned reference stays valid when the sub-mesh does not exist.
    static const std::vector<std::uint32_t> none;
    return subMesh >= 0 && subMesh < SubMeshCount() ? subMeshes_[std::size_t(subMesh)] : none;
}

int Mesh::IndexCount() const {
    std::size_t n = 0;
    for (auto& s : subMeshes_) n += s.size();
    return int(n);
}

void Mesh::Clear() {
    vertices_.clear(); normals_.clear(); uv_.clear(); colors_.clear();
    subMeshes_.assign(1, {});
    bounds_ = {};
    MarkChanged();
}

// Sums the unnormalised cross products of the triangles meeting at each vertex. Their length is
// twice the triangle's area, so larger triangles weigh more in the smoothed normal. Vertices
// shared between faces are smoothed; a hard edge needs duplicate vertices. Triangles with an
// out-of-range index are skipped.
void Mesh::RecalculateNormals() {
    std::vector<Vec3> n(vertices_.size(), Vec3(0.f));
    for (auto& sub : subMeshes_)
        for (std::size_t i = 0; i + 2 < sub.size(); i += 3) {
            std::uint32_t a = sub[i], b = sub[i + 1], c = sub[i + 2];
            if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
            // Clockwise front faces: this cross product points out of the front.
            Vec3 f = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += f; n[b] += f; n[c] += f;
        }
    for (auto& v : n) v = Normalized(v);
    normals_ = std::move(n);
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) { bounds_ = {}; return; }
    Vec3 mn = vertices_[0], mx = vertices_[0];
    for (auto& v : vertices_) { mn = glm::min(mn, v); mx = glm::max(mx, v); }
    bounds_.SetMinMax(mn, mx);
}

void Mesh::Append(const Mesh& o, const Mat4& m, int intoSubMesh) {
    // Taken before any vertex is added, because the appended indices are shifted by the old vertex
    // count.
    auto base = std::uint32_t(vertices_.size());
    // An empty mesh counts as having every channel, since it has no earlier vertices to backfill.
    bool hadNormals = !normals_.empty() || vertices_.empty(), hadUV = !uv_.empty() || vertices_.empty(),
         hadColors = !colors_.empty() || vertices_.empty();
    // The inverse transpose keeps normals perpendicular to their surface under non-uniform scale,
    // so the linear part of the matrix must be invertible.
    Mat3 nm = glm::transpose(glm::inverse(Mat3(m)));
    // Keep the optional channels aligned: fill what one side lacks.
    if (!o.normals_.empty() && !hadNormals) normals_.resize(vertices_.size(), Vec3(0, 1, 0));
    // With 4 vertices here lacking UVs and 3 arriving with them, this pads to 4 and the loop adds
    // 3, giving 7 for 7 vertices.
    if (!o.uv_.empty() && !hadUV) uv_.resize(vertices_.size(), Vec2(0));
    if (!o.colors_.empty() && !hadColors) colors_.resize(vertices_.size(), Color::White());
    for (std::size_t i = 0; i < o.vertices_.size(); ++i) {
        vertices_.push_back(Vec3(m * Vec4(o.vertices_[i], 1.f)));
        if (!o.normals_.empty()) normals_.push_back(Normalized(nm * o.normals_[i]));
        else if (!normals_.empty()) normals_.push_back(Vec3(0, 1, 0));
        if (!o.uv_.empty()) uv_.push_back(o.uv_[i]);
        else if (!uv_.empty()) uv_.push_back(Vec2(0));
        if (!o.colors_.empty()) colors_.push_back(o.colors_[i]);
        else if (!colors_.empty()) colors_.push_back(Color::White());
    }
    // Decided before the loop, as the first copied sub-mesh would change the answer.
    bool wasEmpty = IndexCount() == 0 && SubMeshCount() == 1;
    for (int s = 0; s < o.SubMeshCount(); ++s) {
        // Without a chosen target, a mesh with one empty sub-mesh fills that first, so two source
        // sub-meshes land in 0 and 1. If sub-mesh 0 already has indices, they land in 1 and 2.
        int target = intoSubMesh >= 0 ? intoSubMesh : (wasEmpty && s == 0 ? 0 : SubMeshCount());
        if (target >= SubMeshCount()) subMeshes_.resize(std::size_t(target) + 1);
        auto& dst = subMeshes_[std::size_t(target)];
        for (auto i : o.subMeshes_[std::size_t(s)]) dst.push_back(i + base);
    }
    RecalculateBounds();
    MarkChanged();
}

// ---- GPU ----

namespace {
// One interleaved vertex, 12 + 12 + 8 + 4 = 36 bytes. The attribute pointers in BindForDraw use
// its size and offsets, so a change to the layout must be matched there.
struct GpuVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};
} // namespace

unsigned Mesh::BindForDraw() {
    if (!HasGLContext()) return 0;
    // Handles from another context are dropped without deletion, and the data is marked dirty so
    // that the new buffers get filled.
    if (glContext_ != CurrentGLContext()) {
        vao_ = vbo_ = ibo_ = 0;
        glContext_ = CurrentGLContext();
        dirty_ = true;
    }
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Bound while the vertex array is bound, which records it; later binding the vertex array
        // restores the index buffer as well.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, pos));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, uv));
        glEnableVertexAttribArray(3);
        // GL_TRUE maps the bytes 0..255 to 0..1 for the shader.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, color));
    } else {
        glBindVertexArray(vao_);
    }
    if (dirty_) {
        std::vector<GpuVertex> verts(vertices_.size());
        for (std::size_t i = 0; i < vertices_.size(); ++i) {
            GpuVertex& g = verts[i];
            std::memcpy(g.pos, &vertices_[i], sizeof g.pos);
            // A channel that is empty or too short is filled with defaults: normal up, UV zero,
            // colour white.
            Vec3 n = i < normals_.size() ? normals_[i] : Vec3(0, 1, 0);
            std::memcpy(g.normal, &n, sizeof g.normal);
            Vec2 t = i < uv_.size() ? uv_[i] : Vec2(0);
            std::memcpy(g.uv, &t, sizeof g.uv);
            Color32 c = i < colors_.size() ? Color32::From(colors_[i]) : Color32{255, 255, 255, 255};
            g.color[0] = c.r; g.color[1] = c.g; g.color[2] = c.b; g.color[3] = c.a;
        }
        std::vector<std::uint32_t> indices;
        indices.reserve(std::size_t(IndexCount()));
        ranges_.clear();
        for (auto& s : subMeshes_) {
            // Records the byte offset before the indices go in. Sub-meshes of 6 and 3 indices give
            // (0, 6) and (24, 3).
            ranges_.push_back({indices.size() * sizeof(std::uint32_t), int(s.size())});
            // An out-of-range index becomes 0 rather than being dropped, so the count just
            // recorded still holds.
            for (auto i : s) indices.push_back(i < vertices_.size() ? i : 0);
        }
        // The array buffer binding is not part of the vertex array's state, so it has to be bound
        // again before the upload.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(GpuVertex)), verts.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        dirty_ = false;
    }
    return vao_;
}

// Reports the layout of the last upload, not of later edits; an unknown sub-mesh gives a count of
// 0, so nothing is drawn.
void Mesh::SubMeshRange(int subMesh, std::size_t& offsetBytes, int& count) const {
    if (subMesh < 0 || std::size_t(subMesh) >= ranges_.size()) { offsetBytes = 0; count = 0; return; }
    offsetBytes = ranges_[std::size_t(subMesh)].first;
    count = ranges_[std::size_t(subMesh)].second;
}

} // namespace engine
