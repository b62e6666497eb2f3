#pragma once
// Collects vertices and triangles into named sub-meshes (one per material), then makes an
// engine mesh. Triangles are given with an outward direction and wound to face it.
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Mesh;
}

namespace content {

class MeshBuilder {
public:
    // Index of the sub-mesh for this material name, created on first use.
    int Sub(const std::string& material);
    uint32_t Vertex(const engine::Vec3& p, const engine::Vec3& n, const engine::Vec2& uv = engine::Vec2(0.f));
    // Winds a, b, c so the face looks along `outward`; drops degenerate triangles.
    void Triangle(int sub, uint32_t a, uint32_t b, uint32_t c, const engine::Vec3& outward);
    void Quad(int sub, uint32_t a, uint32_t b, uint32_t c, uint32_t d, const engine::Vec3& outward);
    // Outward taken from the vertex normals.
    void Triangle(int sub, uint32_t a, uint32_t b, uint32_t c);
    void Quad(int sub, uint32_t a, uint32_t b, uint32_t c, uint32_t d);

    // Solids for small parts.
    void Box(int sub, const engine::Mat4& m, const engine::Vec3& size);
    // A tube along local z from 0 to length, `segments` sides.
    void Tube(int sub, const engine::Mat4& m, float radius, float length, int segments, bool capped = true);
    // A surface of revolution about local x: profile points (x along the axis, r radius).
    void Lathe(int sub, const engine::Mat4& m, const std::vector<engine::Vec2>& profile, int segments,
               bool smooth = true);

    // A copy holding only the sub-meshes whose material passes `keep`.
    MeshBuilder Filtered(const std::function<bool(const std::string&)>& keep) const;
    // Sets the UV of every vertex from `first` on.
    void MapUV(uint32_t first, const std::function<engine::Vec2(const engine::Vec3&)>& uv);
    uint32_t VertexCount() const { return uint32_t(pos_.size()); }
    const std::vector<engine::Vec3>& Positions() const { return pos_; }
    const std::vector<std::string>& SubNames() const { return names_; }
    int TriangleCount() const;
    bool Empty() const { return pos_.empty(); }
    // Empty sub-meshes are left out; `materials` receives the names of those kept.
    std::shared_ptr<engine::Mesh> Build(const std::string& name, std::vector<std::string>* materials = nullptr) const;

private:
    std::vector<engine::Vec3> pos_, nrm_;
    std::vector<engine::Vec2> uv_;
    std::vector<std::vector<uint32_t>> subs_;
    std::vector<std::string> names_;
};

} // namespace content
