// Traffic cars from the pool wear a colour of the everyday palette on paint of their own, chosen
// afresh each time the pool sends them out; the same seed gives the same colours.
#include "TrafficFixture.h"

#include "content/cars/CarModelBuilder.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/car/Car.h"
#include "game/city/TrafficGenerator.h"
#include "game/city/TrafficPaint.h"
#include "game/records/CarParams.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using namespace engine;
using namespace traffic_test;

// Eight pool cars of two models around a player, with spawn points 150 to 220 m from it.
struct PaintedPool {
    // Declared first, so the scene is loaded before anything is created in it and the runtime
    // outlives the templates in models.
    World w;
    TrafficGenerator* gen = nullptr;
    Object* player = nullptr;
    std::vector<std::unique_ptr<Object>> models;

    explicit PaintedPool(std::uint64_t seed) {
        // Seeding comes before anything is built, so two pools with the same seed start from the
        // same random state.
        Random::Seed(seed);
        models.push_back(content::MakeCarTemplate(CarParams::GetCarNameById(3)));
        models.push_back(content::MakeCarTemplate(CarParams::GetCarNameById(17)));
        player = Object::Create("player");
        gen = Object::Create("generator")->AddComponent<TrafficGenerator>();
        gen->distToGenerate = 120;
        gen->distToDestroy = 260;
        gen->playerCars.push_back(player);
        for (int i = 0; i < 8; ++i) {
            const float x = 150.f + 10.f * float(i);
            // The eight points lie at x 150 to 220, inside the band from 120 to 260 around the
            // player at the origin. A point serves one car at a time, so eight cars need all
            // eight.
            gen->points.push_back(MakeChain({{x, 0, 0}, {x, 0, 50}, {x, 0, 100}})[0]);
        }
        Object* holder = Object::Create("holder");
        holder->SetActive(false);
        for (int k = 0; k < 8; ++k) {
            // Even cars are id 3 and odd ones id 17; this has to match the order in which the
            // templates were pushed into models.
            const int id = k % 2 == 0 ? 3 : 17;
            Object* car = Object::Instantiate(*models[size_t(k % 2)], holder);
            car->SetPosition({0, 0, -50.f - 10.f * float(k)});
            TrafficController* t = MakeTrafficCar(car, id);
            // Switched off before it leaves the inactive holder; the other way round the car would
            // be live for a moment before the pool has it.
            car->SetActive(false);
            car->SetParent(nullptr);
            gen->AddPoolCar(t);
        }
    }
    // The paint material slots of a car, with the colour each shows.
    static std::vector<Material*> PaintSlots(Object* car) {
        std::vector<Material*> out;
        for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true))
            for (const auto& m : r->SharedMaterials())
                if (m && Car::ChangeMaterial(*m)) out.push_back(m.get());
        return out;
    }
    // In pool order and including parked cars, so two lists can be compared car by car.
    std::vector<int> Colours() const {
        std::vector<int> out;
        for (auto& t : gen->trafficCars) out.push_back(t->GetObject()->GetComponent<TrafficPaint>()->ColorIndex());
        return out;
    }
    // Parked cars are skipped, so with none active this would check nothing; callers first assert
    // that all eight are out. A failed ASSERT leaves just this method, not the test.
    void ExpectEveryActiveCarWearsItsColour() const {
        for (auto& t : gen->trafficCars) {
            Object* car = t->GetObject();
            if (!car->ActiveSelf()) continue;
            const int index = car->GetComponent<TrafficPaint>()->ColorIndex();
            ASSERT_GE(index, 0) << car->Name();
            ASSERT_LT(index, int(TrafficPaint::palette.size()));
            const auto slots = PaintSlots(car);
            EXPECT_GT(slots.size(), 3u) << car->Name();
            for (Material* m : slots) EXPECT_EQ(m->MainColor(), TrafficPaint::palette[size_t(index)]) << car->Name() << " " << m->name;
        }
    }
};

TEST(TrafficPaint, EachCarFromThePoolWearsAPaletteColourOfItsOwn) {
    std::vector<int> first;
    for (int run = 0; run < 2; ++run) {
        PaintedPool p(21);
        // Noted before the first frame, while no car has been sent out. The later comparison walks
        // models and slots in the same order, so n finds the matching entry.
        std::vector<Color> stock;
        for (auto& model : p.models)
            for (Material* m : PaintedPool::PaintSlots(model.get())) stock.push_back(m->MainColor());
        p.w.rt.StepFrames(12, 1.f / 60.f);
        ASSERT_EQ(p.gen->activeTrafficCars, 8);
        p.ExpectEveryActiveCarWearsItsColour();
        const std::vector<int> colours = p.Colours();
        EXPECT_GT(std::set<int>(colours.begin(), colours.end()).size(), 2u) << "hardly any variety";
        // the models themselves keep their stock paint
        size_t n = 0;
        for (auto& model : p.models)
            for (Material* m : PaintedPool::PaintSlots(model.get())) EXPECT_EQ(m->MainColor(), stock[n++]);
        if (run == 0) first = colours;
        else EXPECT_EQ(colours, first) << "the same seed gave other colours";
        // sent away and back, each car is painted again as it leaves the pool
        p.player->SetPosition({0, 0, 3000});
        // At 3000 m every car is beyond distToDestroy, so the pool must be empty before the player
        // returns and the cars go out a second time.
        p.w.rt.StepFrames(12, 1.f / 60.f);
        ASSERT_EQ(p.gen->activeTrafficCars, 0);
        p.player->SetPosition({0, 0, 0});
        p.w.rt.StepFrames(12, 1.f / 60.f);
        ASSERT_EQ(p.gen->activeTrafficCars, 8);
        p.ExpectEveryActiveCarWearsItsColour();
        // Compares whole lists, so one car with a new colour is enough; a single car may well draw
        // its old colour again.
        if (run == 0) EXPECT_NE(p.Colours(), colours) << "no car changed colour between two outings";
    }
}

} // namespace
