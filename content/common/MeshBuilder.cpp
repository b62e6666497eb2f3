/*
 * Grows parallel arrays of positions, normals and UVs, shared by one index list per material, and
 * turns them into an engine mesh. A caller gets a sub-mesh from Sub, adds corners with Vertex and
 * joins the returned indices with Triangle or Quad; Box, Tube and Lathe do the last two steps for
 * whole solids. The facing of a triangle is settled in one place, the Triangle overload that takes
 * an outward direction, and the other shapes pass through it. Build comes last but leaves the
 * builder unchanged, so more can be added and built again.
 */
#include "content/common/MeshBuilder.h"

#include "engine/render/Mesh.h"

#include <cmath>

namespace content {
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

// The names and index lists grow together, so one index addresses both.
int MeshBuilder::Sub(const std::string& material) {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == material) return int(i);
    names_.push_back(material);
    subs_.emplace_back();
    return int(names_.size() - 1);
}

uint32_t MeshBuilder::Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    pos_.push_back(p);
    float l = glm::length(n);
    // Normals are stored at unit length; one too short to have a direction becomes straight up
    // instead of dividing by almost zero.
    nrm_.push_back(l > 1e-12f ? n / l : Vec3(0, 1, 0));
    uv_.push_back(uv);
    return uint32_t(pos_.size() - 1);
}

void MeshBuilder::Triangle(int sub, uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
    Vec3 f = glm::cross(pos_[b] - pos_[a], pos_[c] - pos_[a]);
    // The cross product is twice the area, so this drops triangles below about 5e-8 square units,
    // including those that repeat a corner. Their facing could not be told reliably.
    if (glm::dot(f, f) < 1e-14f) return;
    auto& s = subs_[size_t(sub)];
    // With corners (0,0,0), (1,0,0), (0,1,0) the cross product points to +z; an outward of -z
    // therefore stores a, c, b.
    if (glm::dot(f, outward) >= 0) s.insert(s.end(), {a, b, c});
    else s.insert(s.end(), {a, c, b});
}

// Corners must run around the outline, since the split follows the diagonal from a to c. Each half
// is wound by itself.
void MeshBuilder::Quad(int sub, uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vec3& outward) {
    Triangle(sub, a, b, c, outward);
    Triangle(sub, a, c, d, outward);
}

void MeshBuilder::Triangle(int sub, uint32_t a, uint32_t b, uint32_t c) {
    // Only the sign of the dot product counts, so the sum needs no normalising. If the normals
    // cancel out, the given order is kept.
    Triangle(sub, a, b, c, nrm_[a] + nrm_[b] + nrm_[c]);
}

void MeshBuilder::Quad(int sub, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Vec3 o = nrm_[a] + nrm_[b] + nrm_[c] + nrm_[d];
    Quad(sub, a, b, c, d, o);
}

void MeshBuilder::Box(int sub, const Mat4& m, const Vec3& size) {
    Vec3 h = size * 0.5f;
    // The inverse transpose keeps normals at right angles to their faces under uneven scaling; m
    // must be invertible.
    Mat4 nm = glm::transpose(glm::inverse(m));
    for (int axis = 0; axis < 3; ++axis)
        for (int sgn = -1; sgn <= 1; sgn += 2) {
            Vec3 n(0.f);
            n[axis] = float(sgn);
            // The two axes that span the face: for axis 1 they are 2 and 0. The corners then run
            // (-,-), (+,-), (+,+), (-,+), the round order Quad needs. Faces share no vertices,
            // which keeps the edges sharp: 24 vertices for a box.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            uint32_t idx[4];
            for (int k = 0; k < 4; ++k) {
                Vec3 p = n * h;
                p[u] = ((k == 1 || k == 2) ? 1.f : -1.f) * h[u];
                p[v] = (k >= 2 ? 1.f : -1.f) * h[v];
                Vec3 wn = Vec3(nm * engine::Vec4(n, 0));
                idx[k] = Vertex(Vec3(m * engine::Vec4(p, 1)), wn, Vec2(k == 1 || k == 2, k >= 2));
            }
            Quad(sub, idx[0], idx[1], idx[2], idx[3]);
        }
}

void MeshBuilder::Tube(int sub, const Mat4& m, float radius, float length, int segments, bool capped) {
    Mat4 nm = glm::transpose(glm::inverse(m));
    auto P = [&](Vec3 p) { return Vec3(m * engine::Vec4(p, 1)); };
    auto N = [&](Vec3 n) { return Vec3(nm * engine::Vec4(n, 0)); };
    std::vector<uint32_t> ring0, ring1;
    for (int i = 0; i < segments; ++i) {
        float a = 6.2831853f * float(i) / float(segments);
        Vec3 d(std::cos(a), std::sin(a), 0);
        // Neighbouring sides share these vertices and their radial normals, so the wall shades as
        // round.
        ring0.push_back(Vertex(P(d * radius), N(d)));
        ring1.push_back(Vertex(P(d * radius + Vec3(0, 0, length)), N(d)));
    }
    for (int i = 0; i < segments; ++i) {
        // Wraps the last side back to the first vertex of the ring.
        int j = (i + 1) % segments;
        Quad(sub, ring0[size_t(i)], ring0[size_t(j)], ring1[size_t(j)], ring1[size_t(i)]);
    }
    if (!capped) return;
    // Caps repeat the rim with normals along the axis, giving a hard edge. With 8 segments that is
    // 16 wall vertices plus 9 for each cap, 34 in all.
    for (int end = 0; end < 2; ++end) {
        Vec3 n(0, 0, end ? 1.f : -1.f);
        uint32_t c = Vertex(P(Vec3(0, 0, end ? length : 0)), N(n));
        std::vector<uint32_t> rim;
        for (int i = 0; i < segments; ++i) {
            float a = 6.2831853f * float(i) / float(segments);
            rim.push_back(Vertex(P(Vec3(std::cos(a) * radius, std::sin(a) * radius, end ? length : 0)), N(n)));
        }
        for (int i = 0; i < segments; ++i) Triangle(sub, c, rim[size_t(i)], rim[size_t((i + 1) % segments)]);
    }
}

void MeshBuilder::Lathe(int sub, const Mat4& m, const std::vector<Vec2>& profile, int segments, bool smooth) {
    Mat4 nm = glm::transpose(glm::inverse(m));
    size_t n = profile.size();
    // Profile normals in the (axis, radius) plane, pointing away from the solid side
    // (to the left of the direction of travel along the profile).
    std::vector<Vec2> pn(n);
    for (size_t i = 0; i < n; ++i) {
        // The direction at a point runs from its previous to its next neighbour, one-sided at the
        // ends. A profile from (0, 1) to (2, 1) gives (2, 0), turned left to the normal (0, 1),
        // away from the axis. Coinciding neighbours fall back to that same radial normal.
        Vec2 d = profile[std::min(i + 1, n - 1)] - profile[i > 0 ? i - 1 : 0];
        pn[i] = glm::length(d) > 0 ? glm::normalize(Vec2(-d.y, d.x)) : Vec2(0, 1);
    }
    std::vector<std::vector<uint32_t>> rings(n);
    for (size_t i = 0; i < n; ++i)
        for (int s = 0; s < segments; ++s) {
            float a = 6.2831853f * float(s) / float(segments);
            float c = std::cos(a), sn = std::sin(a);
            Vec3 p(profile[i].x, profile[i].y * c, profile[i].y * sn);
            Vec3 nn(pn[i].x, pn[i].y * c, pn[i].y * sn);
            rings[i].push_back(Vertex(Vec3(m * engine::Vec4(p, 1)), Vec3(nm * engine::Vec4(nn, 0)),
                                      Vec2(float(s) / float(segments), float(i) / float(n - 1))));
        }
    (void)smooth;
    for (size_t i = 0; i + 1 < n; ++i) {
        // Each band faces along the mean of its two profile normals, taken at the middle angle of
        // the side.
        Vec2 mid = 0.5f * (pn[i] + pn[i + 1]);
        for (int s = 0; s < segments; ++s) {
            int t = (s + 1) % segments;
            float a = 6.2831853f * (float(s) + 0.5f) / float(segments);
            Vec3 o(mid.x, mid.y * std::cos(a), mid.y * std::sin(a));
            // Where the profile touches the axis a whole ring falls on one point; one half of the
            // quad is then degenerate and gets dropped, leaving a fan.
            Quad(sub, rings[i][size_t(s)], rings[i][size_t(t)], rings[i + 1][size_t(t)], rings[i + 1][size_t(s)],
                 Vec3(nm * engine::Vec4(o, 0)));
        }
    }
}

// All vertices are copied, used or not, so that the kept index lists stay valid without
// renumbering.
MeshBuilder MeshBuilder::Filtered(const std::function<bool(const std::string&)>& keep) const {
    MeshBuilder out;
    out.pos_ = pos_;
    out.nrm_ = nrm_;
    out.uv_ = uv_;
    for (size_t i = 0; i < subs_.size(); ++i)
        if (keep(names_[i])) {
            out.names_.push_back(names_[i]);
            out.subs_.push_back(subs_[i]);
        }
    return out;
}

// Take VertexCount before adding a part and pass it as first to map just that part. The function
// receives positions as stored, after the part's matrix.
void MeshBuilder::MapUV(uint32_t first, const std::function<Vec2(const Vec3&)>& uv) {
    for (size_t i = first; i < pos_.size(); ++i) uv_[i] = uv(pos_[i]);
}

int MeshBuilder::TriangleCount() const {
    size_t n = 0;
    for (auto& s : subs_) n += s.size() / 3;
    return int(n);
}

std::shared_ptr<engine::Mesh> MeshBuilder::Build(const std::string& name, std::vector<std::string>* materials) const {
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetVertices(pos_);
    mesh->SetNormals(nrm_);
    mesh->SetUV(uv_);
    // Leaving out empty lists renumbers the rest: if the middle one of three is empty, 0 and 2
    // become 0 and 1. Names are appended in the same order, so they line up with the sub-meshes
    // when the caller's list starts empty.
    std::vector<size_t> kept;
    for (size_t i = 0; i < subs_.size(); ++i)
        if (!subs_[i].empty()) kept.push_back(i);
    mesh->SetSubMeshCount(int(kept.size()));
    for (size_t n = 0; n < kept.size(); ++n) {
        mesh->SetTriangles(subs_[kept[n]], int(n));
        if (materials) materials->push_back(names_[kept[n]]);
    }
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace content
