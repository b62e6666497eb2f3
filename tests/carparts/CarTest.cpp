/*
 * Checks the car component both bare and through its start-up. The price, garage number and
 * material name tests call it directly on a template tree built in memory. The start-up tests load
 * a scene by name and instantiate that template, so the copy wakes and configures itself. What it
 * does then depends on the scene, the record file in the data folder and a multiplayer flag, all
 * of which have to be set before the copy is made. A fake tuning component records its calls,
 * which lets a test check what was applied and in which order.
 */
#include "CarTree.h"

#include "engine/core/Files.h"
#include "engine/core/Runtime.h"
#include "game/online/Multiplayer.h"
#include "game/records/PlayerData.h"
#include "game/records/Price.h"
#include "game/world/MeshCombineRuntime.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class CarTest : public ::testing::Test {
protected:
    Runtime rt;
    std::string dir;
    std::unique_ptr<Object> tmpl = Object::CreateTemplate("model");
    // Has to stay below tmpl: members initialise in declaration order, and Build needs the
    // finished object. The 30000 is the price behind the 15000 expected for a car without
    // upgrades.
    CarTree t = CarTree::Build(tmpl.get(), "civic", 30000);

    void SetUp() override {
        // The process id keeps test processes running side by side apart; tests within one process
        // share the path, so it is emptied first.
        dir = (fs::temp_directory_path() / ("roadmere-car-" + std::to_string(getpid()))).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv("ROADMERE_DATA", dir.c_str(), 1);
        PlayerData::data = std::make_unique<PlayerData>();
        PlayerData::data->garagePlace = {"civic", "supra", "civic", "civic", "", "", "", "", "", ""};
        for (const char* s : {"garage", "autoshow", "city"}) SceneManager::Register(s, [](Scene&) {});
    }
    void TearDown() override {
        // This flag is static and outlives the fixture; left true, it would make the next test's
        // car start up as a remote one.
        Multiplayer::myCarLoaded = false;
        PlayerData::data.reset();
        unsetenv("ROADMERE_DATA");
        fs::remove_all(dir);
    }
    // The start-up runs when the copy wakes in the scene.
    Car* Spawn(const std::string& scene) {
        // The scene comes first because the copy wakes in whichever scene is current.
        SceneManager::LoadScene(scene);
        Object* o = Object::Instantiate(*tmpl);
        return o->Find("car_body")->GetComponent<Car>();
    }
};

} // namespace

TEST_F(CarTest, SellPriceIsHalfTheCarAndHalfTheScaledUpgrades) {
    t.Wire();
    t.save->data = std::make_unique<CarData>();
    CarData& d = *t.save->data;
    EXPECT_EQ(t.car->SellPrice(), 15000); // nothing bought
    d.engine[1] = true;                   // 550 × 1.5 × 0.5 = 412.5: the half goes to the even side
    EXPECT_EQ(t.car->SellPrice(), 15412);
    d.turbo[2] = true;
    d.brakes[6] = true; // (550 + 1200 + 500) × 0.75 = 1687.5
    // 16687.5 goes up to 16688 while 15412.5 above went down to 15412, so neither truncating nor
    // always rounding halves up would pass both.
    EXPECT_EQ(t.car->SellPrice(), 16688);
    EXPECT_FLOAT_EQ(t.car->priceKoef(), 1.5f);
}

TEST_F(CarTest, GarageIdCountsEarlierPlacesWithTheSameCar) {
    struct Case {
        int place;
        const char* id;
        int expect;
    } cases[] = {{0, "civic", 1}, {1, "supra", 1}, {2, "civic", 2}, {3, "civic", 3}};
    // For place 2, the civic in place 0 counts, the supra is skipped, and the place itself makes
    // 2.
    for (const Case& c : cases) {
        PlayerData::data->curPlace = c.place;
        t.car->carName = c.id;
        EXPECT_EQ(t.car->garageId(), c.expect) << c.place;
    }
}

TEST_F(CarTest, ChangeMaterialTellsBodyPanels) {
    struct Case {
        const char* name;
        bool panel;
    } cases[] = {{"body_LeftSide (Instance)", true}, {"doors_RightSide", true}, {"bumperR_BumperRear", true},
                 {"mirrors", true}, {"window", false}, {"lights_red", false}, {"wheel_face", false},
                 {"bumper", false}};
    for (const Case& c : cases) EXPECT_EQ(Car::ChangeMaterial(Material("Diffuse", c.name)), c.panel) << c.name;
}

TEST_F(CarTest, StartUpInTheGarageAppliesTheStoredSetUp) {
    CarData stored;
    stored.hood = 2;
    stored.hoodPaint.color = {Color(0.9f, 0.1f, 0.2f, 1), Color::Black()};
    stored.decals.push_back({});
    ASSERT_TRUE(stored.WriteFile(dir + "/civic_1"));

    Car* car = Spawn("garage");
    EXPECT_EQ(car->rootObject->Name(), "civic");
    ASSERT_TRUE(car->save && car->save->data);
    EXPECT_EQ(car->save->data->hood, 2);
    auto* tuning = dynamic_cast<FakeTuning*>(car->tuning);
    ASSERT_TRUE(tuning);
    ASSERT_FALSE(tuning->calls.empty());
    // Init has to come before the stored parts are set.
    EXPECT_EQ(tuning->calls.front(), "Init");
    EXPECT_TRUE(tuning->Called("SetHood 2"));
    EXPECT_TRUE(Near(car->paint->GetPartColor(CarPaint::Part::Hood), Color(0.9f, 0.1f, 0.2f, 1)));
    // the copy paints its own materials, never the model's
    EXPECT_FALSE(Near(t.FindMaterial("hood")->MainColor(), Color(0.9f, 0.1f, 0.2f, 1)));
    EXPECT_NE(car->decals->defaultDecalsShader, nullptr);
    EXPECT_EQ(car->GetObject()->GetComponent<MeshCombineRuntime>(), nullptr);
    EXPECT_FLOAT_EQ(car->priceKoef(), 1.5f);
}

TEST_F(CarTest, TheDealerSkipsVinylsAndTheCityCombinesMeshes) {
    ASSERT_TRUE(CarData().WriteFile(dir + "/civic_1"));
    Car* shown = Spawn("autoshow");
    EXPECT_EQ(shown->decals->defaultDecalsShader, nullptr);
    EXPECT_TRUE(shown->save->data);

    Car* driven = Spawn("city");
    EXPECT_NE(driven->GetObject()->GetComponent<MeshCombineRuntime>(), nullptr);
    // The combined object is looked up only after a frame has run.
    rt.Step(1.f / 60.f);
    EXPECT_NE(driven->GetObject()->Find("combined_mesh_car_body"), nullptr);
}

TEST_F(CarTest, ARemotePlayersCarReadsNoFile) {
    Multiplayer::myCarLoaded = true;
    Car* car = Spawn("city");
    EXPECT_EQ(car->save->data, nullptr);
    EXPECT_EQ(car->GetObject()->GetComponent<MeshCombineRuntime>(), nullptr);
    EXPECT_TRUE(dynamic_cast<FakeTuning*>(car->tuning)->Called("Init"));
}
