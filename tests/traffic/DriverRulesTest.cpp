// The computer drivers' rules on one input step: the cornering speed, what the obstacle rays
// make a traffic car and a rival do, backing out, and the rival's start hold.
#include "TrafficFixture.h"

#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Drivetrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace engine;
using namespace traffic_test;

CarTelemetry Moving(float kmh, int gear = 2) {
    CarTelemetry t;
    t.speedKmh = kmh;
    t.speed = kmh / 3.6f;
    t.gear = gear;
    t.neutralGear = 1, t.firstGear = 2, t.firstReverseGear = 0, t.gearCount = 8;
    t.automatic = true;
    t.minRPM = 900, t.maxRPM = 7000, t.rpm = 3000;
    return t;
}

struct Corner {
    float turn, dist, maxSpeed, want;
    float speedAt90 = 30;
};

class Cornering : public ::testing::TestWithParam<Corner> {};

// At 60 km/h with speedAt90 30 and 3 s from 100 km/h: a 90 degree turn 10 m ahead is due
// (10/60 < 3 × 0.3), 100 m ahead it is not; a 5 degree kink never counts, even for a car
// whose speedAt90 would make it 36 km/h; a turn whose speed
// is above the car's leaves no limit; the cap of maxSpeed applies over all of it.
INSTANTIATE_TEST_SUITE_P(Cases, Cornering,
                         ::testing::Values(Corner{5, 10, 0, 1000}, Corner{5, 2, 0, 1000, 2}, Corner{90, 10, 0, 30},
                                           Corner{90, 100, 0, 1000}, Corner{60, 10, 0, 45}, Corner{45, 10, 0, 1000},
                                           Corner{5, 10, 50, 50}, Corner{90, 10, 20, 20}));

TEST_P(Cornering, TargetSpeedFollowsTheTurnAhead) {
    const Corner c = GetParam();
    World w;
    TrafficController* t = MakeTrafficCar({0, 0, 0});
    w.rt.Step(0.02f);
    t->GetObject()->SetPosition({0, 0, 0});
    t->GetObject()->SetEulerAngles({0, 0, 0});
    const float a = glm::radians(c.turn);
    auto chain = MakeChain({{0, 0, -10}, {0, 0, c.dist}, {60 * std::sin(a), 0, c.dist + 60 * std::cos(a)}});
    t->prevWayPoint = chain[0];
    t->curWayPoint = chain[1];
    t->maxSpeed = c.maxSpeed;
    t->speedAt90 = c.speedAt90;
    t->roadWidth = 1; // not reached at 2 m
    CarInput in;
    t->Sample(Moving(60), 0.02f, in);
    EXPECT_NEAR(t->CurMaxSpeed(), c.want, 0.01f) << c.turn << " degrees " << c.dist << " m";
    // the pedals follow the target: over it by more than 5 brakes, under it accelerates
    EXPECT_EQ(in.brake > 0, c.want + 5 < 60);
    EXPECT_EQ(in.throttle > 0, c.want > 60);
}

struct Blocked {
    int layer;
    float gap;        // from the front ray points to the obstacle
    bool bothRays;
    bool rival;
    bool brakes, backsOut;
    float steerSign;  // 0: no steering away
};

class Obstacles : public ::testing::TestWithParam<Blocked> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, Obstacles,
    ::testing::Values(
        // traffic waits behind any car ...
        Blocked{GameLayers::Traffic, 3, true, false, true, false, 0},
        Blocked{GameLayers::PlayerCar, 0.3f, true, false, true, false, 0},
        Blocked{GameLayers::Opponent, 3, false, false, true, false, 0},
        // ... steers away from other things and backs out of them when they touch
        Blocked{0, 3, false, false, false, false, 1}, Blocked{0, 0.3f, true, false, false, true, 0},
        Blocked{0, 0.3f, false, false, false, true, 1},
        // a rival never brakes: it steers away or backs out, cars or not
        Blocked{GameLayers::Traffic, 3, false, true, false, false, 1},
        Blocked{GameLayers::PlayerCar, 0.3f, true, true, false, true, 0},
        Blocked{0, 0.3f, true, true, false, true, 0}));

TEST_P(Obstacles, WaitSteerAwayOrBackOut) {
    const Blocked b = GetParam();
    World w;
    WayDriver* d = b.rival ? static_cast<WayDriver*>(MakeRival({0, 0, 0})) : MakeTrafficCar({0, 0, 0});
    // both rays, or only the left one (x -0.8)
    const float width = b.bothRays ? 4.f : 0.6f, x = b.bothRays ? 0.f : -0.9f;
    MakeBox({x, 0.6f, 2.0f + b.gap + 0.5f}, {width, 1.2f, 1}, b.layer);
    w.rt.Step(0.02f);
    d->GetObject()->SetPosition({0, 0, 0});
    d->GetObject()->SetEulerAngles({0, 0, 0});
    auto chain = MakeChain({{0, 0, -10}, {0, 0, 80}, {0, 0, 160}});
    d->prevWayPoint = chain[0];
    d->curWayPoint = chain[1];
    CarInput in;
    d->Sample(Moving(b.gap < 0.5f ? 0.f : 15.f), 0.02f, in); // touching: standing
    EXPECT_EQ(in.brake == 1 && in.throttle == 0, b.brakes);
    if (b.rival) EXPECT_EQ(in.brake, 0);
    EXPECT_EQ(d->MovingReverse(), b.backsOut);
    if (b.steerSign != 0 && !b.backsOut) EXPECT_NEAR(in.steer, b.steerSign, 1e-4f); // below 20 km/h: full lock
}

// Hemmed in against a wall with its way point straight ahead, a traffic car backs out in
// reverse until its rear rays meet the wall behind it.
TEST(BackingOut, ReversesUntilARearRayHits) {
    World w;
    TrafficController* t = MakeTrafficCar({0, 0, 0});
    MakeBox({0, 1, 2.0f + 0.2f + 0.5f}, {6, 2, 1}, 0);
    MakeBox({0, 1, -8}, {6, 2, 1}, 0); // 5 m behind the tail
    auto chain = MakeChain({{0, 0, -3}, {0, 0, 60}, {0, 0, 120}});
    w.rt.StepFrames(25, 0.02f);
    t->prevWayPoint = chain[0];
    t->curWayPoint = chain[1];
    float least = 0;
    bool reversed = false, stopped = false;
    for (int i = 0; i < 600; ++i) {
        w.rt.Step(0.02f);
        least = std::min(least, t->GetObject()->Position().z);
        reversed = reversed || t->MovingReverse();
        if (reversed && !t->MovingReverse()) stopped = true;
        if (stopped) break;
    }
    EXPECT_TRUE(reversed);
    EXPECT_LT(least, -1.5f) << "backed out only to " << least;
    EXPECT_TRUE(stopped) << "still backing out at " << t->GetObject()->Position().z;
    EXPECT_GT(least, -7.5f + 2.26f - 0.3f) << "went through the rear wall";
}

// Nose 0.3 m from a long wall, its lane running along the wall 2.3 m from it and its way point
// beside the car: steering away from the wall puts the point behind, backing out clears the
// rays, steering for the point finds the wall again, and the car creeps to and fro on the spot.
// It gets free and drives on along the lane, whichever side and slant it was left at.
struct Wedged {
    float pointX, pointZ, yaw;
    friend std::ostream& operator<<(std::ostream& o, const Wedged& w) {
        return o << "point " << w.pointX << "," << w.pointZ << " yaw " << w.yaw;
    }
};

class WedgedCar : public ::testing::TestWithParam<Wedged> {};

INSTANTIATE_TEST_SUITE_P(Cases, WedgedCar,
                         ::testing::Values(Wedged{8, 0, 0}, Wedged{6, 0, 0}, Wedged{-8, 0, 0}, Wedged{7, -1, -20},
                                           Wedged{10, 1, -30}, Wedged{8, 0, 45}));

TEST_P(WedgedCar, GetsFreeOfAWallBesideItsWayPoint) {
    const Wedged c = GetParam();
    World w;
    TrafficController* t = MakeTrafficCar({0, 0, 0}, c.yaw);
    t->brakeTime100 = 0.7f;
    t->speedAt90 = 25;
    t->maxSpeed = 60;
    MakeBox({0, 1, 2.0f + 0.3f + 0.5f}, {40, 2, 1}, 0);
    auto lane = MakeChain({{-30, 0, c.pointZ}, {c.pointX, 0, c.pointZ}, {c.pointX + 40, 0, c.pointZ},
                           {c.pointX + 80, 0, c.pointZ}, {c.pointX + 120, 0, c.pointZ}});
    w.rt.StepFrames(25, 0.02f);
    t->prevWayPoint = lane[0];
    t->curWayPoint = lane[1];
    float took = -1;
    for (int i = 0; i < 1500 && took < 0; ++i) {
        w.rt.Step(0.02f);
        if (t->curWayPoint.Get() == lane[4]) took = float(i) * 0.02f;
    }
    const Vec3 at = t->GetObject()->Position();
    EXPECT_GT(took, 0.f) << "still caught at " << at.x << "," << at.z << " heading for point "
                         << (std::find(lane.begin(), lane.end(), t->curWayPoint.Get()) - lane.begin());
    EXPECT_LT(took, 30.f);
    EXPECT_FALSE(t->Stranded());
}

// Walls close round a car standing at the origin facing +z.
void BoxIn() {
    MakeBox({0, 1, 2.8f}, {6, 2, 1}, 0);
    MakeBox({0, 1, -3.2f}, {6, 2, 1}, 0);
    MakeBox({2.1f, 1, 0}, {1, 2, 7}, 0);
    MakeBox({-2.1f, 1, 0}, {1, 2, 7}, 0);
}

// Boxed in on all four sides nothing frees a car: after its tries it counts as stranded, and
// put back on the road it starts afresh.
TEST(Unstick, ACarThatCannotGetFreeIsStrandedAfterItsTries) {
    World w;
    TrafficController* t = MakeTrafficCar({0, 0, 0});
    BoxIn();
    auto lane = MakeChain({{-30, 0, 0}, {8, 0, 0}, {48, 0, 0}});
    w.rt.StepFrames(25, 0.02f);
    t->prevWayPoint = lane[0];
    t->curWayPoint = lane[1];
    int most = 0;
    for (int i = 0; i < 2500 && !t->Stranded(); ++i) {
        w.rt.Step(0.02f);
        most = std::max(most, t->UnstickTries());
    }
    EXPECT_TRUE(t->Stranded()) << most << " tries in 50 s";
    t->GetObject()->SetActive(false);
    t->GetObject()->SetActive(true);
    EXPECT_EQ(t->UnstickTries(), 0);
}

// A rival boxed in the same way is put back where it last was on its way, facing the point it
// heads for, so the race stays finishable; not while the player is near enough to see it.
TEST(Unstick, AStrandedRivalIsPutBackOnItsWayOutOfThePlayersSight) {
    for (float playerAt : {500.f, 30.f}) {
        World w;
        AIController* a = MakeRival({0, 0, 0});
        BoxIn();
        auto way = MakeChain({{-30, 0, 0}, {30, 0, 0}, {70, 0, 0}});
        Object* player = Object::Create("player");
        player->SetPosition({0, 0, playerAt});
        a->playerCar = player;
        w.rt.StepFrames(25, 0.02f);
        a->prevWayPoint = way[0];
        a->curWayPoint = way[1];
        for (int i = 0; i < 2500 && a->PutBackCount() == 0; ++i) w.rt.Step(0.02f);
        if (playerAt < a->sightDistance) {
            EXPECT_EQ(a->PutBackCount(), 0) << "put back in the player's sight";
            EXPECT_TRUE(a->Stranded());
            continue;
        }
        ASSERT_EQ(a->PutBackCount(), 1);
        const Vec3 at = a->GetObject()->Position(), fwd = a->GetObject()->Forward();
        EXPECT_NEAR(at.x, -30, 0.5f);
        EXPECT_NEAR(at.z, 0, 0.5f);
        EXPECT_GT(fwd.x, 0.99f) << "facing the point it heads for";
        EXPECT_FALSE(a->Stranded());
        EXPECT_EQ(a->curWayPoint.Get(), way[1]);
    }
}

// Two traffic cars nose to nose, each heading past the other: both wait, then the one with the
// lower id backs out and the other drives on.
TEST(BackingOut, TwoCarsFacingEachOtherDoNotWaitForEver) {
    World w;
    TrafficController* a = MakeTrafficCar({0, 0, 0});
    TrafficController* b = MakeTrafficCar({0.3f, 0, 9}, 180);
    auto ahead = MakeChain({{0, 0, -5}, {0, 0, 100}, {0, 0, 200}});
    auto back = MakeChain({{0.3f, 0, 14}, {0.3f, 0, -100}, {0.3f, 0, -200}});
    w.rt.StepFrames(25, 0.02f);
    a->prevWayPoint = ahead[0], a->curWayPoint = ahead[1];
    b->prevWayPoint = back[0], b->curWayPoint = back[1];
    TrafficController* first = a->DriverId() < b->DriverId() ? a : b;
    const Vec3 firstStart = first->GetObject()->Position(), firstAhead = first->GetObject()->Forward();
    float bothWaiting = 0, longest = 0, gaveWay = 0;
    for (int i = 0; i < 1500; ++i) {
        w.rt.Step(0.02f);
        bothWaiting = a->WaitingTime() > 0 && b->WaitingTime() > 0 ? bothWaiting + 0.02f : 0;
        longest = std::max(longest, bothWaiting);
        gaveWay = std::max(gaveWay, -glm::dot(first->GetObject()->Position() - firstStart, firstAhead));
    }
    EXPECT_LT(longest, 5.f);
    EXPECT_GT(gaveWay, 1.f) << "the lower id did not back out";
}

// Three traffic cars round a junction, each nose to the side of the next and heading past it:
// each waits for the next, round the ring. The ring is broken (the two-car rule alone would
// leave them there for ever) and every car gets on its way.
TEST(BackingOut, ThreeCarsWaitingRoundARingDoNotWaitForEver) {
    World w;
    std::vector<TrafficController*> cars;
    std::vector<std::vector<WayPoint*>> lanes;
    for (int k = 0; k < 3; ++k) {
        const float at = glm::radians(120.f * float(k)), next = glm::radians(120.f * float(k + 1));
        const Vec3 p(6 * std::sin(at), 0, 6 * std::cos(at)), q(6 * std::sin(next), 0, 6 * std::cos(next));
        const Vec3 dir = glm::normalize(q - p);
        cars.push_back(MakeTrafficCar(p, glm::degrees(std::atan2(dir.x, dir.z))));
        lanes.push_back(MakeChain({p - dir * 5.f, p + dir * 80.f, p + dir * 160.f}));
    }
    w.rt.StepFrames(25, 0.02f);
    std::vector<Vec3> start;
    for (int k = 0; k < 3; ++k) {
        cars[size_t(k)]->prevWayPoint = lanes[size_t(k)][0], cars[size_t(k)]->curWayPoint = lanes[size_t(k)][1];
        start.push_back(cars[size_t(k)]->GetObject()->Position());
    }
    float allWaiting = 0, longest = 0;
    for (int i = 0; i < 3000; ++i) {
        w.rt.Step(0.02f);
        bool all = true;
        for (auto* c : cars) all = all && c->WaitingTime() > 0;
        allWaiting = all ? allWaiting + 0.02f : 0;
        longest = std::max(longest, allWaiting);
    }
    EXPECT_GT(longest, 1.f) << "the three never waited on each other: the set-up is no ring";
    EXPECT_LT(longest, 5.f);
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(glm::length(cars[size_t(k)]->GetObject()->Position() - start[size_t(k)]), 30.f) << "car " << k;
}

// Behind a traffic car that stands in its lane and goes nowhere, a traffic car waits a while,
// then tries to get round it, and once its tries are used up it is stranded (the pool takes it
// away out of sight); behind the player's car it waits as long as it takes.
TEST(Queueing, BehindAStuckCarTheWaitEndsBehindThePlayerItDoesNot) {
    for (const bool player : {false, true}) {
        World w;
        TrafficController* t = MakeTrafficCar({0, 0, 0});
        Object* ahead = nullptr;
        if (player) {
            ReferenceCarOptions o;
            o.position = {0, 0, 8};
            o.layer = GameLayers::PlayerCar;
            ahead = ReferenceCar::Create(o);
        } else {
            ahead = MakeTrafficCar({0, 0, 8})->GetObject(); // no way point: it stands
        }
        auto lane = MakeChain({{0, 0, -5}, {0, 0, 100}, {0, 0, 200}});
        w.rt.StepFrames(25, 0.02f);
        t->prevWayPoint = lane[0], t->curWayPoint = lane[1];
        float waited = 0;
        for (int i = 0; i < 4000 && !t->Stranded(); ++i) {
            w.rt.Step(0.02f);
            if (t->UnstickTries() == 0 && t->WaitingTime() > 0) waited = t->WaitingTime();
        }
        if (player) {
            EXPECT_EQ(t->UnstickTries(), 0) << "gave up waiting behind the player";
            EXPECT_GT(t->WaitingTime(), 60.f);
        } else {
            EXPECT_GT(waited, WayDriver::kQueuePatience) << "did not wait its turn first";
            EXPECT_TRUE(t->Stranded());
        }
        EXPECT_LT(glm::length(ahead->Position() - Vec3(0, ahead->Position().y, 8)), 1.f) << "pushed the car ahead away";
    }
}

// In start mode a rival stands on its handbrake and revs around half its rpm range.
TEST(RivalStart, HoldsWithTheHandbrakeWhileRevving) {
    World w;
    AIController* r = MakeRival({0, 0, 0});
    auto chain = MakeChain({{0, 0, -5}, {0, 0, 100}, {0, 0, 200}});
    w.rt.StepFrames(25, 0.02f);
    r->prevWayPoint = chain[0], r->curWayPoint = chain[1];
    r->raceStartMode = true;
    auto* dt = r->GetObject()->GetComponent<Drivetrain>();
    auto* c = r->GetObject()->GetComponent<CarController>();
    const Vec3 start = r->GetObject()->Position();
    float rpmSum = 0;
    int n = 0;
    for (int i = 0; i < 200; ++i) {
        w.rt.Step(0.02f);
        EXPECT_EQ(c->handbrakeInput, 1);
        if (i >= 100) rpmSum += dt->rpm, ++n;
    }
    EXPECT_LT(glm::length(r->GetObject()->Position() - start), 0.3f);
    const float half = (dt->maxRPM - dt->minRPM) * 0.5f;
    EXPECT_NEAR(rpmSum / float(n), half, half * 0.3f);
    // released, it goes
    r->raceStartMode = false;
    w.rt.StepFrames(150, 0.02f);
    EXPECT_GT(r->GetObject()->Position().z, start.z + 5);
}

} // namespace

namespace {

// A traffic car with the game cars' brake figure (0.7 s from 100 km/h) at its 60 km/h cap on a
// lane of points 24 m apart: it is down near its corner speed where it starts to turn, not
// running wide into the buildings at 40 km/h.
TEST(Cornering, ATrafficCarSlowsForACornerBeforeItTurns) {
    World w;
    TrafficController* t = MakeTrafficCar({0, 0, 0});
    t->brakeTime100 = 0.7f;
    t->speedAt90 = 25;
    t->maxSpeed = 60;
    std::vector<Vec3> pts;
    for (int k = 0; k < 8; ++k) pts.push_back({0, 0, -10 + 24.f * float(k)});
    const Vec3 corner = pts.back();
    pts.push_back(corner + Vec3(60, 0, 0));
    pts.push_back(corner + Vec3(120, 0, 0));
    auto chain = MakeChain(pts);
    t->prevWayPoint = chain[0];
    t->curWayPoint = chain[1];
    auto* cc = t->GetObject()->GetComponent<CarController>();
    float atTurn = -1;
    for (int step = 0; step < 1500 && atTurn < 0; ++step) {
        w.rt.Step(0.02f);
        if (t->curWayPoint.Get() == chain[8]) atTurn = cc->speedKmh;
    }
    EXPECT_GT(atTurn, 10.f) << "the corner was never reached";
    EXPECT_LT(atTurn, 25 + 8.f) << "km/h where the turn starts";
}

// A rival's race route, a long run north and a right-angle corner: from where the corner
// point counts as reached until the car points down the new link it does not speed up.
TEST(Cornering, ARivalDoesNotSpeedUpUntilRoundTheCorner) {
    World w;
    AIController* a = MakeRival({0, 0, 0});
    auto chain = MakeChain({{0, 0, -10}, {0, 0, 150}, {150, 0, 150}, {300, 0, 150}});
    a->prevWayPoint = chain[0];
    a->curWayPoint = chain[1];
    auto* cc = a->GetObject()->GetComponent<CarController>();
    float atTurn = -1, most = 0;
    for (int step = 0; step < 2000; ++step) {
        w.rt.Step(0.02f);
        if (a->curWayPoint.Get() != chain[2]) continue;
        if (atTurn < 0) atTurn = cc->speedKmh;
        if (a->GetObject()->Forward().x > std::cos(glm::radians(20.f))) break;
        most = std::max(most, cc->speedKmh);
    }
    ASSERT_GT(atTurn, 10.f) << "the corner was never reached";
    EXPECT_LT(most, std::max(atTurn, a->speedAt90) + 3) << "km/h in the turn, " << atTurn << " where it began";
}

// A rival's link that cuts a corner plot (a building on the inside of the turn): the car
// carries on past the point until the way is clear and gets round without a scrape.
TEST(Cornering, ARivalTurnsLateWhereTheLinkCutsTheCornerPlot) {
    World w;
    AIController* a = MakeRival({0, 0, 0});
    MakeBox({21.25f, 2, 13.25f}, {37.5f, 4, 14.5f}, GameLayers::Apartments); // x 2.5..40, z 6..20.5
    auto chain = MakeChain({{0, 0, -10}, {0, 0, 22}, {70, 0, 24}, {140, 0, 24}});
    a->prevWayPoint = chain[0];
    a->curWayPoint = chain[1];
    auto* cc = a->GetObject()->GetComponent<CarController>();
    // a scrape shows as a sudden loss of speed (the rival brakes only for the corner, and
    // less hard than that)
    bool reached = false;
    float before = 0, worstLoss = 0;
    for (int step = 0; step < 1500 && !reached; ++step) {
        w.rt.Step(0.02f);
        reached = a->curWayPoint.Get() == chain[3];
        const float v = std::fabs(cc->speedKmh);
        if (step % 10 == 0) worstLoss = std::max(worstLoss, before - v), before = v;
    }
    EXPECT_TRUE(reached) << "at " << a->GetObject()->Position().x << "," << a->GetObject()->Position().z;
    EXPECT_LT(worstLoss, 3.f) << "km/h lost in 0.2 s: it ran into the corner plot";
    EXPECT_EQ(a->UnstickTries(), 0);
}

// A post on the rival's line, between its two front rays: it steers past it.
TEST(Obstacles, ARivalSteersPastAPostBetweenItsFrontRays) {
    World w;
    AIController* a = MakeRival({0, 0, 0});
    MakeBox({0, 1.5f, 30}, {0.3f, 3, 0.3f}, 0);
    auto chain = MakeChain({{0, 0, -10}, {0, 0, 120}, {0, 0, 200}});
    a->prevWayPoint = chain[0];
    a->curWayPoint = chain[1];
    auto* cc = a->GetObject()->GetComponent<CarController>();
    float slowest = 1000;
    for (int step = 0; step < 1000 && a->GetObject()->Position().z < 40; ++step) {
        w.rt.Step(0.02f);
        if (a->GetObject()->Position().z > 10) slowest = std::min(slowest, std::fabs(cc->speedKmh));
    }
    EXPECT_GT(a->GetObject()->Position().z, 40.f);
    EXPECT_GT(slowest, 20.f) << "km/h: it hit the post";
}

} // namespace
