// The city controller alone: the offers kept in the profile across a restart, settling a race
// (money by place, experience with the level-up, best results), and the race information
// panel's text.
#include "game/city/CityMain.h"
#include "game/city/Race.h"
#include "game/city/RaceRules.h"
#include "game/records/PlayerData.h"
#include "game/records/RacerLevel.h"
#include "game/shell/Translate.h"
#include "engine/core/Files.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace engine;

class CityMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("citymain_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Files::SetPersistentDataPath(dir_.string());
        PlayerData::data = std::make_unique<PlayerData>();
        SceneManager::Register("citymain_test", [](Scene&) {});
        SceneManager::LoadScene("citymain_test");
        rt_.Step(0.02f);
    }
    void TearDown() override {
        PlayerData::data.reset();
        std::filesystem::remove_all(dir_);
    }
    CityMain* MakeMain() {
        Object* o = Object::Create("CityMain");
        auto* m = o->AddComponent<CityMain>();
        m->resultsTextRight = Object::Create("Right")->AddComponent<Text>();
        rt_.Step(0.02f);
        return m;
    }
    // A finished race as the race leaves it for the controller.
    Race* Finished(RaceType type, int id, float result, int place) {
        auto* r = Object::Create("race")->AddComponent<Race>();
        r->raceType = type;
        r->raceID = id;
        r->result = result;
        r->posOnFinish = place;
        r->isFinished = true;
        return r;
    }
    Runtime rt_;
    std::filesystem::path dir_;
};

TEST_F(CityMainTest, OffersAreMadeOnceAndKeptAcrossARestart) {
    CityMain* m = MakeMain();
    const auto made = PlayerData::data->races;
    ASSERT_NE(made[0].raceIndex, 0);
    Object::DestroyImmediate(m->GetObject());
    PlayerData::Save(true); // as the shell does once the city is up
    // a new start reads the saved profile and keeps its offers
    PlayerData::data.reset();
    PlayerData::Load();
    ASSERT_TRUE(PlayerData::data);
    MakeMain();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(PlayerData::data->races[i].raceType, made[i].raceType) << i;
        EXPECT_EQ(PlayerData::data->races[i].raceIndex, made[i].raceIndex) << i;
        EXPECT_EQ(PlayerData::data->races[i].posX, made[i].posX) << i;
        EXPECT_EQ(PlayerData::data->races[i].posY, made[i].posY) << i;
    }
}

TEST_F(CityMainTest, SettlingPaysByPlaceLevelsUpAndKeepsTheBest) {
    PlayerData::data->money = 1000;
    PlayerData::data->racerLevel = 0; // level 1
    CityMain* m = MakeMain();
    m->racePreview = 2;
    m->loadedRace = Finished(RaceType::Sprint, 3, 80.5f, 2);
    m->moneyPrize = 1000;
    m->racerLevelPrize = 4;
    m->RaceFinished();
    EXPECT_EQ(PlayerData::data->money, 1400);
    EXPECT_EQ(PlayerData::data->racerLevel, 4); // at level 1 the place takes nothing off
    EXPECT_EQ(m->curRacerLevel, RacerLevel::LevelOf(4));
    EXPECT_GT(m->curRacerLevel, 1);
    EXPECT_TRUE(PlayerData::data->races[2].complete);
    EXPECT_FLOAT_EQ(PlayerData::data->bestResult[0][3], 80.5f);
    EXPECT_EQ(m->resultsTextRight->text, "2\n 400\n\n01:20.500\n" + Translate::Get("raceNewBest"));

    // a slower time keeps the old best and shows it
    m->loadedRace = Finished(RaceType::Sprint, 3, 90, 1);
    m->moneyPrize = 1000;
    m->RaceFinished();
    EXPECT_EQ(PlayerData::data->money, 2400);
    EXPECT_FLOAT_EQ(PlayerData::data->bestResult[0][3], 80.5f);
    EXPECT_EQ(m->resultsTextRight->text, "1\n 1000\n\n01:30.000\n01:20.500");

    // drift: more points is better; past level 4 a 4th place earns prize + 1 - 4
    PlayerData::data->racerLevel = 40; // level 5
    m->curRacerLevel = RacerLevel::CurrentLevel();
    ASSERT_GT(m->curRacerLevel, 4);
    m->loadedRace = Finished(RaceType::Drift, 2, 5000, 4);
    m->moneyPrize = 1000;
    m->racerLevelPrize = 4;
    m->RaceFinished();
    EXPECT_EQ(PlayerData::data->money, 2500);
    EXPECT_EQ(PlayerData::data->racerLevel, 41);
    EXPECT_FLOAT_EQ(PlayerData::data->bestResult[1][2], 5000);
    m->loadedRace = Finished(RaceType::Drift, 2, 4000, 4);
    m->RaceFinished();
    EXPECT_FLOAT_EQ(PlayerData::data->bestResult[1][2], 5000);
    EXPECT_EQ(m->resultsTextRight->text, "4\n 10\n\n4000\n5000");
}

TEST_F(CityMainTest, MoneyNeverOverflowsThroughAPrize) {
    PlayerData::data->money = 2147483000;
    CityMain* m = MakeMain();
    m->loadedRace = Finished(RaceType::Sprint, 1, 60, 1);
    m->moneyPrize = 100000;
    m->racerLevelPrize = 4;
    m->RaceFinished();
    EXPECT_EQ(PlayerData::data->money, 2147483647);
}

} // namespace
