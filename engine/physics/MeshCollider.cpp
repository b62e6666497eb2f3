/*
 * Turns a collider's vertices and indices into a Bullet triangle mesh shape, and picks the
 * material of a single triangle. Bullet reads the mesh through pointers, so the scaled vertices,
 * the indices and the array object are members that must stay unchanged for as long as the shape
 * lives.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

namespace engine {

MeshCollider::MeshCollider() = default;
MeshCollider::MeshCollider(const MeshCollider& o)
    : Collider(o), vertices(o.vertices), indices(o.indices), triangleMaterials(o.triangleMaterials),
      triangleMaterialList(o.triangleMaterialList) {}
MeshCollider::~MeshCollider() {
    shape_.reset(); // the shape points into array_
}

const std::shared_ptr<PhysicMaterial>& MeshCollider::MaterialOfTriangle(int index) const {
    if (index >= 0 && size_t(index) < triangleMaterials.size()) {
        size_t m = triangleMaterials[size_t(index)];
        if (m < triangleMaterialList.size() && triangleMaterialList[m]) return triangleMaterialList[m];
    }
    return material;
}

btCollisionShape* MeshCollider::BuildShape(const Vec3& scale) {
    // The old shape goes first, because the buffers it reads are refilled below.
    shape_.reset();
    int tris = TriangleCount();
    if (tris == 0 || vertices.empty()) return nullptr;
    scaled_.resize(vertices.size() * 3);
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vec3 v = vertices[i] * scale;
        scaled_[i * 3] = v.x;
        scaled_[i * 3 + 1] = v.y;
        scaled_[i * 3 + 2] = v.z;
    }
    // Leaves out trailing indices that make no whole triangle: 8 indices give 2 triangles, so 6
    // are copied.
    idx_.assign(indices.begin(), indices.begin() + tris * 3);
    array_ = std::make_unique<btTriangleIndexVertexArray>(tris, idx_.data(), int(3 * sizeof(int)), int(vertices.size()),
                                                          scaled_.data(), int(3 * sizeof(float)));
    shape_ = std::make_unique<btBvhTriangleMeshShape>(array_.get(), true, true);
    return shape_.get();
}

} // namespace engine
