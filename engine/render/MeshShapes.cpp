// The simple shapes Mesh offers: quad, box, plane, sphere, rounded box, cylinder.
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Collects vertices and indices for one shape. Several grids or caps can be added in turn, each
// starting at the current vertex count; Make moves the arrays out, so it comes last.
struct Builder {
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> idx;

    std::uint32_t Add(const Vec3& p, const Vec3& normal, const Vec2& t) {
        v.push_back(p); n.push_back(normal); uv.push_back(t);
        return std::uint32_t(v.size() - 1);
    }
    // Adds a triangle wound clockwise when seen from the side its normals face.
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // Compares the face direction with the summed vertex normals and swaps two corners if they
        // disagree, so callers may pass either order. For (0,0,0), (1,0,0), (0,1,0) with normals
        // (0,0,-1), the cross product is (0,0,1) and the dot product -3, so b and c are swapped.
        // Normals must be in place before this call.
        Vec3 f = glm::cross(v[b] - v[a], v[c] - v[a]);
        Vec3 out = n[a] + n[b] + n[c];
        if (glm::dot(f, out) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // The corners must follow the outline in order, either way round, because the split runs along
    // a to c.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) { Tri(a, b, c); Tri(a, c, d); }
    // A grid of (cols+1) x (rows+1) vertices from a position function over u, v in 0..1.
    template <class F>
    void Grid(int cols, int rows, F&& at) {
        auto base = std::uint32_t(v.size());
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= cols; ++i) {
                Vec3 p, normal;
                Vec2 t(float(i) / cols, float(j) / rows);
                at(t, p, normal);
                Add(p, normal, t);
            }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                // Each row holds cols + 1 vertices. With cols = 2 and base 0, the cell at j = 1, i
                // = 0 has a = 3 and corners 3, 4, 7, 6.
                std::uint32_t a = base + std::uint32_t(j * (cols + 1) + i);
                Quad(a, a + 1, a + std::uint32_t(cols + 2), a + std::uint32_t(cols + 1));
            }
    }
    std::shared_ptr<Mesh> Make(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        // Also computes the mesh's bounds.
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUV(std::move(uv));
        m->SetTriangles(std::move(idx));
        return m;
    }
};

// The six faces of a cube as (normal, u axis, v axis); u x v faces outwards in the usual way.
struct Face { Vec3 n, u, v; };
constexpr Face kCubeFaces[6] = {
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};
} // namespace

std::shared_ptr<Mesh> Mesh::CreateQuad(float width, float height) {
    Builder b;
    b.Grid(1, 1, [&](Vec2 t, Vec3& p, Vec3& n) {
        p = Vec3((t.x - 0.5f) * width, (t.y - 0.5f) * height, 0);
        n = Vec3(0, 0, -1);
    });
    return b.Make("Quad");
}

std::shared_ptr<Mesh> Mesh::CreatePlane(float width, float depth) {
    Builder b;
    b.Grid(1, 1, [&](Vec2 t, Vec3& p, Vec3& n) {
        p = Vec3((t.x - 0.5f) * width, 0, (t.y - 0.5f) * depth);
        n = Vec3(0, 1, 0);
    });
    return b.Make("Plane");
}

std::shared_ptr<Mesh> Mesh::CreateBox(const Vec3& size) {
    Builder b;
    Vec3 h = size * 0.5f;
    for (const Face& f : kCubeFaces)
        b.Grid(1, 1, [&](Vec2 t, Vec3& p, Vec3& n) {
            // Maps t from 0..1 to -1..1 on the face of a unit cube, then scales per axis. For size
            // (2, 4, 6), the -z face at t = (1, 0) gives (1, -1, -1) * (1, 2, 3) = (1, -2, -3).
            // Faces share no vertices, so their normals stay flat and the edges sharp.
            p = (f.n + f.u * (t.x * 2 - 1) + f.v * (t.y * 2 - 1)) * h;
            n = f.n;
        });
    return b.Make("Box");
}

std::shared_ptr<Mesh> Mesh::CreateSphere(float radius, int segments) {
    // At least 4 segments, which leaves two rows from pole to pole.
    segments = std::max(segments, 4);
    Builder b;
    b.Grid(segments, segments / 2, [&](Vec2 t, Vec3& p, Vec3& n) {
        // Longitude runs the full circle, so the first and last columns coincide in position but
        // carry u = 0 and u = 1; sharing them would break the texture at the seam. Latitude runs
        // from -90 to 90 degrees, and each pole is a whole row of coinciding vertices.
        float lon = t.x * 2 * kPi, lat = (t.y - 0.5f) * kPi;
        n = Vec3(std::cos(lat) * std::sin(lon), std::sin(lat), -std::cos(lat) * std::cos(lon));
        p = n * radius;
    });
    return b.Make("Sphere");
}

std::shared_ptr<Mesh> Mesh::CreateRoundedBox(const Vec3& size, float radius, int segments) {
    Vec3 h = size * 0.5f;
    // Limited to half the shortest side, so the inner box never gets a negative size. The sides
    // themselves must be positive, as the texture coordinates divide by them.
    radius = std::clamp(radius, 0.f, std::min({h.x, h.y, h.z}));
    segments = std::max(segments, 1);
    Vec3 inner = h - Vec3(radius);
    // Grid stops along one face axis: rounded band, flat middle, rounded band.
    auto stops = [&](float half, float in) {
        std::vector<float> s;
        // With half = 1, in = 0.5 and two segments, the stops are -1, -0.75, -0.5 and then 0.5,
        // 0.75, 1. The gap between the two runs is the flat middle.
        for (int i = 0; i <= segments; ++i) s.push_back(-half + (half - in) * float(i) / segments);
        for (int i = 0; i <= segments; ++i) s.push_back(in + (half - in) * float(i) / segments);
        return s;
    };
    Builder b;
    for (const Face& f : kCubeFaces) {
        Vec3 au = glm::abs(f.u), av = glm::abs(f.v);
        // The dot product with an absolute axis picks the half size along that axis, whatever its
        // sign.
        float hu = glm::dot(au, h), hv = glm::dot(av, h), iu = glm::dot(au, inner), iv = glm::dot(av, inner);
        auto su = stops(hu, iu), sv = stops(hv, iv);
        // Taken anew for each face, since all six go into the same builder.
        auto base = std::uint32_t(b.v.size());
        int cols = int(su.size()), rows = int(sv.size());
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                Vec3 onBox = glm::abs(f.n) * (f.n * h) + f.u * su[std::size_t(i)] + f.v * sv[std::size_t(j)];
                // The nearest point of the inner box is the centre of rounding; the vertex lies
                // one radius from it towards the sharp box's surface. For a cube of side 2 with
                // radius 0.5, corner (1, 1, -1) gives q = (0.5, 0.5, -0.5) and ends near (0.789,
                // 0.789, -0.789).
                Vec3 q = glm::clamp(onBox, -inner, inner);
                Vec3 d = onBox - q;
                // With radius 0 the point coincides with q and has no direction to normalise, so
                // the face normal is used.
                Vec3 n = glm::length(d) > 1e-6f ? glm::normalize(d) : f.n;
                b.Add(q + n * radius, n, Vec2((su[std::size_t(i)] + hu) / (2 * hu), (sv[std::size_t(j)] + hv) / (2 * hv)));
            }
        for (int j = 0; j + 1 < rows; ++j)
            for (int i = 0; i + 1 < cols; ++i) {
                std::uint32_t a = base + std::uint32_t(j * cols + i);
                // The flat middle band has zero width when the radius eats the whole side.
                if (glm::length(b.v[a + 1] - b.v[a]) < 1e-7f && glm::length(b.v[a + std::uint32_t(cols)] - b.v[a]) < 1e-7f)
                    continue;
                b.Quad(a, a + 1, a + std::uint32_t(cols) + 1, a + std::uint32_t(cols));
            }
    }
    return b.Make("RoundedBox");
}

std::shared_ptr<Mesh> Mesh::CreateCylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    // The wall gets horizontal normals and the caps add vertices of their own, which keeps the rim
    // a hard edge.
    b.Grid(segments, 1, [&](Vec2 t, Vec3& p, Vec3& n) {
        float a = t.x * 2 * kPi;
        n = Vec3(std::sin(a), 0, -std::cos(a));
        p = n * radius + Vec3(0, (t.y - 0.5f) * height, 0);
    });
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? height * 0.5f : -height * 0.5f;
        Vec3 n(0, cap ? 1.f : -1.f, 0);
        std::uint32_t centre = b.Add(Vec3(0, y, 0), n, Vec2(0.5f));
        // Runs one past the last segment, repeating the first rim position so the fan can close
        // without wrapping the index.
        for (int i = 0; i <= segments; ++i) {
            float a = float(i) / segments * 2 * kPi;
            b.Add(Vec3(std::sin(a) * radius, y, -std::cos(a) * radius), n, Vec2(0.5f + 0.5f * std::sin(a), 0.5f - 0.5f * std::cos(a)));
        }
        // The rim starts at centre + 1. The same order serves both caps, because Tri turns each
        // triangle to match the cap's normal.
        for (int i = 0; i < segments; ++i) b.Tri(centre, centre + 1 + std::uint32_t(i), centre + 2 + std::uint32_t(i));
    }
    return b.Make("Cylinder");
}

} // namespace engine
