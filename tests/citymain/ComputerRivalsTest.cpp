// The computer rivals of a race alone, on the real city and car models: the race asks for
// them, they come as dressed rivals of the cars next to the player's, stand on the grid held
// until the lights, then drive the route over the finish line, and the race ranks them.
#include "content/cars/CarModelBuilder.h"
#include "content/city/CityBuilder.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/ICarInputSource.h"
#include "engine/vehicle/ReferenceCar.h"
#include "game/car/Car.h"
#include "game/car/RivalTuning.h"
#include "game/city/AIController.h"
#include "game/city/Race.h"
#include "game/city/RaceRivalProvider.h"
#include "game/records/CarParams.h"
#include "game/world/GameLayers.h"
#include "game/world/WayPoint.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>

namespace {

using namespace engine;

// The player stays on the line: the rivals race alone.
class Parked : public ICarInputSource {
public:
    void Sample(const CarTelemetry&, float, CarInput& in) override {
        in = {};
        in.brake = 1;
    }
};

struct CityRace {
    explicit CityRace(const std::string& definition) {
        Random::Seed(7); // the same cars, powers and colours every run
        SceneManager::Register("computer_rivals", [](Scene&) {});
        SceneManager::LoadScene("computer_rivals");
        Time::SetFixedDeltaTime(0.02f);
        GameLayers::RegisterNames();
        content::city::BuildCityWorld(false);
        content::city::RegisterRaceResources();
        content::RegisterCarContent();
        rt.Step(0.02f);
        auto def = Resources::Load<ObjectTemplate>(definition);
        EXPECT_TRUE(def);
        if (!def) return;
        Object* obj = Object::Instantiate(def->Root());
        race = obj->AddComponent<Race>();
        race->SetUpRoute();
        // the player's car: a reference car that says it is catalogue car 10
        ReferenceCarOptions o;
        o.position = {0, 0.1f, 0};
        player = ReferenceCar::Create(o);
        player->GetComponent<CarController>()->SetInputSource(std::make_unique<Parked>());
        Object* body = Object::Create("car_body", player);
        body->SetActive(false);
        body->AddComponent<Car>()->carName = CarParams::GetCarNameById(10);
        race->playerCar = player;
        UseComputerRivals();
    }
    ~CityRace() { RaceRivals::create = nullptr; }

    // Loads the race of `type` with `count` rivals and returns their cars.
    std::vector<Ref<Object>> Load(RaceType type, int count) {
        if (!race) return {};
        EXPECT_EQ(race->raceType, type);
        race->rivalsCount = count;
        race->LoadRace();
        EXPECT_EQ(race->rivalsCount, count);
        return race->RivalCars();
    }

    // Runs the 4 s lights; every rival must stay where it stands and be held meanwhile.
    void Countdown() {
        std::vector<Vec3> at;
        for (auto& car : race->RivalCars()) at.push_back(car->Position());
        race->canStart = true;
        for (int i = 0; i < 400 && !race->isStarted; ++i) {
            rt.Step(0.02f);
            if (race->isStarted) break;
            auto cars = race->RivalCars();
            for (size_t k = 0; k < cars.size(); ++k) {
                ASSERT_TRUE(cars[k]->GetComponent<AIController>()->raceStartMode);
                Vec3 d = cars[k]->Position() - at[k];
                ASSERT_LT(glm::length(Vec2(d.x, d.z)), 0.5f) << cars[k]->Name() << " rolled off the grid at step " << i;
            }
        }
        ASSERT_TRUE(race->isStarted);
        for (auto& car : race->RivalCars()) EXPECT_FALSE(car->GetComponent<AIController>()->raceStartMode);
    }

    // Steps until every rival is in finish mode (it crossed the finish line) or `seconds` pass.
    float DriveToFinish(float seconds) {
        float t = 0;
        auto finished = [&] {
            for (auto& car : race->RivalCars())
                if (!car || !car->GetComponent<AIController>()->raceFinishMode) return false;
            return true;
        };
        std::set<Object*> seen;
        for (; t < seconds && !finished(); t += 0.02f) {
            rt.Step(0.02f);
            for (auto& car : race->RivalCars())
                if (car && car->GetComponent<AIController>()->raceFinishMode && seen.insert(car.Get()).second)
                    std::printf("%s over the line after %.1f s\n", car->Name().c_str(), t);
        }
        return finished() ? t : -1;
    }

    // The rival's place on the grid in the start point's frame: (to the right, ahead).
    Vec2 GridSlot(Object* car) const {
        Vec3 s = race->startPoint->Position();
        Vec3 n = race->Path().Next(race->startPoint.Get())->Position();
        Vec2 f = glm::normalize(Vec2(n.x - s.x, n.z - s.z));
        Vec2 d(car->Position().x - s.x, car->Position().z - s.z);
        return {d.x * f.y - d.y * f.x, d.x * f.x + d.y * f.y};
    }

    Runtime rt;
    Race* race = nullptr;
    Object* player = nullptr;
};

TEST(ComputerRivals, ASprintsThreeRivalsAreDressedOnTheGridHeldThenRaceToTheFinish) {
    CityRace c("Races/Sprint/race_1");
    auto cars = c.Load(RaceType::Sprint, 3);
    ASSERT_EQ(cars.size(), 3u);
    const std::set<std::string> near = {CarParams::GetCarNameById(10), CarParams::GetCarNameById(11),
                                        CarParams::GetCarNameById(12)};
    for (size_t k = 0; k < cars.size(); ++k) {
        Object* car = cars[k].Get();
        EXPECT_TRUE(near.count(car->Name())) << car->Name();
        EXPECT_TRUE(car->ActiveInHierarchy());
        EXPECT_EQ(car->Parent(), nullptr);
        EXPECT_EQ(car->Layer(), GameLayers::Opponent);
        auto* ai = car->GetComponent<AIController>();
        ASSERT_TRUE(ai);
        EXPECT_EQ(ai->curWayPoint->GetObject(), c.race->Path().Next(c.race->startPoint.Get()));
        EXPECT_EQ(ai->playerCar.Get(), c.player) << "put back when stranded only out of the player's sight";
        const float mult = car->GetComponent<Drivetrain>()->powerMultiplier;
        EXPECT_GE(mult, 1.f);
        EXPECT_LE(mult, 1.1f + 1e-4f);
        // 5 m a row ahead of the player, every other one a column to the left
        Vec2 slot = c.GridSlot(car);
        EXPECT_NEAR(slot.y, 5.f * float(k + 1), 0.5f) << k;
        EXPECT_NEAR(slot.x, k % 2 == 0 ? -5.f : 0.f, 0.5f) << k;
    }
    c.rt.Step(0.02f);
    for (auto& car : cars) {
        auto* tuning = car->Find("car_body")->GetComponent<RivalTuning>();
        ASSERT_TRUE(tuning) << car->Name();
        EXPECT_GE(tuning->ChosenColor(), 0) << car->Name() << " is not dressed";
        EXPECT_EQ(car->Find("car_body")->GetComponent<Car>(), nullptr);
    }
    EXPECT_EQ(c.race->CurrentPos(), 4);

    c.Countdown();
    // at least 25 km/h on average over the 1 km route
    const float took = c.DriveToFinish(1032 / (25 / 3.6f) + 20);
    for (auto& car : c.race->RivalCars())
        EXPECT_TRUE(car->GetComponent<AIController>()->raceFinishMode)
            << car->Name() << " stuck at " << car->Position().x << "," << car->Position().z;
    ASSERT_GT(took, 0);
    std::printf("three rivals over the line after %.1f s\n", took);
    EXPECT_EQ(c.race->CurrentPos(), 4); // all three finished ahead of the parked player
    c.race->FinishEnter(c.player);
    EXPECT_TRUE(c.race->isFinished);
    EXPECT_EQ(c.race->posOnFinish, 4);
}

// What the player sees of a rival: its car, power, colour, kit and grid slot.
struct RivalSeen {
    std::string name;
    float power;
    int color;
    std::array<int, 5> kit;
    Vec2 slot;
};

TEST(ComputerRivals, ARestartBringsBackTheSameRivalsOnTheirSlots) {
    CityRace c("Races/Sprint/race_2");
    c.Load(RaceType::Sprint, 5);
    c.rt.Step(0.02f); // dressed once on the road
    auto seen = [&] {
        std::vector<RivalSeen> out;
        for (auto& car : c.race->RivalCars()) {
            auto* tuning = car->Find("car_body")->GetComponent<RivalTuning>();
            out.push_back({car->Name(), car->GetComponent<Drivetrain>()->powerMultiplier, tuning->ChosenColor(),
                           tuning->Chosen().kit, c.GridSlot(car.Get())});
        }
        return out;
    };
    const auto before = seen();
    ASSERT_EQ(before.size(), 5u);
    std::vector<Ref<Object>> old = c.race->RivalCars();
    c.Countdown();
    for (int i = 0; i < 150; ++i) c.rt.Step(0.02f); // off the line for 3 s
    EXPECT_GT(c.GridSlot(old[0].Get()).y - before[0].slot.y, 5.f);

    c.race->RestartRace();
    c.rt.Step(0.02f);
    for (auto& car : old) EXPECT_FALSE(car) << "the old rival is still there";
    const auto after = seen();
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); ++k) {
        EXPECT_EQ(after[k].name, before[k].name) << k;
        EXPECT_FLOAT_EQ(after[k].power, before[k].power) << k;
        EXPECT_EQ(after[k].color, before[k].color) << k;
        EXPECT_EQ(after[k].kit, before[k].kit) << k;
        EXPECT_NEAR(glm::length(after[k].slot - before[k].slot), 0.f, 0.5f) << k;
        auto* ai = c.race->RivalCars()[k]->GetComponent<AIController>();
        EXPECT_TRUE(ai->raceStartMode) << k;
        EXPECT_FALSE(ai->raceFinishMode) << k;
    }
    // and they race again from the lights
    c.Countdown();
}

TEST(ComputerRivals, ADragsOneRivalStandsToTheRightAndRunsTheQuarterMile) {
    CityRace c("Races/Drag/race_1");
    auto cars = c.Load(RaceType::Drag, 1);
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_FLOAT_EQ(cars[0]->GetComponent<Drivetrain>()->powerMultiplier, 1.f); // no extra for a drag
    Vec2 slot = c.GridSlot(cars[0].Get());
    EXPECT_NEAR(slot.x, 5.f, 0.5f);
    EXPECT_NEAR(slot.y, 0.f, 0.5f);
    c.Countdown();
    EXPECT_EQ(c.race->CurrentPos(), 2);
    const float took = c.DriveToFinish(60);
    ASSERT_GT(took, 0) << "the rival stopped at " << cars[0]->Position().x << "," << cars[0]->Position().z;
    std::printf("drag rival over the line after %.1f s\n", took);
    EXPECT_GT(took, 8.f);
    c.race->FinishEnter(c.player);
    EXPECT_EQ(c.race->posOnFinish, 2);
}

} // namespace
