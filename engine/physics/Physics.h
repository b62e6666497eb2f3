/*
 * Forwards ray queries, layer rules and gravity to the physics world of the current runtime. Each
 * call goes through PhysicsWorld::Current(), which makes the world if there is none yet, so even a
 * query can create it.
 */
#pragma once
// Scene queries and settings of the current runtime's physics world.
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Physics {
public:
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = 1e5f, std::uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                        QueryTriggers triggers = QueryTriggers::Ignore) {
        return PhysicsWorld::Current().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    }
    // For callers that need just yes or no: the hit is dropped, and triggers are skipped by the
    // longer overload's default.
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1e5f,
                        std::uint32_t layerMask = LayerMask::DefaultRaycastLayers()) {
        RaycastHit h;
        return Raycast(origin, direction, h, maxDistance, layerMask);
    }
    // Replaces what `hits` held, sorts the new hits nearest first and returns their number.
    static int RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits,
                          float maxDistance = 1e5f, std::uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                          QueryTriggers triggers = QueryTriggers::Ignore) {
        return PhysicsWorld::Current().RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers);
    }
    static void IgnoreLayerCollision(int a, int b, bool ignore = true) {
        PhysicsWorld::Current().IgnoreLayerCollision(a, b, ignore);
    }
    static bool GetIgnoreLayerCollision(int a, int b) { return PhysicsWorld::Current().GetIgnoreLayerCollision(a, b); }
    static Vec3 Gravity() { return PhysicsWorld::Current().Gravity(); }
    static void SetGravity(const Vec3& g) { PhysicsWorld::Current().SetGravity(g); }
};

} // namespace engine
