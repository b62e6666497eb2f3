// A race alone on the real city: the drag's route and grid, the 4 s start lights, a simple
// driver that follows the route to the finish trigger, and the time the race records. Also
// the drift score's angle and speed rules.
#include "content/city/CityBuilder.h"
#include "content/city/CitySurfaces.h"
#include "content/sounds/Sounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/ICarInputSource.h"
#include "engine/vehicle/ReferenceCar.h"
#include "game/city/DriftScore.h"
#include "game/city/Race.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using namespace engine;

// Full throttle along the route once the race has started, shifting up near the red line.
class StraightDriver : public ICarInputSource {
public:
    StraightDriver(Object* car, Race* race) : car_(car), race_(race) {}
    void Sample(const CarTelemetry& t, float, CarInput& in) override {
        in = {};
        if (!race_->isStarted) {
            in.brake = 1;
            return;
        }
        if (Object* wp = race_->CurWayPoint()) {
            Vec3 local = car_->InverseTransformPoint(wp->Position());
            in.steer = std::clamp(std::atan2(local.x, local.z) * 2.f, -1.f, 1.f);
        }
        in.throttle = 1;
        gear_ = std::max(gear_, t.firstGear);
        if (!t.shifting && t.rpm > 0.88f * t.maxRPM && gear_ + 1 < t.gearCount) ++gear_;
        in.targetGear = gear_;
    }

private:
    Object* car_;
    Race* race_;
    int gear_ = 0;
};

TEST(RaceAlone, ADragAgainstTheClockStartsOnTheLightsAndRecordsItsTime) {
    Runtime rt;
    SceneManager::Register("race_alone", [](Scene&) {});
    SceneManager::LoadScene("race_alone");
    Time::SetFixedDeltaTime(0.02f);
    content::city::BuildCityWorld(false);
    content::city::RegisterRaceResources();
    content::sounds::RegisterRaceSounds();
    rt.Step(0.02f);
    auto def = Resources::Load<ObjectTemplate>("Races/Drag/race_1");
    ASSERT_TRUE(def);
    Object* obj = Object::Instantiate(def->Root());
    auto* race = obj->AddComponent<Race>();
    race->SetUpRoute();
    EXPECT_EQ(race->raceType, RaceType::Drag);
    EXPECT_NEAR(race->raceLength, 402.3f, 4.f);

    ReferenceCarOptions o;
    o.position = {0, 0.1f, 0};
    Object* car = ReferenceCar::Create(o);
    content::city::ApplyCitySurfaces(*car->GetComponent<CarDynamics>());
    car->GetComponent<CarController>()->SetInputSource(std::make_unique<StraightDriver>(car, race));
    race->playerCar = car;
    race->rivalsCount = 1; // the offer's rival, but no one builds rivals here
    bool settled = false;
    race->onPlayerFinished = [&] { settled = true; };
    rt.Step(0.02f);
    race->LoadRace();
    EXPECT_EQ(race->rivalsCount, 0);
    // the lights' sounds come by name
    ASSERT_TRUE(race->display.beep && race->display.go);
    EXPECT_EQ(race->display.beep->ResourcePath(), "Sounds/start_1");
    EXPECT_EQ(race->display.go->ResourcePath(), "Sounds/start_2");
    EXPECT_FALSE(car->GetComponent<Drivetrain>()->automatic); // drags shift by hand
    EXPECT_TRUE(car->GetComponent<CarController>()->dragRace);
    Vec3 s = race->startPoint->Position();
    EXPECT_LT(glm::length(Vec2(car->Position().x - s.x, car->Position().z - s.z)), 0.5f);
    race->canStart = true;

    // the lights: one red a second from 3 s before the start, then the start at 4 s
    struct Check { float at; int lights; bool started; } checks[] = {
        {0.9f, 0, false}, {1.1f, 1, false}, {2.1f, 2, false}, {3.1f, 3, false}, {3.9f, 3, false}, {4.1f, 3, true},
    };
    float t = 0;
    for (const Check& c : checks) {
        while (t < c.at) {
            rt.Step(0.02f);
            t += 0.02f;
        }
        EXPECT_EQ(race->StartLightsOn(), c.lights) << c.at;
        EXPECT_EQ(race->isStarted, c.started) << c.at;
    }
    // bounded: 60 s of driving for a quarter mile
    for (int step = 0; step < 3000 && !race->isFinished; ++step) rt.Step(0.02f);
    ASSERT_TRUE(race->isFinished) << "stopped at " << car->Position().x << "," << car->Position().z << ", "
                                  << race->DistToFinish() << " m to go";
    std::printf("drag time %.3f s, at %.1f,%.1f\n", race->result, car->Position().x, car->Position().z);
    EXPECT_TRUE(settled);
    EXPECT_EQ(race->posOnFinish, 1);
    EXPECT_GT(race->result, 8.f);
    EXPECT_LT(race->result, 40.f);
    EXPECT_LT(race->DistToFinish(), 10.f);
    // a later crossing changes nothing
    float first = race->result;
    rt.Step(0.5f);
    race->FinishEnter(car);
    EXPECT_EQ(race->result, first);
    Object::DestroyImmediate(obj);
    EXPECT_TRUE(car->GetComponent<Drivetrain>()->automatic); // the profile's gearbox is back
    EXPECT_FALSE(car->GetComponent<CarController>()->dragRace);
}

TEST(DriftScoreRules, AngleAndSpeedSetTheRate) {
    struct Case { float angle, kmh; bool reverse; float rate; } cases[] = {
        {9.9f, 80, false, 0}, {60.1f, 80, false, 0}, {30, 29.9f, false, 0}, {30, 80, true, 0},
        {10, 50, false, 500.f / 6}, {60, 50, false, 500}, {-30, 40, false, 250}, {30, 100, false, 500},
        {30, 150, false, 750}, {30, 300, false, 750},
    };
    for (const Case& c : cases) EXPECT_NEAR(DriftScore::Rate(c.angle, c.kmh, c.reverse), c.rate, 0.01f) << c.angle << " " << c.kmh;
}

TEST(DriftScoreRules, LongDriftsRaiseTheFactorPausesBankAndHitsBankAtOne) {
    DriftScore d;
    float now = 0;
    auto run = [&](float seconds, float angle, float impulse = 0) {
        for (float t = 0; t < seconds; t += 0.1f) {
            now += 0.1f;
            d.Step(angle, 50, false, impulse, 0.1f, now);
        }
    };
    run(0.1f, 0);  // a drift "ends" before any begins
    run(3.f, 30);  // over 2 s: factor 2
    EXPECT_EQ(d.pointsFactor, 2);
    EXPECT_NEAR(d.tempPoints, 250 * 3.f, 30);
    EXPECT_EQ(d.points, 0);
    run(1.f, 0);   // a short pause keeps the combo
    run(1.f, 30);
    EXPECT_EQ(d.pointsFactor, 2);
    float combo = d.tempPoints;
    run(2.5f, 0);  // a long pause banks it with the factor
    EXPECT_NEAR(d.points, combo * 2, 1);
    EXPECT_EQ(d.tempPoints, 0);
    EXPECT_EQ(d.pointsFactor, 1);
    run(1.f, 30);
    float before = d.points, hit = d.tempPoints;
    d.Step(30, 50, false, 1500, 0.1f, now += 0.1f); // a hard hit banks at factor 1
    EXPECT_NEAR(d.points, before + hit + 25, 1);
    EXPECT_EQ(d.tempPoints, 0);
}

} // namespace
