// The drivers in the city itself: a rival finishes every race route within a time bound of
// its length, and traffic on the lane loops keeps moving for five simulated minutes.
#include "TrafficFixture.h"

#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "content/city/CitySurfaces.h"
#include "engine/core/Random.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "game/city/TrafficGenerator.h"
#include "game/world/TrafficSpawnPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using namespace engine;
using namespace traffic_test;
using namespace content::city;

struct City {
    City() {
        SceneManager::Register("city_traffic", [](Scene&) {});
        SceneManager::LoadScene("city_traffic");
        Time::SetFixedDeltaTime(0.02f);
        GameLayers::RegisterNames();
        world = BuildCityWorld(false);
        rt.Step(0.02f);
    }
    Runtime rt;
    CityObjects world;
};

float Length(const std::vector<Vec2>& pts) {
    float l = 0;
    for (size_t i = 1; i < pts.size(); ++i) l += glm::length(pts[i] - pts[i - 1]);
    return l;
}

TEST(CityDriving, ARivalFinishesEveryRaceRoute) {
    City c;
    const CityLayout& city = CityLayout::Get();
    ASSERT_EQ(city.routes.size(), 15u);
    for (const RouteDef& r : city.routes) {
        const std::string id = RaceTypeName(r.type) + " " + std::to_string(r.index) + " " + r.name;
        std::vector<Vec3> pts;
        for (Vec2 p : r.points) pts.push_back({p.x, 0.3f, p.y});
        auto chain = MakeChain(pts);
        Vec2 a = r.points[0], b = r.points[1];
        AIController* rival = MakeRival({a.x, 0.1f, a.y}, glm::degrees(std::atan2(b.x - a.x, b.y - a.y)));
        ApplyCitySurfaces(*rival->GetObject()->GetComponent<CarDynamics>());
        rival->prevWayPoint = chain[0];
        rival->curWayPoint = chain[1];
        const Vec3 fin = pts[pts.size() - 2];
        // at least 25 km/h on average, and 20 s for the start
        const float length = Length(r.points);
        const int bound = int((length / (25 / 3.6f) + 20) / 0.02f);
        auto* controller = rival->GetObject()->GetComponent<CarController>();
        int step = 0;
        bool finished = false;
        // the 100 m after each kink of a ring corner (shallow kinks), the last one onto the
        // straight among them: no slower than a right-angle corner is taken (the first point
        // is left out: the rival starts from a standstill there)
        float slowest = 1000;
        Vec2 slowestAt{0.f};
        for (; step < bound && !finished; ++step) {
            c.rt.Step(0.02f);
            const Vec3 at = rival->GetObject()->Position();
            finished = glm::length(at - fin) < 12;
            const size_t heading = size_t(std::find(chain.begin(), chain.end(), rival->curWayPoint.Get()) - chain.begin());
            for (size_t k = heading - 1; k > 1 && k + 1 < pts.size() && k + 3 > heading; --k) {
                const float kink = glm::degrees(std::acos(std::clamp(
                    glm::dot(glm::normalize(r.points[k] - r.points[k - 1]), glm::normalize(r.points[k + 1] - r.points[k])), -1.f, 1.f)));
                if (kink > 5 && kink < 30 && glm::length(Vec2(at.x, at.z) - r.points[k]) < 100 &&
                    std::fabs(controller->speedKmh) < slowest)
                    slowest = std::fabs(controller->speedKmh), slowestAt = {at.x, at.z};
            }
        }
        EXPECT_GE(slowest, rival->speedAt90) << id << " at " << slowestAt.x << "," << slowestAt.y;
        EXPECT_TRUE(finished) << id << " (" << length << " m) stuck at " << rival->GetObject()->Position().x << ","
                              << rival->GetObject()->Position().z << " heading for point "
                              << (std::find(chain.begin(), chain.end(), rival->curWayPoint.Get()) - chain.begin()) << " of "
                              << chain.size() << " at " << rival->GetObject()->GetComponent<CarController>()->speedKmh
                              << " km/h after " << step * 0.02f << " s";
        Object::DestroyImmediate(rival->GetObject());
        for (WayPoint* w : chain) Object::DestroyImmediate(w->GetObject());
    }
}

// A pool of 30 around a player standing at the city's start, for five simulated minutes: no
// car stands still for more than 20 s unless it is queueing behind another car.
TEST(CityDriving, TrafficKeepsMovingForFiveMinutes) {
    City c;
    Random::Seed(5);
    auto* spawns = c.world.root->GetComponentInChildren<TrafficSpawnPoints>(true);
    ASSERT_TRUE(spawns);
    Object* player = Object::Create("player");
    player->SetPosition(c.world.playerStart->Position());
    auto* gen = Object::Create("generator")->AddComponent<TrafficGenerator>();
    gen->points = spawns->points;
    gen->highwayPointsStartIndex = spawns->highwayPointsStartIndex;
    gen->distToGenerate = 60;
    gen->distToDestroy = 250;
    gen->playerCars.push_back(player);
    for (int k = 0; k < 30; ++k) {
        TrafficController* t = MakeTrafficCar({0, -50.f - 5.f * float(k), 0});
        ApplyCitySurfaces(*t->GetObject()->GetComponent<CarDynamics>());
        gen->trafficCars.push_back(t);
    }
    std::vector<float> still(30, 0);
    float worst = 0;
    std::string worstAt;
    int spawned = 0;
    for (int step = 0; step < 15000; ++step) {
        c.rt.Step(0.02f);
        for (size_t k = 0; k < 30; ++k) {
            TrafficController* t = gen->trafficCars[k].Get();
            const bool active = t->GetObject()->ActiveSelf();
            auto* cc = t->GetObject()->GetComponent<CarController>();
            const bool queued = t->WaitingTime() > 0;
            const bool stopped = active && std::fabs(cc->speedKmh) < 1 && !queued;
            still[k] = stopped ? still[k] + 0.02f : 0;
            if (still[k] > worst) {
                worst = still[k];
                Vec3 p = t->GetObject()->Position();
                worstAt = std::to_string(p.x) + "," + std::to_string(p.z);
            }
        }
        spawned = std::max(spawned, gen->activeTrafficCars);
    }
    EXPECT_GT(spawned, 10);
    EXPECT_LT(worst, 20.f) << "a car stood still away from a queue at " << worstAt;
}

} // namespace
