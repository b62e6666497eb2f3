// The race definitions as the city controller loads them: "Races/<type>/race_<n>", a route of
// way points S .. F, T from the start point, and a finish trigger that the route's last
// segment runs through.
#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "game/city/RaceRoute.h"
#include "game/world/GameLayers.h"
#include "game/world/WayPoint.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using namespace content::city;

TEST(RaceResources, FifteenDefinitionsWithTheirRoutesAndAFinishTheRouteRunsThrough) {
    Resources::Reset();
    RegisterRaceResources();
    int found = 0;
    for (const auto& [type, count] : {std::pair{"Sprint", 9}, std::pair{"Drift", 4}, std::pair{"Drag", 2}})
        for (int i = 1; i <= count; ++i) {
            std::string path = std::string("Races/") + type + "/race_" + std::to_string(i);
            auto t = Resources::Load<ObjectTemplate>(path);
            ASSERT_TRUE(t) << path;
            const Object& root = t->Root();
            auto* route = root.GetComponent<RaceRoute>();
            ASSERT_NE(route, nullptr) << path;
            EXPECT_EQ(RaceTypeName(RaceType(route->raceType)), type);
            const RouteDef* def = CityLayout::Get().FindRoute(RaceType(route->raceType), i);
            ASSERT_NE(def, nullptr);
            // the chain from the start point visits the route's points in order and ends at T
            std::vector<Vec3> chain;
            for (Object* w = route->startPoint ? route->startPoint->GetObject() : nullptr; w && chain.size() < 500;
                 w = w->GetComponent<WayPoint>()->nextWayPoint.Get())
                chain.push_back(w->Position());
            ASSERT_EQ(chain.size(), def->points.size()) << path;
            for (size_t k = 0; k < chain.size(); ++k) {
                EXPECT_NEAR(chain[k].x, def->points[k].x, 1e-3f);
                EXPECT_NEAR(chain[k].z, def->points[k].y, 1e-3f);
            }
            if (def->type == RaceType::Drift) {
                EXPECT_GT(route->maxDriftRaceTime, 0.f);
                EXPECT_GT(route->driftPlace1, route->driftPlace2);
                EXPECT_GT(route->driftPlace2, route->driftPlace3);
            }
            // the finish: a trigger on "Race"; the last link (into F and on to T) runs through it
            Object* finish = root.Find("RaceFinish");
            ASSERT_NE(finish, nullptr);
            EXPECT_EQ(finish->Layer(), GameLayers::Race);
            auto* box = finish->GetComponent<BoxCollider>();
            ASSERT_TRUE(box && box->isTrigger);
            Vec3 before = finish->InverseTransformPoint(chain[chain.size() - 3]);
            Vec3 after = finish->InverseTransformPoint(chain.back());
            EXPECT_LT(before.z, -box->size.z * 0.5f) << path;
            EXPECT_GT(after.z, box->size.z * 0.5f) << path;
            float t0 = -before.z / (after.z - before.z);
            float crossX = before.x + (after.x - before.x) * t0;
            EXPECT_LT(std::abs(crossX), box->size.x * 0.5f) << path;
            ++found;
        }
    EXPECT_EQ(found, 15);
    EXPECT_FALSE(Resources::Load<ObjectTemplate>("Races/Sprint/race_10"));
}

} // namespace
