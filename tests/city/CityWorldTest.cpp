// The built city in a live headless scene: the lane way points chain into closed loops, and a
// knocked-over lamp stands back once the player is far enough.
#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/CityObject.h"
#include "game/world/WayPoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;
using namespace content::city;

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
    player->SetPosition(lamp->Position() - Vec3(201, 0, 0));
    s.rt.StepFrames(80, 0.02f);
    EXPECT_FALSE(obj->IsKnockedOver());
    EXPECT_LT(glm::length(lamp->Position() - home), 0.05f);
    EXPECT_NE(lamp->GetComponent<FixedJoint>(), nullptr);
}

} // namespace
