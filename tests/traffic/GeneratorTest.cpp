// The traffic pool around a player: spawning only out of sight and within reach, each spawn
// point used by one car at a time, no scan with a full pool, recycling beyond reach, and no
// traffic while online.
#include "TrafficFixture.h"

#include "engine/core/Random.h"
#include "game/city/TrafficGenerator.h"
#include "game/city/WayHelper.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace engine;
using namespace traffic_test;

struct Pool {
    World w;
    TrafficGenerator* gen = nullptr;
    Object* player = nullptr;
    std::vector<WayPoint*> points;

    // spawn points every 10 m along x, from the player outwards to 600 m on both sides, each
    // on its own short lane: 28 of them lie between 120 and 260 m
    explicit Pool(int cars) {
        Random::Seed(7);
        player = Object::Create("player");
        gen = Object::Create("generator")->AddComponent<TrafficGenerator>();
        gen->distToGenerate = 120;
        gen->distToDestroy = 260;
        for (int i = 0; i <= 120; ++i) {
            float x = i <= 60 ? 10.f * float(i) : -10.f * float(i - 60);
            auto lane = MakeChain({{x, 0, 0}, {x, 0, 50}, {x, 0, 100}});
            points.push_back(lane[0]);
            gen->points.push_back(lane[0]);
        }
        gen->highwayPointsStartIndex = 60;
        for (int k = 0; k < cars; ++k) gen->trafficCars.push_back(MakeTrafficCar({0, 0, -50.f - 10.f * float(k)}));
        gen->playerCars.push_back(player);
    }
    std::vector<TrafficController*> Active() const {
        std::vector<TrafficController*> out;
        for (auto& c : gen->trafficCars)
            if (c->GetObject()->ActiveSelf()) out.push_back(c.Get());
        return out;
    }
    void Frames(int n) { w.rt.StepFrames(n, 1.f / 60.f); }
};

TEST(TrafficGenerator, SpawnsOutOfSightWithinReachOnePerPoint) {
    // more cars than places: every place gets one car, the rest stay free over several passes
    Pool p(30);
    p.Frames(30);
    EXPECT_EQ(int(p.Active().size()), 28);
    EXPECT_EQ(p.gen->activeTrafficCars, 28);
    std::set<const WayPoint*> used;
    for (size_t c = 0; c < p.gen->trafficCars.size(); ++c) {
        const WayPoint* from = p.gen->genWayPoints[c].Get();
        EXPECT_EQ(from != nullptr, p.gen->trafficCars[c]->GetObject()->ActiveSelf());
        if (!from) continue;
        EXPECT_TRUE(used.insert(from).second) << "spawn point used twice";
        const float d = glm::length(from->GetObject()->Position() - p.player->Position());
        EXPECT_GE(d, 120.f);
        EXPECT_LT(d, 260.f);
        // heading for the point's successor, at the street or the highway speed
        TrafficController* t = p.gen->trafficCars[c].Get();
        EXPECT_EQ(t->curWayPoint.Get(), from->Next());
        const int index = int(std::find(p.points.begin(), p.points.end(), from) - p.points.begin());
        EXPECT_EQ(t->maxSpeed, index < 60 ? 60.f : 130.f);
    }
}

TEST(TrafficGenerator, AFullPoolScansNothing) {
    Pool p(4);
    p.Frames(12);
    ASSERT_EQ(int(p.Active().size()), 4);
    p.Frames(6);
    EXPECT_EQ(p.gen->PointsVisited(), 0);
}

TEST(TrafficGenerator, CarsBeyondReachAreRecycledAndTheirPointsFreed) {
    Pool p(6);
    p.Frames(12);
    ASSERT_EQ(int(p.Active().size()), 6);
    // the player drives far away from all of them: every car goes back, none comes near it
    p.player->SetPosition({0, 0, 2000});
    p.Frames(12);
    EXPECT_EQ(p.gen->activeTrafficCars, 0);
    EXPECT_TRUE(p.Active().empty());
    for (auto& g : p.gen->genWayPoints) EXPECT_EQ(g.Get(), nullptr);
    for (auto& c : p.gen->trafficCars) EXPECT_EQ(c->curWayPoint.Get(), nullptr);
    // back again: the pool fills anew
    p.player->SetPosition({0, 0, 0});
    p.Frames(12);
    EXPECT_EQ(int(p.Active().size()), 6);
}

// A car that cannot get free is taken off the road, but not while a player is close enough to
// see it vanish.
TEST(TrafficGenerator, AStrandedCarIsRecycledOnlyOutOfSight) {
    Pool p(1);
    p.Frames(12);
    ASSERT_EQ(int(p.Active().size()), 1);
    TrafficController* car = p.Active()[0];
    const Vec3 at = car->GetObject()->Position();
    // boxed in where it stands
    MakeBox(at + Vec3(0, 1, 2.8f), {6, 2, 1}, 0);
    MakeBox(at + Vec3(0, 1, -3.2f), {6, 2, 1}, 0);
    MakeBox(at + Vec3(2.1f, 1, 0), {1, 2, 7}, 0);
    MakeBox(at + Vec3(-2.1f, 1, 0), {1, 2, 7}, 0);
    p.player->SetPosition(at + Vec3(0, 0, -30));
    for (int i = 0; i < 3600 && !car->Stranded(); ++i) p.Frames(1);
    ASSERT_TRUE(car->Stranded());
    p.Frames(12);
    EXPECT_TRUE(car->GetObject()->ActiveSelf()) << "vanished 30 m from the player";
    p.player->SetPosition(at + Vec3(0, 0, -200));
    p.Frames(12);
    EXPECT_FALSE(car->GetObject()->ActiveSelf() && p.gen->genWayPoints[0].Get() && car->Stranded())
        << "still stranded on the road out of sight";
}

TEST(TrafficGenerator, NoTrafficOnlineAndBackAfterDisconnecting) {
    Pool p(5);
    p.Frames(12);
    ASSERT_EQ(int(p.Active().size()), 5);
    TrafficGenerator::online = true;
    p.Frames(12);
    EXPECT_TRUE(p.Active().empty());
    EXPECT_TRUE(p.gen->paused);
    TrafficGenerator::online = false;
    p.Frames(12);
    EXPECT_EQ(int(p.Active().size()), 5);
}

} // namespace

namespace {

using namespace engine;
using namespace traffic_test;

// The outline follows a closed loop once round, stops before the closing link of an open one,
// after a link into another parent's points, and after 399 links at most.
TEST(WayHelper, FollowsTheChainAsFarAsItShould) {
    World w;
    auto loop = MakeChain({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
    auto* h = Object::Create("helper")->AddComponent<WayHelper>();
    h->startPoint = loop[0];
    h->closed = true;
    EXPECT_EQ(h->Links().size(), 4u);
    h->closed = false;
    EXPECT_EQ(h->Links().size(), 3u);
    // the third point moves under another parent: the link into it is the last
    loop[2]->GetObject()->SetParent(Object::Create("other"));
    EXPECT_EQ(h->Links().size(), 2u);
    std::vector<Vec3> many;
    for (int i = 0; i < 500; ++i) many.push_back({float(i), 0, 0});
    h->startPoint = MakeChain(many)[0];
    EXPECT_EQ(h->Links().size(), 399u);
}

} // namespace
