/*
 * Collects the triangles of one interface element as a growing vertex list plus indices into it.
 * AddVertex returns the new vertex's index, which AddTriangle takes, and AddQuad joins the two.
 * Clear empties the lists but keeps their memory, so one mesh can serve many elements.
 */
#pragma once
// Triangles an interface element draws, in the element's own units (pivot at 0, 0).
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <vector>

namespace engine {

struct UIVertex {
    Vec2 position{0.f};
    Vec2 uv{0.f};
    Color32 color;
};

// Clamps before the cast, since a channel above 1 would not fit a byte; adding 0.5 rounds to
// nearest, so 0.5 becomes 128.
inline Color32 ToColor32(const Color& c) {
    auto q = [](float v) { return std::uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255.f + 0.5f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

inline Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

class UIMesh {
public:
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    std::uint32_t AddVertex(Vec2 p, Vec2 uv, Color32 c) {
        vertices.push_back({p, uv, c});
        return std::uint32_t(vertices.size() - 1);
    }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // Axis-aligned quad from (x0, y0) to (x1, y1) with the matching texture corners.
    void AddQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color32 c) {
        // Both triangles share the p0-p1 diagonal; a second quad has i = 4 and adds 4, 5, 6 and 4,
        // 6, 7.
        std::uint32_t i = AddVertex(p0, uv0, c);
        AddVertex({p0.x, p1.y}, {uv0.x, uv1.y}, c);
        AddVertex(p1, uv1, c);
        AddVertex({p1.x, p0.y}, {uv1.x, uv0.y}, c);
        AddTriangle(i, i + 1, i + 2);
        AddTriangle(i, i + 2, i + 3);
    }
};

} // namespace engine
