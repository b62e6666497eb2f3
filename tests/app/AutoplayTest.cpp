/*
 * Checks the one-line summary of a race without driving one: a Race component in an otherwise
 * empty scene gets its fields set by hand, and the text made from it, a prize and a level must
 * match to the character.
 */
#include "app/Autoplay.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/city/Race.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct AutoplayRace : ::testing::Test {
    Runtime rt;
    Race* race = nullptr;
    void SetUp() override {
        SceneManager::Register("autoplay_race", [](Scene&) {});
        SceneManager::LoadScene("autoplay_race");
        rt.Step(0.02f);
        race = Object::Create("race")->AddComponent<Race>();
    }
};

} // namespace

TEST_F(AutoplayRace, TheLineGivesTimeOrDriftPoints) {
    struct Case {
        RaceType type;
        int id, place;
        float result;
        int prize, level;
        const char* line;
    } cases[] = {
        {RaceType::Sprint, 3, 2, 125.5f, 1234, 2, "race Sprint 3: place 2, time 02:05.500, prize 1234, level 2"},
        {RaceType::Drag, 1, 1, 25.433f, 70, 6, "race Drag 1: place 1, time 00:25.433, prize 70, level 6"},
        // points as the results show them: the whole number, not rounded up
        {RaceType::Drift, 2, 4, 4321.9f, 38, 7, "race Drift 2: place 4, points 4321, prize 38, level 7"},
    };
    // All rows share one component, so each sets all four fields and nothing carries over. 125.5 s
    // is 2 * 60 + 5.5, printed as 02:05.500.
    for (const Case& c : cases) {
        race->raceType = c.type;
        race->raceID = c.id;
        race->posOnFinish = c.place;
        race->result = c.result;
        EXPECT_EQ(app::Autoplay::ResultLine(*race, c.prize, c.level), c.line);
    }
}
