// Bodies, queries and events of the physics world, stepped through a headless runtime.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Collision.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Being both a component and a listener, it can sit on the object under test and count the
// callbacks that object gets. Only an enter stores the whole collision; enter and stay both raise
// the peak impulse, as a hit may spread its impulse over several steps.
struct Recorder : Component, CollisionListener {
    int enters = 0, stays = 0, exits = 0, triggerEnters = 0, triggerExits = 0, jointBreaks = 0;
    float maxImpulse = 0;
    Collision last;
    void OnCollisionEnter(const Collision& c) override {
        ++enters;
        last = c;
        maxImpulse = std::max(maxImpulse, glm::length(c.impulse));
    }
    void OnCollisionStay(const Collision& c) override {
        ++stays;
        maxImpulse = std::max(maxImpulse, glm::length(c.impulse));
    }
    void OnCollisionExit(const Collision&) override { ++exits; }
    void OnTriggerEnter(Collider&) override { ++triggerEnters; }
    void OnTriggerExit(Collider&) override { ++triggerExits; }
    void OnJointBreak(float) override { ++jointBreaks; }
};

class PhysicsTest : public ::testing::Test {
protected:
    // The fixture's runtime member is already built when this runs, so the scene has a runtime to
    // load into. The layer names must be in place before a test body looks them up. The fixed step
    // equals the frame length Run uses, so one frame is one physics step.
    void SetUp() override {
        // The engine names only its own layers; a game names the rest at start.
        LayerMask::SetLayerName(9, "Trees");
        LayerMask::SetLayerName(13, "Road");
        LayerMask::SetLayerName(17, "Traffic");
        SceneManager::Register("physics_test", [](Scene&) {});
        SceneManager::LoadScene("physics_test");
        Time::SetFixedDeltaTime(0.02f);
    }
    // Builds a box from its centre and full edge lengths: a ground at y -0.5 with height 1 has its
    // top at 0. Mass 0 adds no Rigidbody, so such a box stays put as scenery; a positive mass
    // makes it a moving body.
    Object* Box(const char* name, Vec3 pos, Vec3 size, float mass = 0, int layer = 0) {
        Object* o = Object::Create(name);
        o->SetPosition(pos);
        o->SetLayer(layer);
        o->AddComponent<BoxCollider>()->size = size;
        if (mass > 0) o->AddComponent<Rigidbody>()->mass = mass;
        return o;
    }
    // Adds half a frame before the cut to int, so a quotient just under a whole number in float
    // does not lose a frame: 0.3 s gives 15 frames.
    void Run(float seconds) { rt.StepFrames(int(seconds / 0.02f + 0.5f), 0.02f); }
    Runtime rt;
};

TEST_F(PhysicsTest, BodyFallsAndRestsOnGround) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    Object* box = Box("box", {0, 3, 0}, {1, 1, 1}, 10);
    Run(0.3f);
    EXPECT_LT(box->Position().y, 3.f - 0.3f) << "gravity pulls it down";
    // The 2.5 m drop takes about 0.7 s, so there is ample time to settle. At rest the centre is
    // half an edge above the ground's top, at 0.5.
    Run(3.f);
    EXPECT_NEAR(box->Position().y, 0.5f, 0.05f);
    EXPECT_LT(glm::length(box->GetComponent<Rigidbody>()->Velocity()), 0.05f);
}

TEST_F(PhysicsTest, MovingTheObjectTeleportsTheBody) {
    Object* box = Box("box", {0, 10, 0}, {1, 1, 1}, 1);
    Run(0.1f);
    box->SetPosition({50, 10, 0});
    Run(0.02f);
    EXPECT_NEAR(box->Position().x, 50.f, 1e-3f);
}

TEST(LayerNames, AreGivenAtRunTimeAndTheEnginesOwnStay) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Ghosts"), -1);
    LayerMask::SetLayerName(30, "Ghosts");
    EXPECT_EQ(LayerMask::NameToLayer("Ghosts"), 30);
    EXPECT_EQ(LayerMask::LayerToName(30), "Ghosts");
    // Ghosts gives bit 30, Default is layer 0 and gives bit 0, and the unknown name adds no bit.
    EXPECT_EQ(std::uint32_t(LayerMask::GetMask("Ghosts", "Default", "nobody")), (1u << 30) | 1u);
    LayerMask::SetLayerName(30, "");
    EXPECT_EQ(LayerMask::NameToLayer("Ghosts"), -1);
    LayerMask::SetLayerName(2, "Ghosts");
    EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast") << "rays skip layer 2 by default: its name stays";
}

TEST_F(PhysicsTest, RaycastRespectsLayerMasks) {
    int road = LayerMask::NameToLayer("Road");
    int trees = LayerMask::NameToLayer("Trees");
    ASSERT_EQ(road, 13);
    ASSERT_EQ(trees, 9);
    // Both boxes stand on the ray: the tree's near face is at 5 - 0.5 = 4.5, the wall's at 9.5. No
    // step runs first, so a raycast has to take in new colliders by itself.
    Box("tree", {0, 0, 5}, {1, 4, 1}, 0, trees);
    Box("wall", {0, 0, 10}, {4, 4, 1}, 0, road);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50.f, LayerMask::GetMask("Road", "Trees")));
    EXPECT_EQ(hit.object->Name(), "tree");
    EXPECT_NEAR(hit.distance, 4.5f, 0.05f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50.f, LayerMask::GetMask("Road")));
    EXPECT_EQ(hit.object->Name(), "wall");
    EXPECT_NEAR(hit.point.z, 9.5f, 0.05f);

    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50.f, LayerMask::GetMask("Traffic")));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.f, LayerMask::GetMask("Trees"))) << "out of reach";

    std::vector<RaycastHit> all;
    ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, all, 50.f, LayerMask::Everything()), 2);
    EXPECT_EQ(all[0].object->Name(), "tree");
    EXPECT_EQ(all[1].object->Name(), "wall");
}

TEST_F(PhysicsTest, RaycastOnMeshReportsTriangleAndItsMaterial) {
    Object* ground = Object::Create("road");
    auto* mesh = ground->AddComponent<MeshCollider>();
    // A 10 by 10 square at height 0, cut along the diagonal x = z. Triangle 0 is the half where x
    // is greater, triangle 1 the half where z is greater, so the ray at (-3, 2) lands on 1 and the
    // one at (3, -2) on 0. Both normals point up, towards the rays.
    mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    auto grass = PhysicMaterial::Make("grass");
    // Each entry of triangleMaterials picks a slot of triangleMaterialList for the triangle at the
    // same place, so triangle 1 gets grass and triangle 0 the null slot.
    mesh->triangleMaterialList = {nullptr, grass};
    mesh->triangleMaterials = {0, 1};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-3, 1, 2}, {0, -1, 0}, hit, 5.f));
    EXPECT_NEAR(hit.distance, 1.f, 1e-4f);
    EXPECT_EQ(mesh->MaterialOfTriangle(hit.triangleIndex), grass);
    ASSERT_TRUE(Physics::Raycast({3, 1, -2}, {0, -1, 0}, hit, 5.f));
    EXPECT_EQ(hit.triangleIndex, 0);
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
    int a = LayerMask::NameToLayer("Traffic"), b = LayerMask::NameToLayer("Road");
    Physics::IgnoreLayerCollision(a, b);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(b, a));
    Box("ground", {0, -0.5f, 0}, {20, 1, 20}, 0, b);
    Object* box = Box("box", {0, 1, 0}, {1, 1, 1}, 1, a);
    // One second of free fall is about 4.9 m. Had the two layers collided, the box would rest at
    // 0.5.
    Run(1.f);
    EXPECT_LT(box->Position().y, -1.f);
}

TEST_F(PhysicsTest, TriggerReportsEnterAndExit) {
    Object* gate = Box("gate", {0, 0, 0}, {4, 4, 1});
    gate->GetComponent<BoxCollider>()->isTrigger = true;
    auto* rec = gate->AddComponent<Recorder>();
    Object* ball = Object::Create("ball");
    ball->SetPosition({0, 0, -5});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->SetVelocity({0, 0, 10});
    auto* ballRec = ball->AddComponent<Recorder>();
    // The ball touches the gate when its centre reaches -0.5 - 0.5 = -1, after 0.4 s. At 0.3 s it
    // is only at -2, so no event may have come yet.
    Run(0.3f);
    EXPECT_EQ(rec->triggerEnters, 0);
    Run(0.3f);
    EXPECT_EQ(rec->triggerEnters, 1);
    EXPECT_EQ(ballRec->triggerEnters, 1);
    EXPECT_EQ(rec->enters, 0) << "a trigger is no collision";
    Run(0.5f);
    EXPECT_EQ(rec->triggerExits, 1);
    EXPECT_GT(ball->Position().z, 4.f) << "triggers do not stop bodies";
}

TEST_F(PhysicsTest, WallHitReportsImpulseContactsAndWhichColliderTouched) {
    Box("wall", {0, 0, 10}, {10, 4, 1});
    Object* car = Object::Create("car");
    car->SetPosition({0, 0, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->mass = 1000;
    rb->useGravity = false;
    car->AddComponent<BoxCollider>()->size = {2, 1, 4};
    // The bumper has a collider but no Rigidbody, so it belongs to the car's body and its hits
    // reach the recorder on the car. It spans z 2.0 to 2.4, ahead of the car's own box, and so
    // meets the wall first.
    Object* bumper = Object::Create("bumper", car);
    bumper->SetLocalPosition({0, 0, 2.2f});
    bumper->AddComponent<BoxCollider>()->size = {2, 0.5f, 0.4f};
    auto* rec = car->AddComponent<Recorder>();
    rb->SetVelocity({0, 0, 10});
    Run(1.f);
    ASSERT_EQ(rec->enters, 1);
    // 1000 kg at 10 m/s stopped by the wall: the impulse is of the order of m*v.
    EXPECT_GT(rec->maxImpulse, 2000.f);
    ASSERT_FALSE(rec->last.contacts.empty());
    EXPECT_EQ(rec->last.gameObject->Name(), "wall");
    EXPECT_LT(rec->last.contacts[0].normal.z, -0.9f) << "normal points from the wall to the car";
    EXPECT_EQ(rec->last.contacts[0].thisCollider->GetObject(), bumper);
    // The sign shows the order of subtraction: the wall's velocity minus the car's, 0 - 10 = -10.
    EXPECT_LT(rec->last.relativeVelocity.z, -9.f);
}

TEST_F(PhysicsTest, FixedJointHoldsBelowItsBreakForceAndBreaksAbove) {
    Object* post = Box("post", {0, 1, 0}, {0.3f, 2, 0.3f}, 50);
    auto* joint = post->AddComponent<FixedJoint>();
    joint->breakForce = 5000;
    auto* rec = post->AddComponent<Recorder>();
    Run(1.f);
    EXPECT_NEAR(post->Position().y, 1.f, 0.01f) << "held against gravity (490 N)";
    EXPECT_EQ(rec->jointBreaks, 0);

    post->GetComponent<Rigidbody>()->AddForce({20000, 0, 0});
    Run(0.1f);
    EXPECT_EQ(rec->jointBreaks, 1);
    EXPECT_EQ(post->GetComponent<FixedJoint>(), nullptr) << "a broken joint removes itself";
    Run(1.f);
    EXPECT_LT(post->Position().y, 0.f) << "free to fall once broken";
}

// Queries skip rebuilding while nothing changed, so every kind of change must reach the world.
TEST_F(PhysicsTest, ChangesAfterTheWorldIsBuiltReachTheNextQueryOrStep) {
    Box("ground", {0, -0.5f, 0}, {40, 1, 40});
    Object* crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1}, 10);
    Object* post = Box("post", {-5, 3, 0}, {0.3f, 2, 0.3f}, 50);
    Run(0.1f);
    // The ray reaches from 5 down to 0.5, short of the ground's top at 0, so it can only hit
    // something standing at x = 5. The box added next has its top at 1, within reach.
    ASSERT_FALSE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, 4.5f));

    Box("late wall", {5, 0.5f, 0}, {1, 1, 1});
    EXPECT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, 4.5f)) << "a collider added later is seen";

    auto* body = crate->GetComponent<Rigidbody>();
    body->SetCenterOfMass({0, 0.25f, 0});
    // The query between the change and the check brings the world up to date without a step.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.f));
    EXPECT_NEAR(body->WorldCenterOfMass().y, crate->Position().y + 0.25f, 1e-3f) << "a new centre of mass is built";

    post->AddComponent<FixedJoint>();
    EXPECT_TRUE(Physics::Raycast({-5, 10, 0}, {0, -1, 0}, 10.f));
    Run(1.f);
    // The post fell for only 0.1 s before the joint was added, about 0.06 m, so it should still be
    // near 2.94. Without the joint it would drop and rest on the ground at 1.
    EXPECT_GT(post->Position().y, 2.9f) << "a joint added later holds";
}

TEST_F(PhysicsTest, NewRuntimeStartsWithAnEmptyWorld) {
    Box("ground", {0, 0, 0}, {10, 1, 10});
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.f));
    std::uint64_t before = PhysicsWorld::Current().StepCount();
    Run(0.1f);
    EXPECT_EQ(PhysicsWorld::Current().StepCount(), before + 5);
}

TEST(PhysicsWorldLife, EachRuntimeHasItsOwnWorld) {
    PhysicsWorld* first = nullptr;
    {
        Runtime rt;
        first = &PhysicsWorld::Current();
        SceneManager::Register("physics_life", [](Scene&) {});
        SceneManager::LoadScene("physics_life");
        Object* o = Object::Create("g");
        o->AddComponent<BoxCollider>();
        EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.f));
    }
    Runtime rt;
    // Loaded without registering again: the scene name outlives the runtime it was registered
    // under.
    SceneManager::LoadScene("physics_life");
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.f)) << "the old world's box is gone";
    (void)first;
}

} // namespace
