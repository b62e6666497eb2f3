/*
 * Gathers the links of a way point chain and builds one flat mesh from them, on an object of its
 * own. ShowLaneOutlines attaches a helper to each usable loop and fills in its fields afterwards;
 * Start then reads them, walks the chain through Links and lays each line with Strip into shared
 * vertex and index lists. Nothing is drawn unless showLanes is set before Start runs.
 */
#include "game/city/WayHelper.h"

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/WayPoint.h"

#include <cmath>

using namespace engine;

bool WayHelper::showLanes = false;

void WayHelper::RemapReferences(const CloneMap& map) { map.Remap(startPoint); }

std::vector<std::pair<Vec3, Vec3>> WayHelper::Links() const {
    std::vector<std::pair<Vec3, Vec3>> out;
    WayPoint* at = startPoint.Get();
    // The cap also ends a chain that runs into a cycle without coming back to startPoint, which
    // the checks below would not catch.
    for (int i = 0; at && i < 399; ++i) {
        WayPoint* next = at->Next();
        if (!next) break;
        if (next == startPoint.Get() && !closed) break;
        out.emplace_back(at->GetObject()->Position(), next->GetObject()->Position());
        if (next == startPoint.Get()) break;
        if (next->GetObject()->Parent() != at->GetObject()->Parent()) break;
        at = next;
    }
    return out;
}

namespace {

// A flat strip from a to b, `w` wide, seen from above and below.
void Strip(std::vector<Vec3>& v, std::vector<std::uint32_t>& t, Vec3 a, Vec3 b, float w) {
    Vec3 d = b - a;
    d.y = 0;
    if (glm::length(d) < 1e-3f) return;
    // The link's direction turned a quarter in the ground plane, half a width long: d = (0, 0, 10)
    // with w = 0.3 gives (0.15, 0, 0). Only d was flattened, so the corners keep the heights of a
    // and b.
    Vec3 side = glm::normalize(Vec3(d.z, 0, -d.x)) * (w * 0.5f);
    auto base = std::uint32_t(v.size());
    v.insert(v.end(), {a - side, a + side, b + side, b - side});
    // base shifts the indices past the strips already stored; the last six repeat both triangles
    // with the winding reversed.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) t.push_back(base + i);
}

} // namespace

void WayHelper::Start() {
    if (!showLanes) return;
    const auto links = Links();
    if (links.empty()) return;
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    const float r = width * 0.5f, line = 0.3f;
    const Vec3 lift(0, 0.25f, 0);
    auto ring = [&](Vec3 c) {
        for (int k = 0; k < 12; ++k) {
            float a0 = float(k) / 12 * 6.2831853f, a1 = float(k + 1) / 12 * 6.2831853f;
            Strip(v, t, c + lift + Vec3(std::cos(a0), 0, std::sin(a0)) * r, c + lift + Vec3(std::cos(a1), 0, std::sin(a1)) * r,
                  line);
        }
    };
    for (auto [a, b] : links) {
        ring(a);
        Vec3 d = b - a;
        d.y = 0;
        if (glm::length(d) < 1e-3f) continue;
        Vec3 side = glm::normalize(Vec3(d.z, 0, -d.x)) * r;
        Strip(v, t, a + lift + side, b + lift + side, line);
        Strip(v, t, a + lift - side, b + lift - side, line);
    }
    // Each link rings only its start, so the chain's last point still lacks one; when the chain
    // closes, this goes over the first ring again.
    ring(links.back().second);
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(t));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    Object* o = Object::Create("lane_outline");
    auto* mr = o->AddComponent<MeshRenderer>();
    mr->mesh = mesh;
    auto m = Material::Create("Unlit", "lane_outline");
    m->SetColor("_Color", color);
    mr->SetSharedMaterials({m});
}

void ShowLaneOutlines(Object* lanes, float width) {
    if (!lanes) return;
    for (const auto& loop : lanes->Children()) {
        if (loop->Children().empty()) continue;
        auto* first = loop->Children().front()->GetComponent<WayPoint>();
        if (!first) continue;
        auto* h = loop->AddComponent<WayHelper>();
        h->startPoint = first;
        h->closed = true;
        h->width = width;
        h->color = Color(1, 0.85f, 0.1f, 1);
        h->lastChildCount = int(loop->Children().size());
    }
}
