#pragma once
// Static triangle mesh (roads, kerbs, buildings). Only for geometry without a body: a mesh
// under a rigid body is ignored with a warning. Triangles may carry their own materials,
// indexed per triangle, for grounds that mix surfaces.
#include "engine/physics/Collider.h"

#include <cstdint>
#include <vector>

class btTriangleIndexVertexArray;

namespace engine {

class MeshCollider : public Collider {
public:
    MeshCollider();
    MeshCollider(const MeshCollider& other);
    ~MeshCollider() override;

    std::vector<Vec3> vertices;             // in the object's space
    std::vector<std::uint32_t> indices;     // three per triangle
    // Optional: one entry per triangle into triangleMaterialList; empty means `material` for all.
    std::vector<std::uint16_t> triangleMaterials;
    std::vector<std::shared_ptr<PhysicMaterial>> triangleMaterialList;

    void SetMesh(std::vector<Vec3> verts, std::vector<std::uint32_t> tris) {
        vertices = std::move(verts);
        indices = std::move(tris);
    }
    int TriangleCount() const { return int(indices.size() / 3); }
    // The material of triangle `index` (falls back to `material`).
    const std::shared_ptr<PhysicMaterial>& MaterialOfTriangle(int index) const;

    btCollisionShape* BuildShape(const Vec3& scale) override;

private:
    std::vector<float> scaled_;
    std::vector<int> idx_;
    std::unique_ptr<btTriangleIndexVertexArray> array_;
};

} // namespace engine
