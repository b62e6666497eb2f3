#pragma once
// A garage-like test scene with the real car content: a data folder of its own, a profile
// whose current garage place holds the car under test, and the scene's car loader.
#include "content/cars/CarModelBuilder.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/garage/LoadCar.h"
#include "game/records/CarData.h"
#include "game/records/PlayerData.h"
#include "game/records/RacerLevel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

class StoredCarScene : public ::testing::Test {
protected:
    engine::Runtime rt;
    std::string dir;
    LoadCar* loader = nullptr;

    static std::string FixturePath(const std::string& name) {
        return std::string(ROADMERE_SOURCE_DIR) + "/tests/fixtures/nrbf/" + name + ".nrbf";
    }

    void SetUp() override {
        static int counter = 0;
        dir = (std::filesystem::temp_directory_path() /
               ("roadmere-car8-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
                  .string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setenv("ROADMERE_DATA", dir.c_str(), 1);
        PlayerData::data = std::make_unique<PlayerData>();
        // every paint finish open, so stored finishes are not clamped away
        PlayerData::data->racerLevel = 100000000;
        ASSERT_GE(RacerLevel::CurrentLevel(), RacerLevel::perlPaint);
        engine::Resources::Reset();
        RegisterContent();
        engine::SceneManager::Register("garage", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("garage");
        loader = engine::Object::Create("CarLoader")->AddComponent<LoadCar>();
    }
    void TearDown() override {
        engine::Resources::Reset();
        PlayerData::data.reset();
        unsetenv("ROADMERE_DATA");
        std::filesystem::remove_all(dir);
    }
    virtual void RegisterContent() { content::RegisterCarContent(); }

    // Puts `id` in the current garage place (place 0) and stores `record` as its first copy.
    void Store(const std::string& id, CarData record) {
        PlayerData::data->garagePlace[0] = id;
        PlayerData::data->curPlace = 0;
        ASSERT_TRUE(record.WriteFile(dir + "/" + id + "_1"));
    }
    static CarData Fixture(const std::string& name = "car") {
        auto r = CarData::ReadFile(FixturePath(name));
        EXPECT_TRUE(r.data) << r.message;
        return r.data ? *r.data : CarData();
    }
    // Steps frames until the loader is idle (or the cap runs out). A background load does
    // its pixel work on the job pool, so the frames are paced a little as a game's would be.
    bool WaitForLoad(int frames = 600) {
        for (int i = 0; i < frames && loader->IsCarLoading; ++i) {
            rt.Step(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !loader->IsCarLoading;
    }
};
