// The rivals' seam: a race asks RaceRivals::create for its rivals, ranks the player against
// them by distance along the route, and counts the ones over the line before the player.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/city/Race.h"
#include "game/world/WayPoint.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(RaceRivalsSeam, RivalsAheadByRouteDistanceOrOverTheLineCountBeforeThePlayer) {
    Runtime rt;
    SceneManager::Register("rivals_seam", [](Scene&) {});
    SceneManager::LoadScene("rivals_seam");
    // S (0) -> 100 -> F (300) -> T (400), along +z: the route measures 300 m
    Object* race_obj = Object::Create("race");
    std::vector<Object*> pts;
    for (float z : {0.f, 100.f, 300.f, 400.f}) {
        Object* p = Object::Create("wp", race_obj);
        p->SetPosition({0, 0, z});
        p->AddComponent<WayPoint>();
        if (!pts.empty()) pts.back()->GetComponent<WayPoint>()->nextWayPoint = p;
        pts.push_back(p);
    }
    auto* race = race_obj->AddComponent<Race>();
    race->startPoint = pts[0];
    race->SetUpRoute();
    EXPECT_FLOAT_EQ(race->raceLength, 300);
    ASSERT_EQ(race->Path().wayPoints.size(), 3u); // T has no successor: not measured

    Object* player = Object::Create("player");
    std::vector<Object*> rivalCars;
    int asked = 0, finishedCalls = 0;
    RaceRivals::create = [&](const RaceRivalsRequest& req) {
        asked = req.count;
        std::vector<RaceRival> out;
        for (int k = 0; k < req.count; ++k) {
            Object* car = Object::Create("rival");
            car->SetPosition({0, 0, 5.f * float(k + 1)});
            rivalCars.push_back(car);
            RaceRival r;
            r.car = car;
            r.curWayPoint = [&pts] { return pts[1]; };
            r.finish = [&finishedCalls] { ++finishedCalls; };
            out.push_back(r);
        }
        return out;
    };
    race->playerCar = player;
    race->rivalsCount = 3;
    race->LoadRace();
    RaceRivals::create = nullptr;
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(race->rivalsCount, 3);
    race->canStart = true;
    for (int i = 0; i < 250 && !race->isStarted; ++i) rt.Step(0.02f);
    ASSERT_TRUE(race->isStarted);
    rt.Step(0.02f);
    EXPECT_EQ(race->CurrentPos(), 4); // all three start ahead
    player->SetPosition({0, 0, 60});  // past them all
    rt.Step(0.02f);
    EXPECT_EQ(race->CurrentPos(), 1);
    race->FinishEnter(rivalCars[2]);  // one is over the line: it counts ahead wherever it is
    race->FinishEnter(rivalCars[2]);  // once
    rt.Step(0.02f);
    EXPECT_EQ(race->CurrentPos(), 2);
    EXPECT_EQ(finishedCalls, 1);
    race->FinishEnter(player);
    EXPECT_TRUE(race->isFinished);
    EXPECT_EQ(race->posOnFinish, 2);
    race->FinishEnter(rivalCars[0]);  // after the player: the place stays
    EXPECT_EQ(race->posOnFinish, 2);
}

} // namespace
