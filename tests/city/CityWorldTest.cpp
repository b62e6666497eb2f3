// The built city in a live headless scene: the lane way points chain into closed loops, and a
// knocked-over lamp stands back once the player is far enough.
#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "content/city/CitySurfaces.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/CityObject.h"
#include "game/world/WayPoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;
using namespace content::city;

// Checks the built city by running it under a live runtime. CityScene loads an empty scene, builds
// the city into it and runs one step before a test looks at anything; the runtime is a member, so
// it exists before the constructor body loads the scene. The tests then follow way point links,
// drive a lamp's physics frame by frame, or cast rays down through Probe to read the ground.
struct CityScene {
    explicit CityScene(bool props) {
        SceneManager::Register("city_test", [](Scene&) {});
        SceneManager::LoadScene("city_test");
        Time::SetFixedDeltaTime(0.02f);
        world = BuildCityWorld(props);
        rt.Step(0.02f);
    }
    Runtime rt;
    CityObjects world;
};

TEST(CityWorld, LaneWayPointsChainIntoClosedLoops) {
    CityScene s(false);
    const CityLayout& city = CityLayout::Get();
    ASSERT_EQ(s.world.lanes->ChildCount(), int(city.lanes.size()));
    for (int l = 0; l < s.world.lanes->ChildCount(); ++l) {
        Object* loop = s.world.lanes->GetChild(l);
        Object* first = loop->GetChild(0);
        Object* at = first;
        int steps = 0;
        // steps rises only while the walk is not yet back at first, so it ends one below the
        // number of links: a loop of 4 points leaves 3. The cap stops a walk caught in a ring that
        // misses first; steps then ends too high and the count check fails instead of the test
        // hanging.
        do {
            at = at->GetComponent<WayPoint>()->nextWayPoint.Get();
            ASSERT_NE(at, nullptr) << "lane " << l << " ends after " << steps;
        } while (at != first && ++steps <= loop->ChildCount());
        EXPECT_EQ(steps + 1, loop->ChildCount()) << "lane " << l;
    }
}

TEST(CityWorld, AKnockedLampStaysDownWhileThePlayerIsNearAndStandsAgainAt200Metres) {
    CityScene s(true);
    Object* lamp = s.world.root->Find("StreetObjects")->FindDeep("lamp");
    ASSERT_NE(lamp, nullptr);
    Object* player = Object::Create("player");
    auto* obj = lamp->GetComponent<CityObject>();
    obj->car = player;
    Vec3 home = lamp->Position();
    player->SetPosition(home + Vec3(150, 0, 0));
    s.rt.StepFrames(50, 0.02f);
    // nothing falls over by itself
    for (CityObject* o : s.world.root->GetComponentsInChildren<CityObject>()) EXPECT_FALSE(o->IsKnockedOver()) << o->GetObject()->Name() << " at " << o->GetObject()->Position().x << "," << o->GetObject()->Position().z;
    // hit at 54 km/h: well over the 35 km/h the joint holds
    lamp->GetComponent<Rigidbody>()->SetVelocity(Vec3(15, 0, 0));
    s.rt.StepFrames(150, 0.02f);
    ASSERT_TRUE(obj->IsKnockedOver());
    EXPECT_EQ(lamp->GetComponent<FixedJoint>(), nullptr);
    EXPECT_GT(glm::length(lamp->Position() - home), 0.5f);
    // measured from where the lamp lies now
    player->SetPosition(lamp->Position() - Vec3(150, 0, 0));
    s.rt.StepFrames(200, 0.02f);
    EXPECT_TRUE(obj->IsKnockedOver());
    // The lamp was thrown along +x and the player stands on its -x side. If it lies 3 m from home,
    // the player is 201 m from the lamp but 198 m from home, so measuring from home would leave it
    // down.
    player->SetPosition(lamp->Position() - Vec3(201, 0, 0));
    s.rt.StepFrames(80, 0.02f);
    EXPECT_FALSE(obj->IsKnockedOver());
    EXPECT_LT(glm::length(lamp->Position() - home), 0.05f);
    EXPECT_NE(lamp->GetComponent<FixedJoint>(), nullptr);
}

// The ground a tyre finds under p: its height and its physics material.
struct GroundAt {
    float y = -1;
    const PhysicMaterial* material = nullptr;
};
// Casts from height 10 down to -10; the y of p is the world's z. A miss returns the defaults,
// height -1 and no material.
GroundAt Probe(Vec2 p) {
    RaycastHit h;
    GroundAt g;
    if (!Physics::Raycast({p.x, 10, p.y}, {0, -1, 0}, h, 20)) return g;
    g.y = h.point.y;
    // A triangle index of 0 or more is taken to mean a mesh was hit, and the unchecked cast relies
    // on that. Other colliders carry one material for the whole shape.
    if (h.triangleIndex >= 0) g.material = static_cast<MeshCollider*>(h.collider)->MaterialOfTriangle(h.triangleIndex).get();
    else if (h.collider) g.material = h.collider->material.get();
    return g;
}

TEST(CityWorld, TheRoundaboutHasARaisedSolidIslandInsideItsRing) {
    CityScene s(false);
    const CitySurfaces& surf = CitySurfaces::Get();
    // A null material makes the case check the height alone, as for the planter.
    struct Case { const char* where; Vec2 at; float y; const PhysicMaterial* material; };
    const Case cases[] = {
        {"island lawn", kRoundabout + Vec2(6, 3), kKerbHeight + 0.03f, surf.grass.get()},
        {"island kerb", kRoundabout + Vec2(0, -11.5f), kKerbHeight, surf.track.get()},
        {"roundabout ring", kRoundabout + Vec2(0, -16.5f), 0.02f, surf.track.get()},
        {"island planter", kRoundabout, 1.2f, nullptr},
        {"carriageway", {6.5f, 40}, 0.02f, surf.track.get()},
        {"pavement", {7.5f, 40}, kKerbHeight, surf.track.get()},
    };
    for (const Case& c : cases) {
        GroundAt g = Probe(c.at);
        EXPECT_NEAR(g.y, c.y, 0.005f) << c.where;
        if (c.material) {
            EXPECT_EQ(g.material, c.material) << c.where;
        }
    }
}

} // namespace
