#pragma once
// Geometry gathered per area and layer: vertices with tints, one triangle list per material,
// made into one renderer so a chunk costs a draw call per material.
#include "engine/core/Math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Mesh;
}

namespace content::city {

using engine::Vec2;
using engine::Vec3;

// Tints scale colours; the alpha stays.
inline engine::Color operator*(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

class ChunkMesh {
public:
    // A quad a b c d (in order round its edge), wound to face `outward`.
    void Quad(const std::string& material, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Vec2 uvA, Vec2 uvB, Vec2 uvC,
              Vec2 uvD, engine::Color tint = engine::Color(1, 1, 1, 1));
    // A flat quad at height y over the xz rectangle, textured in world metres / `tile`.
    void Flat(const std::string& material, Vec2 lo, Vec2 hi, float y, float tile, engine::Color tint = {1, 1, 1, 1});
    // A flat strip along a..b of half width w at height y.
    void Strip(const std::string& material, Vec2 a, Vec2 b, float w, float y, float tile, engine::Color tint = {1, 1, 1, 1});
    // Four walls and a roof; walls textured in bays (12 m) and floors (12.8 m).
    void Box(const std::string& wall, const std::string& roof, Vec2 centre, Vec2 half, float y0, float y1,
             engine::Color tint, bool roofOn = true);
    void Triangle(const std::string& material, Vec3 a, Vec3 b, Vec3 c, Vec3 outward, engine::Color tint);
    // A flat band at height y between two closed outlines of as many points, point k of one
    // facing point k of the other; textured in world metres / `tile`.
    void Band(const std::string& material, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, float y,
              float tile);
    // A flat fan over a closed convex outline at height y.
    void Fan(const std::string& material, const std::vector<Vec2>& outline, float y, float tile);
    // Upright faces from the ground to height y along a closed outline, facing away from `inside`.
    void Kerb(const std::string& material, const std::vector<Vec2>& outline, Vec2 inside, float y);
    bool Empty() const { return pos_.empty(); }
    int Triangles() const;
    std::shared_ptr<engine::Mesh> Build(const std::string& name, std::vector<std::string>& materials) const;
    // Triangles of the named materials only (for colliders), with each triangle's material.
    void Collect(std::vector<Vec3>& verts, std::vector<std::uint32_t>& idx, std::vector<std::uint16_t>& mats,
                 const std::map<std::string, std::uint16_t>& which) const;

private:
    std::uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv, engine::Color c);
    std::vector<Vec3> pos_, nrm_;
    std::vector<Vec2> uv_;
    std::vector<engine::Color> col_;
    std::map<std::string, std::vector<std::uint32_t>> subs_;
};

} // namespace content::city
