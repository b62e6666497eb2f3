// What lies past the city's walls, drawn far and never touched: grass and the sea to the south
// out to 1.5 km, and a ring of low hills 1 km round the camera (inside its 1.2 km far plane) that
// opens to the south over the sea. The fog swallows it all into the sky's haze, so the edge of the
// world never shows as an edge.
#include "content/city/CityBuilder.h"

#include "content/city/ChunkMesh.h"
#include "content/city/CityLayout.h"
#include "content/city/CityTextures.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/GameLayers.h"
#include "game/world/StayAroundCamera.h"

#include <cmath>

namespace content::city {

using namespace engine;

namespace {

constexpr float kHillRadius = 1000; // from the camera
constexpr float kFar = 1500;       // the grass and sea run this far out
constexpr float kShore = -745;     // the sea wall
constexpr int kPieces = 16;        // frustum culling drops the pieces behind the camera
constexpr int kColumns = 10;       // per piece

// A ridge of a few long waves, low towards the coast so the sea stays open.
float HillHeight(float angle) {
    float h = 26 + 14 * std::sin(3 * angle + 0.7f) + 9 * std::sin(7 * angle + 2.1f) + 5 * std::sin(17 * angle);
    float south = std::clamp((-std::sin(angle) - 0.1f) / 0.4f, 0.f, 1.f); // angle from +x towards +z
    return h * (1 - south);
}

void Show(Object* root, const std::string& name, const ChunkMesh& mesh) {
    Object* o = Object::Create(name, root);
    o->SetLayer(GameLayers::VeryFar);
    std::vector<std::string> materials;
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh.Build(name, materials);
    std::vector<std::shared_ptr<Material>> shared;
    for (const std::string& m : materials) shared.push_back(CityMaterial(m));
    r->SetSharedMaterials(shared);
}

} // namespace

Object* AddBackdrop(Object* root) {
    Object* backdrop = Object::Create("Backdrop", root);
    const float edge = kPlayable + 50; // where the city's own ground ends
    ChunkMesh north, west, east, sea;
    north.Flat("grass", {-kFar, edge}, {kFar, kFar}, -0.05f, 16);
    west.Flat("grass", {-kFar, kShore}, {-edge, edge}, -0.05f, 16);
    east.Flat("grass", {edge, kShore}, {kFar, edge}, -0.05f, 16);
    sea.Flat("water", {-kFar, -kFar}, {kFar, kShore - 55}, -0.3f, 16);
    sea.Flat("water", {-kFar, kShore - 55}, {-kPlayable, kShore}, -0.3f, 16);
    sea.Flat("water", {kPlayable, kShore - 55}, {kFar, kShore}, -0.3f, 16);
    Show(backdrop, "far ground north", north);
    Show(backdrop, "far ground west", west);
    Show(backdrop, "far ground east", east);
    Show(backdrop, "far sea", sea);
    Object* ring = Object::Create("Hills", backdrop);
    ring->AddComponent<StayAroundCamera>();
    for (int p = 0; p < kPieces; ++p) {
        ChunkMesh hills;
        for (int c = 0; c < kColumns; ++c) {
            float a0 = 6.2832f * float(p * kColumns + c) / float(kPieces * kColumns);
            float a1 = 6.2832f * float(p * kColumns + c + 1) / float(kPieces * kColumns);
            float h0 = HillHeight(a0), h1 = HillHeight(a1);
            if (h0 <= 0 && h1 <= 0) continue;
            Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
            // the slope faces the city: a near foot, the crest, a far foot
            Vec3 foot0 = d0 * (kHillRadius - 4 * h0), foot1 = d1 * (kHillRadius - 4 * h1);
            Vec3 top0 = d0 * kHillRadius + Vec3(0, h0, 0), top1 = d1 * kHillRadius + Vec3(0, h1, 0);
            Vec3 back0 = d0 * (kHillRadius + 2 * h0), back1 = d1 * (kHillRadius + 2 * h1);
            Color tint(0.55f, 0.7f, 0.5f, 1);
            hills.Quad("grass", foot0, foot1, top1, top0, -(d0 + d1) + Vec3(0, 1.5f, 0), {0, 0}, {1, 0}, {1, 1}, {0, 1}, tint);
            hills.Quad("grass", top0, top1, back1, back0, (d0 + d1) + Vec3(0, 1.5f, 0), {0, 0}, {1, 0}, {1, 1}, {0, 1}, tint);
        }
        if (!hills.Empty()) Show(ring, "hills " + std::to_string(p), hills);
    }
    return backdrop;
}

} // namespace content::city
