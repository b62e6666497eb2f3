/*
 * Shapes are cut into triangles whose corners go into four shared vertex arrays, while their
 * indices go into a list picked by material name. Quad does the work for Flat, Strip, Box, Band
 * and Kerb; Triangle and Fan write their own indices. Build and Collect only read what has been
 * gathered so far, so they have to come after the shapes they should contain. Shapes share no
 * vertices with one another, which lets each keep its own normals and tint.
 */
#include "content/city/ChunkMesh.h"

#include "engine/render/Mesh.h"

namespace content::city {

using namespace engine;

// The four arrays grow together, so one index serves position, normal, uv and tint. Pushing to one
// alone would shift every later vertex.
std::uint32_t ChunkMesh::Vertex(Vec3 p, Vec3 n, Vec2 uv, Color c) {
    pos_.push_back(p);
    nrm_.push_back(n);
    uv_.push_back(uv);
    col_.push_back(c);
    return std::uint32_t(pos_.size() - 1);
}

void ChunkMesh::Triangle(const std::string& material, Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Color tint) {
    // The normal is taken from outward, not from the corners. It may have any length but zero.
    Vec3 n = glm::normalize(outward);
    auto& s = subs_[material];
    std::uint32_t i = Vertex(a, n, {a.x * 0.25f, a.y * 0.25f}, tint), j = Vertex(b, n, {b.x * 0.25f, b.y * 0.25f}, tint),
                  k = Vertex(c, n, {c.x * 0.25f, c.y * 0.25f}, tint);
    // The cross product tells which way a, b, c faces. If that opposes outward, swapping the last
    // two indices turns the triangle round, so callers may give corners in either sense.
    if (glm::dot(glm::cross(b - a, c - a), outward) >= 0) s.insert(s.end(), {i, j, k});
    else s.insert(s.end(), {i, k, j});
}

void ChunkMesh::Quad(const std::string& material, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Vec2 uvA, Vec2 uvB,
                     Vec2 uvC, Vec2 uvD, Color tint) {
    Vec3 n = glm::normalize(outward);
    std::uint32_t i = Vertex(a, n, uvA, tint), j = Vertex(b, n, uvB, tint), k = Vertex(c, n, uvC, tint), l = Vertex(d, n, uvD, tint);
    auto& s = subs_[material];
    // Only a, b and c are tested and the split runs from a to c, so d must follow c round the edge
    // for both halves to face the same way.
    if (glm::dot(glm::cross(b - a, c - a), outward) >= 0) s.insert(s.end(), {i, j, k, i, k, l});
    else s.insert(s.end(), {i, k, j, i, l, k});
}

void ChunkMesh::Flat(const std::string& material, Vec2 lo, Vec2 hi, float y, float tile, Color tint) {
    Quad(material, {lo.x, y, lo.y}, {hi.x, y, lo.y}, {hi.x, y, hi.y}, {lo.x, y, hi.y}, {0, 1, 0}, lo / tile,
         Vec2(hi.x, lo.y) / tile, hi / tile, Vec2(lo.x, hi.y) / tile, tint);
}

void ChunkMesh::Strip(const std::string& material, Vec2 a, Vec2 b, float w, float y, float tile, Color tint) {
    // s is d turned a quarter and scaled to w, so the strip is 2w wide. Equal ends would leave
    // normalize without a direction.
    Vec2 d = glm::normalize(b - a), s(d.y * w, -d.x * w);
    Vec2 p[4] = {a + s, b + s, b - s, a - s};
    Quad(material, {p[0].x, y, p[0].y}, {p[1].x, y, p[1].y}, {p[2].x, y, p[2].y}, {p[3].x, y, p[3].y}, {0, 1, 0},
         p[0] / tile, p[1] / tile, p[2] / tile, p[3] / tile, tint);
}

void ChunkMesh::Box(const std::string& wall, const std::string& roof, Vec2 c, Vec2 h, float y0, float y1, Color tint,
                    bool roofOn) {
    Vec2 corners[4] = {c + Vec2(-h.x, -h.y), c + Vec2(h.x, -h.y), c + Vec2(h.x, h.y), c + Vec2(-h.x, h.y)};
    // v follows absolute height, so stacked boxes carry on each other's floors: one ending at 6.4
    // and one starting there both have v = 0.5.
    float v0 = y0 / 12.8f, v1 = y1 / 12.8f;
    for (int k = 0; k < 4; ++k) {
        Vec2 a = corners[k], b = corners[(k + 1) % 4];
        Vec2 mid = (a + b) * 0.5f - c;
        Vec3 out(mid.x, 0, mid.y);
        // Length in 12 m tiles. A 20 m wall gives 1.67, rounded below to 1.75, which is seven bays
        // of about 2.86 m; a tiny wall still gets one bay.
        float len = glm::length(b - a) / 12.f;
        // whole bays: the tile repeats at the wall's length rounded to 3 m bays
        float u1 = std::max(0.25f, std::round(len * 4.f) / 4.f);
        Quad(wall, {a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}, out, {0, v0}, {u1, v0}, {u1, v1},
             {0, v1}, tint);
    }
    if (roofOn) Flat(roof, corners[0], corners[2], y1, 8, tint);
}

void ChunkMesh::Band(const std::string& material, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, float y,
                     float tile) {
    for (size_t k = 0; k < outer.size(); ++k) {
        size_t n = (k + 1) % outer.size();
        // inner is read with outer's indices unchecked, so it needs at least as many points.
        Vec2 a = outer[k], b = outer[n], c = inner[n], d = inner[k];
        Quad(material, {a.x, y, a.y}, {b.x, y, b.y}, {c.x, y, c.y}, {d.x, y, d.y}, {0, 1, 0}, a / tile, b / tile, c / tile,
             d / tile);
    }
}

void ChunkMesh::Fan(const std::string& material, const std::vector<Vec2>& outline, float y, float tile) {
    Vec2 mid(0.f);
    for (Vec2 p : outline) mid += p / float(outline.size());
    auto& s = subs_[material];
    std::uint32_t centre = Vertex({mid.x, y, mid.y}, {0, 1, 0}, mid / tile, {1, 1, 1, 1});
    std::vector<std::uint32_t> rim;
    for (Vec2 p : outline) rim.push_back(Vertex({p.x, y, p.y}, {0, 1, 0}, p / tile, {1, 1, 1, 1}));
    for (size_t k = 0; k < rim.size(); ++k) {
        std::uint32_t a = rim[k], b = rim[(k + 1) % rim.size()];
        Vec3 pa = pos_[a], pb = pos_[b], pc = pos_[centre];
        // wound to face up
        if (glm::dot(glm::cross(pb - pc, pa - pc), Vec3(0, 1, 0)) >= 0) s.insert(s.end(), {centre, b, a});
        else s.insert(s.end(), {centre, a, b});
    }
}

void ChunkMesh::Kerb(const std::string& material, const std::vector<Vec2>& outline, Vec2 inside, float y) {
    // Length walked so far, so the texture flows on round corners: after a 6 m edge the next
    // starts at u = 1.5.
    float run = 0;
    for (size_t k = 0; k < outline.size(); ++k) {
        Vec2 p = outline[k], q = outline[(k + 1) % outline.size()], o = (p + q) * 0.5f - inside;
        float len = glm::length(q - p);
        Quad(material, {p.x, 0, p.y}, {q.x, 0, q.y}, {q.x, y, q.y}, {p.x, y, p.y}, {o.x, 0, o.y}, {run / 4, 0},
             {(run + len) / 4, 0}, {(run + len) / 4, 0.05f}, {run / 4, 0.05f});
        run += len;
    }
}

int ChunkMesh::Triangles() const {
    int n = 0;
    for (auto& [_, s] : subs_) n += int(s.size() / 3);
    return n;
}

std::shared_ptr<Mesh> ChunkMesh::Build(const std::string& name, std::vector<std::string>& materials) const {
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices(pos_);
    m->SetNormals(nrm_);
    m->SetUV(uv_);
    m->SetColors(col_);
    m->SetSubMeshCount(int(subs_.size()));
    int k = 0;
    materials.clear();
    // The map walks its names in sorted order, so sub-mesh k belongs to materials[k]. Callers must
    // assign materials in that same order.
    for (auto& [mat, idx] : subs_) {
        m->SetTriangles(idx, k++);
        materials.push_back(mat);
    }
    m->RecalculateBounds();
    return m;
}

void ChunkMesh::Collect(std::vector<Vec3>& verts, std::vector<std::uint32_t>& idx, std::vector<std::uint16_t>& mats,
                        const std::map<std::string, std::uint16_t>& which) const {
    for (auto& [mat, tri] : subs_) {
        auto it = which.find(mat);
        if (it == which.end()) continue;
        for (size_t t = 0; t < tri.size(); t += 3) {
            for (int q = 0; q < 3; ++q) {
                // Results are appended, so indices count on from what verts already holds. Each
                // triangle gets three vertices of its own and one entry in mats.
                idx.push_back(std::uint32_t(verts.size()));
                verts.push_back(pos_[tri[t + size_t(q)]]);
            }
            mats.push_back(it->second);
        }
    }
}

} // namespace content::city
