// The city's grounds under the tyres: a car set down on an oil slick, a lawn or the quay reads
// that ground's grip, whether the player's car, a traffic car or a rival took the city's table.
#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "content/city/CitySurfaces.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/ReferenceCar.h"
#include "engine/vehicle/Wheel.h"
#include "game/car/PlayerCarSetup.h"
#include "game/city/TrafficPool.h"
#include "game/world/GroundSurfaces.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace engine;
using namespace content::city;

// A lawn inside the park, clear of its trees and path.
Vec2 OpenLawn(const CityLayout& city) {
    const Block* park = city.BlockAt(-2, -4);
    // Tries points 3 m apart, at least 8 m inside the block's inner edge, and takes the first that
    // is clear.
    for (float x = park->innerLo.x + 8; x < park->innerHi.x - 8; x += 3)
        for (float z = park->innerLo.y + 8; z < park->innerHi.y - 8; z += 3) {
            Vec2 p(x, z);
            // Leaves out a strip 8 m to each side of the block's middle line in x, then anything
            // within 6 m of a tree.
            bool clear = std::abs(x - (park->lo.x + park->hi.x) * 0.5f) > 8;
            for (Vec2 t : city.trees) clear = clear && glm::length(t - p) > 6;
            if (clear) return p;
        }
    // Records the failure without stopping, since a function that returns a value cannot use the
    // fatal checks; the caller still gets a point to go on with.
    ADD_FAILURE() << "no open lawn in the park";
    return park->innerLo;
}

TEST(CitySurfaces, EveryWayACarIsMadeInTheCityItsTyresReadOilGrassAndConcrete) {
    Runtime rt;
    SceneManager::Register("city_surfaces", [](Scene&) {});
    SceneManager::LoadScene("city_surfaces");
    Time::SetFixedDeltaTime(0.02f);
    BuildCityWorld(false);
    rt.Step(0.02f);
    const CityLayout& city = CityLayout::Get();
    // Fatal, because front() and back() are taken from this list below and would be undefined on
    // an empty one.
    ASSERT_EQ(city.slicks.size(), 10u);
    // a slick a car can reach: none under a building
    for (const Slick& k : city.slicks)
        for (Vec2 c : {Vec2(-2, -3), Vec2(2, -3), Vec2(2, 3), Vec2(-2, 3)})
            EXPECT_FALSE(city.InPlot(k.center + c, 1)) << "slick at " << k.center.x << "," << k.center.y;

    // The material is a borrowed pointer, still owned by CitySurfaces, and is compared by
    // identity: an equal copy in a car's table would not pass.
    struct Ground { const char* name; Vec2 at; SurfaceType type; const PhysicMaterial* material; };
    const CitySurfaces& s = CitySurfaces::Get();
    const Ground grounds[] = {
        {"yard slick", city.slicks.front().center, SurfaceType::Oil, s.oil.get()},
        {"quay slick", city.slicks.back().center, SurfaceType::Oil, s.oil.get()},
        {"park lawn", OpenLawn(city), SurfaceType::Grass, s.grass.get()},
        {"quay", {-300, -650}, SurfaceType::Track, s.track.get()},
    };
    struct Maker { const char* name; std::function<void(Object*)> make; };
    const Maker makers[] = {
        {"player", [](Object* car) { PlayerCarSetup::SetUp(car, {}); }},
        {"traffic", [](Object* car) { MakeTrafficCar(car, 0); }},
        {"rival", [](Object* car) { GroundSurfaces::ApplyTo(car); }}, // what the rival provider calls
    };
    // Three makers on four grounds give twelve cars, one at a time.
    for (const Maker& maker : makers)
        for (const Ground& g : grounds) {
            ReferenceCarOptions o;
            // The plan's y is the world's z. The car starts 0.6 m up and drops onto the ground.
            o.position = {g.at.x, 0.6f, g.at.y};
            Object* car = ReferenceCar::Create(o);
            maker.make(car);
            // 40 steps of 0.02 s give it 0.8 s to land before the wheels are read.
            rt.StepFrames(40, 0.02f);
            auto* dyn = car->GetComponent<CarDynamics>();
            const float grip = SurfaceTable::Preset(g.type).grip;
            for (Wheel* w : car->GetComponentsInChildren<Wheel>()) {
                // A wheel in the air has no ground to report, so contact is checked first. This
                // check and the next are fatal and end the whole test, not just this car.
                ASSERT_TRUE(w->onGround) << maker.name << " on the " << g.name << " at " << car->Position().x << "," << car->Position().y << "," << car->Position().z;
                ASSERT_NE(w->surface, nullptr);
                EXPECT_EQ(w->surfaceType, g.type) << maker.name << " on the " << g.name;
                EXPECT_EQ(w->surface->physicMaterial.get(), g.material) << maker.name << " on the " << g.name;
                EXPECT_FLOAT_EQ(w->surface->grip, grip) << maker.name << " on the " << g.name;
            }
            EXPECT_EQ(dyn->surfaceTable.physicMaterials.size(), 5u) << maker.name;
            // Removed at once, because the next maker's car is set down on the same four spots.
            Object::DestroyImmediate(car);
        }
}

} // namespace
