/*
 * Drops listed objects on to chosen ground, and offers its ray tests as static helpers that need
 * no component. Apply goes through GroundBelow to FirstGroundHit, where objects outside the ground
 * list do not block the ray.
 */
#include "game/world/SetObjectToGround.h"

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"

#include <algorithm>

using namespace engine;

void SetObjectToGround::Update() {
    if (!set) return;
    // Lowered before the work, so one raise gives one pass.
    set = false;
    Apply();
}

bool SetObjectToGround::FirstGroundHit(Vec3 origin, Vec3 direction, float length, const std::vector<Ref<Object>>& ground,
                                       RaycastHit& hit) {
    std::vector<RaycastHit> hits;
    Physics::RaycastAll(origin, direction, hits, length);
    // Sorted by distance so that the first ground match is the nearest one.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    for (const RaycastHit& h : hits) {
        bool isGround = std::any_of(ground.begin(), ground.end(), [&](const Ref<Object>& g) {
            return g.Get() && h.object && h.object->IsChildOf(g.Get());
        });
        if (!isGround) continue;
        hit = h;
        return true;
    }
    return false;
}

void SetObjectToGround::Apply() {
    for (auto& ref : transforms) {
        Object* o = ref.Get();
        if (!o) continue;
        Vec3 p = o->Position();
        RaycastHit h;
        // With no ground below, the object keeps its position and rotation.
        if (!GroundBelow(p, ground, h)) continue;
        o->SetPosition(Vec3(p.x, h.point.y, p.z) + offset);
        // The heading is applied first and the lean second, so the object turns about its own up
        // axis.
        if (toNormal) o->SetRotation(FromToRotation(Vec3(0, 1, 0), h.normal) * AngleAxis(o->EulerAngles().y, Vec3(0, 1, 0)));
    }
}

void SetObjectToGround::RemapReferences(const CloneMap& map) {
    map.Remap(ground);
    map.Remap(transforms);
}
