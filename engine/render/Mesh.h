#pragma once
// Triangle mesh: positions, normals, UVs and colours per vertex, and sub-meshes of indices
// (one per material slot). Uploaded to the GPU when drawn after a change.
#include "engine/core/Math.h"
#include "engine/core/Resources.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Bounds {
    Vec3 center{0.f};
    Vec3 extents{0.f}; // half size
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.f; }
    void SetMinMax(const Vec3& mn, const Vec3& mx) { center = (mn + mx) * 0.5f; extents = (mx - mn) * 0.5f; }
    void Encapsulate(const Vec3& p);
    void Encapsulate(const Bounds& b);
    bool Contains(const Vec3& p) const;
    // The box around this box carried through `m` (for world bounds).
    Bounds Transformed(const Mat4& m) const;
};

class Mesh : public Resource {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name(std::move(name)) {}
    Mesh(const Mesh& other); // copies the data, not the GPU buffers
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh() override;

    std::string name;

    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<Vec3>& Normals() const { return normals_; }
    const std::vector<Vec2>& UV() const { return uv_; }
    const std::vector<Color>& Colors() const { return colors_; }
    void SetVertices(std::vector<Vec3> v);
    void SetNormals(std::vector<Vec3> n);   // empty, or one per vertex
    void SetUV(std::vector<Vec2> uv);       // empty, or one per vertex
    void SetColors(std::vector<Color> c);   // empty (white), or one per vertex
    int VertexCount() const { return int(vertices_.size()); }

    int SubMeshCount() const { return int(subMeshes_.size()); }
    void SetSubMeshCount(int n);
    // Triangle list, three indices a triangle; front faces wind clockwise seen from outside
    // (the left-handed convention). Back faces are culled unless the shader draws both sides.
    void SetTriangles(std::vector<std::uint32_t> indices, int subMesh = 0);
    const std::vector<std::uint32_t>& GetTriangles(int subMesh = 0) const;
    int IndexCount() const;

    void Clear();
    void RecalculateNormals();
    void RecalculateBounds();
    const engine::Bounds& Bounds() const { return bounds_; }
    void SetBounds(const engine::Bounds& b) { bounds_ = b; }

    // Appends `other` transformed by `m` (normals by its rotation) as new sub-meshes, or into
    // sub-mesh `intoSubMesh` when it is >= 0.
    void Append(const Mesh& other, const Mat4& m, int intoSubMesh = -1);

    // --- shapes, centred on the origin ---
    static std::shared_ptr<Mesh> CreateQuad(float width = 1, float height = 1); // in the xy plane, facing -z
    static std::shared_ptr<Mesh> CreateBox(const Vec3& size = Vec3(1));
    static std::shared_ptr<Mesh> CreateSphere(float radius = 0.5f, int segments = 32);
    // A box whose edges are rounded with `radius` (smooth normals): good for reflections.
    static std::shared_ptr<Mesh> CreateRoundedBox(const Vec3& size, float radius, int segments = 6);
    static std::shared_ptr<Mesh> CreatePlane(float width = 10, float depth = 10); // xz plane, facing +y
    static std::shared_ptr<Mesh> CreateCylinder(float radius = 0.5f, float height = 1, int segments = 24); // along y

    // --- GPU (used by the renderer) ---
    // Uploads after a change; returns the vertex array in the current context (0 without one).
    unsigned BindForDraw();
    // Byte offset and count of a sub-mesh in the shared index buffer.
    void SubMeshRange(int subMesh, std::size_t& offsetBytes, int& count) const;

private:
    void MarkChanged() { dirty_ = true; }
    void ReleaseGL();
    std::vector<Vec3> vertices_, normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> subMeshes_{1};
    engine::Bounds bounds_;
    bool dirty_ = true;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    void* glContext_ = nullptr;
    std::vector<std::pair<std::size_t, int>> ranges_;
};

} // namespace engine
