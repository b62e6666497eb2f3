// The built city in a live headless scene: the lane way points chain into closed loops.
#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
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

} // namespace
