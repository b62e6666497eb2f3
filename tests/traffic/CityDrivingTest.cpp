// The drivers in the city itself: a rival finishes every race route within a time bound of
// its length, and traffic on the lane loops keeps moving for five simulated minutes.
#include "TrafficFixture.h"

#include "content/cars/CarModelBuilder.h"
#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "content/city/CitySurfaces.h"
#include "engine/core/Random.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "game/city/TrafficGenerator.h"
#include "game/city/TrafficPool.h"
#include "game/world/TrafficSpawnPoints.h"
#include "game/car/ConvertToRival.h"
#include "game/records/CarParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace {

using namespace engine;
using namespace traffic_test;
using namespace content::city;

struct City {
    explicit City(bool streetObjects = false) {
        SceneManager::Register("city_traffic", [](Scene&) {});
        SceneManager::LoadScene("city_traffic");
        Time::SetFixedDeltaTime(0.02f);
        GameLayers::RegisterNames();
        world = BuildCityWorld(streetObjects);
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

// Drives each race route (or those named) with the driver `seat` puts in a car at the route's
// start, facing its second point, within a time bound of the route's length. A car `alone` has
// no put-back to fall back on.
template <class Seat>
void DriveRoutes(City& c, Seat seat, bool alone, const std::set<std::string>& only = {}) {
    const CityLayout& city = CityLayout::Get();
    ASSERT_EQ(city.routes.size(), 15u);
    for (const RouteDef& r : city.routes) {
        if (!only.empty() && !only.count(r.name)) continue;
        const std::string id = RaceTypeName(r.type) + " " + std::to_string(r.index) + " " + r.name;
        std::vector<Vec3> pts;
        for (Vec2 p : r.points) pts.push_back({p.x, 0.3f, p.y});
        auto chain = MakeChain(pts);
        Vec2 a = r.points[0], b = r.points[1];
        AIController* rival = seat(Vec3(a.x, 0.1f, a.y), glm::degrees(std::atan2(b.x - a.x, b.y - a.y)));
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
        if (!alone) EXPECT_GE(slowest, rival->speedAt90) << id << " at " << slowestAt.x << "," << slowestAt.y;
        EXPECT_TRUE(finished) << id << " (" << length << " m) stuck at " << rival->GetObject()->Position().x << ","
                              << rival->GetObject()->Position().z << " heading for point "
                              << (std::find(chain.begin(), chain.end(), rival->curWayPoint.Get()) - chain.begin()) << " of "
                              << chain.size() << " at " << controller->speedKmh << " km/h after " << step * 0.02f << " s";
        if (alone) EXPECT_EQ(rival->PutBackCount(), 0) << id;
        Object::DestroyImmediate(rival->GetObject());
        for (WayPoint* w : chain) Object::DestroyImmediate(w->GetObject());
    }
}

TEST(CityDriving, ARivalFinishesEveryRaceRoute) {
    City c;
    DriveRoutes(c, [](Vec3 at, float yaw) { return MakeRival(at, yaw); }, false);
}

// The autoplay's driver in a dealer's car, among the lamp posts and signs, with no put-back to
// fall back on (the car is the player's own): it has to be slow enough where a point counts as
// reached to make the crossing's turn, or it runs wide into the corner plot across the street.
// These routes are the ones where it did.
TEST(CityDriving, TheRivalsDriverInTheFirstDealerCarFinishesTheCrossingTurnsAmongStreetObjects) {
    City c(true);
    content::RegisterCarContent();
    std::vector<std::unique_ptr<Object>> models;
    DriveRoutes(
        c,
        [&](Vec3 at, float yaw) {
            models.push_back(content::MakeCarTemplate(CarParams::GetCarNameById(0)));
            Object* car = Object::Instantiate(*models.back(), nullptr);
            car->SetPosition(at);
            car->SetEulerAngles({0, yaw, 0});
            content::SetCarPositionToFloor(*car, 0.f);
            AIController* ai = SeatRivalDriver(car, 0);
            ai->playerCar = car; // always in its own sight: never put back
            c.rt.Step(0.02f);
            return ai;
        },
        true, {"Suburb Sprint", "Crosstown", "Suburb Steps", "Quay Roundabout", "Downtown Cross"});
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

// The city's own traffic as the game makes it (its pool of 30 catalogue cars with their real
// brakes, spawning and recycling round a player standing at the start), three minutes of fixed
// steps: most cars keep moving. Judged from the first minute on, every 10 s, over the cars on
// the road the whole window since they were last placed: on average at least 80 % moved more
// than 10 m in the last 10 s (cars wait at crossings now and then), and in every 30 s window at
// least 80 % moved more than 10 m (no knot of cars stands for good). Measured when written:
// 92 % on average and 100 % in every 30 s window; the drivers as they were before the waiting
// ring, queue patience and unstick rules gave 68 % and 60 %.
TEST(CityDriving, MostPoolCarsKeepMovingWithTheGameCarsBrakes) {
    City c;
    content::RegisterCarContent();
    Random::Seed(5);
    auto* spawns = c.world.root->GetComponentInChildren<TrafficSpawnPoints>(true);
    ASSERT_TRUE(spawns);
    Object* player = Object::Create("player");
    player->SetPosition(c.world.playerStart->Position());
    Ref<Object> playerRef = player;
    TrafficGenerator* gen = AddTraffic(spawns, [playerRef] { return playerRef.Get(); });
    constexpr int kSeconds = 180, kSteps = 50; // steps of 0.02 s a second
    struct Track {
        std::vector<Vec3> at;     // each second
        std::vector<int> placed;  // how often it had been placed by then
        int placings = 0;
        Vec3 last{0.f};
    };
    std::vector<Track> cars(30);
    std::vector<float> tenSeconds, thirtySeconds;
    std::string worst;
    for (int sec = 1; sec <= kSeconds; ++sec) {
        for (int i = 0; i < kSteps; ++i) {
            c.rt.Step(0.02f);
            for (size_t k = 0; k < gen->trafficCars.size() && k < cars.size(); ++k) {
                // a recycled car, or one placed anew (a jump no car drives in a step)
                const Vec3 p = gen->trafficCars[k]->GetObject()->Position();
                if (!gen->genWayPoints[k] || glm::length(p - cars[k].last) > 3) ++cars[k].placings;
                cars[k].last = p;
            }
        }
        for (size_t k = 0; k < cars.size(); ++k) {
            const bool there = k < gen->trafficCars.size();
            cars[k].at.push_back(there ? cars[k].last : Vec3(0.f));
            cars[k].placed.push_back(there ? cars[k].placings : -1);
        }
        if (sec < 60 || sec % 10 != 0) continue;
        for (int window : {10, 30}) {
            int judged = 0, moved = 0;
            for (size_t k = 0; k < cars.size(); ++k) {
                const size_t now = size_t(sec - 1), then = size_t(sec - 1 - window);
                if (cars[k].placed[then] < 0 || cars[k].placed[then] != cars[k].placed[now]) continue;
                ++judged;
                if (glm::length(cars[k].at[now] - cars[k].at[then]) > 10) ++moved;
            }
            ASSERT_GT(judged, 5) << "hardly a car stayed on the road " << window << " s at " << sec << " s";
            const float share = float(moved) / float(judged);
            (window == 10 ? tenSeconds : thirtySeconds).push_back(share);
            if (window == 30 && share < 0.8f)
                worst += " " + std::to_string(moved) + "/" + std::to_string(judged) + " at " + std::to_string(sec) + " s";
        }
    }
    EXPECT_EQ(gen->trafficCars.size(), 30u);
    float mean = 0;
    for (float f : tenSeconds) mean += f / float(tenSeconds.size());
    EXPECT_GE(mean, 0.8f) << "cars that moved 10 m in 10 s, on average";
    EXPECT_TRUE(worst.empty()) << "30 s windows where fewer than 80 % moved 10 m:" << worst;
}

} // namespace
