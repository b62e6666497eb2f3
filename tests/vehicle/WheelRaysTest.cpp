// A car's wheel rays share one search of the ground (PhysicsWorld::RayGroup); each must still
// get exactly the hit a ray of its own gets, on meshes placed anywhere, on boxes and bodies,
// past triggers, through the layer mask and blind to the car itself.
#include "VehicleFixture.h"

#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace vehicle_test {
namespace {

// Bumpy ground: a grid of cells with heights from `rng`, as a mesh on `o`.
void AddBumps(Object* o, std::mt19937& rng, int cells, float cell) {
    std::uniform_real_distribution<float> height(-0.15f, 0.15f);
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) v.push_back({x * cell, height(rng), z * cell});
    auto at = [&](int x, int z) { return std::uint32_t(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            t.insert(t.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
            t.insert(t.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        }
    o->AddComponent<MeshCollider>()->SetMesh(v, t);
}

bool SameHit(bool gotA, const RaycastHit& a, bool gotB, const RaycastHit& b) {
    if (gotA != gotB) return false;
    if (!gotA) return true;
    return std::memcmp(&a.point, &b.point, sizeof a.point) == 0 && std::memcmp(&a.normal, &b.normal, sizeof a.normal) == 0 &&
           a.distance == b.distance && a.collider == b.collider && a.rigidbody == b.rigidbody &&
           a.triangleIndex == b.triangleIndex;
}

TEST(WheelRays, AGroupedRayHitsWhatASingleRayHits) {
    VehicleWorldFixture w(0.02f); // with its flat road at y = 0 on layer 13
    std::mt19937 rng(7);
    // a fine mesh turned and raised, another one flat beside it on a layer the rays skip
    Object* bumps = Object::Create("bumps");
    bumps->SetPosition({-5.5f, 0.15f, -6.5f});
    bumps->SetEulerAngles({-2, 10, 1.5f});
    AddBumps(bumps, rng, 40, 0.2f);
    Object* hidden = Object::Create("hidden");
    hidden->SetLayer(9);
    hidden->SetPosition({-4, 0.3f, -9});
    AddBumps(hidden, rng, 20, 0.4f);
    // a kerb, a loose box on it, a trigger over everything and the car's own body
    Object* kerb = Object::Create("kerb");
    kerb->SetPosition({2.6f, 0.2f, 0});
    kerb->AddComponent<BoxCollider>()->size = {0.6f, 0.4f, 8};
    Object* loose = Object::Create("loose");
    loose->SetPosition({-1, 0.5f, 1});
    loose->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    loose->AddComponent<Rigidbody>()->mass = 20;
    Object* zone = Object::Create("zone");
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->size = {30, 4, 30};
    trigger->isTrigger = true;
    Object* self = Object::Create("self");
    self->SetPosition({0, 0.6f, -1});
    self->AddComponent<BoxCollider>()->size = {1.8f, 0.6f, 4};
    auto* selfBody = self->AddComponent<Rigidbody>();
    w.rt.Step(0.02f);

    PhysicsWorld& pw = PhysicsWorld::Current();
    const std::uint32_t mask = ~(1u << 9);
    const Vec3 lo(-5, -0.5f, -6), hi(3, 1.5f, 4);
    PhysicsWorld::RayGroup group;
    group.Begin(pw, lo, hi, mask, QueryTriggers::Ignore, selfBody);
    std::uniform_real_distribution<float> x(lo.x, hi.x), z(lo.z, hi.z), tilt(-0.3f, 0.3f), reach(0.3f, 2.f);
    int hits = 0, onBumps = 0, onBoxes = 0;
    for (int i = 0; i < 3000; ++i) {
        // most rays inside the box, some that leave it and must be cast alone
        Vec3 from(x(rng), 1.2f, z(rng));
        Vec3 dir(tilt(rng), -1, tilt(rng));
        float len = i % 10 == 0 ? 3.f : reach(rng);
        RaycastHit a, b;
        bool gotA = group.Raycast(from, dir, a, len);
        bool gotB = pw.Raycast(from, dir, b, len, mask, QueryTriggers::Ignore, selfBody);
        ASSERT_TRUE(SameHit(gotA, a, gotB, b)) << "ray " << i << " from " << from.x << ", " << from.z;
        hits += gotA;
        onBumps += gotA && a.object == bumps;
        onBoxes += gotA && (a.object == kerb || a.object == loose);
        EXPECT_FALSE(gotA && (a.object == hidden || a.object == zone || a.object == self)) << "ray " << i;
    }
    // the scene really was in the rays' way
    EXPECT_GT(onBumps, 300);
    EXPECT_GT(onBoxes, 50);
    EXPECT_GT(hits, 1500);
}

} // namespace
} // namespace vehicle_test
