// The city controller alone: the offers kept in the profile across a restart, settling a race
// (money by place, experience with the level-up, best results), the race information
// panel's text, and the pause menu's settings and online buttons.
#include "game/city/CityMain.h"
#include "game/city/CityMainOnline.h"
#include "game/city/Race.h"
#include "game/city/RaceRules.h"
#include "game/records/PlayerData.h"
#include "game/records/RacerLevel.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Settings.h"
#include "game/shell/Translate.h"
#include "engine/core/Files.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace engine;

// Tests the city controller against a real profile in a temporary folder. The profile is a global,
// so SetUp installs a fresh one before the scene and a controller exist, and TearDown drops it.
// For settling, a test builds a controller, hands it a race from Finished with the prizes set,
// calls RaceFinished and reads the profile and the results text. PauseMenuTest adds the menu's
// parts and works them through button clicks and Escape, with an online menu that merely records
// whether it is shown.
class CityMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder;
        // what an earlier run with the same id left behind is removed next.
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
        // Settling writes place, money and times here, and the tests read them back.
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
    // The first controller goes before the second is made, so the restart has one controller as a
    // real start would.
    Object::DestroyImmediate(m->GetObject());
    PlayerData::Save(true); // as the shell does once the city is up
    // a new start reads the saved profile and keeps its offers
    PlayerData::data.reset();
    // The profile in memory was dropped, so what is compared below has to come from the saved
    // file.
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
    // The offer being raced: settling marks this slot of races complete.
    m->racePreview = 2;
    m->loadedRace = Finished(RaceType::Sprint, 3, 80.5f, 2);
    m->moneyPrize = 1000;
    m->racerLevelPrize = 4;
    m->RaceFinished();
    // Second place pays 40 percent of the prize: 1000 + 400. Further down, first place pays it in
    // full and fourth pays a tenth.
    EXPECT_EQ(PlayerData::data->money, 1400);
    EXPECT_EQ(PlayerData::data->racerLevel, 4); // at level 1 the place takes nothing off
    EXPECT_EQ(m->curRacerLevel, RacerLevel::LevelOf(4));
    EXPECT_GT(m->curRacerLevel, 1);
    EXPECT_TRUE(PlayerData::data->races[2].complete);
    // The first index is the race type and the second the race's id, used as it stands, so race 3
    // is at [3].
    EXPECT_FLOAT_EQ(PlayerData::data->bestResult[0][3], 80.5f);
    EXPECT_EQ(m->resultsTextRight->text, "2\n 400\n\n01:20.500\n" + Translate::Get("raceNewBest"));

    // a slower time keeps the old best and shows it
    m->loadedRace = Finished(RaceType::Sprint, 3, 90, 1);
    // The prize is set again before this race because settling changes it.
    m->moneyPrize = 1000;
    m->RaceFinished();
    EXPECT_EQ(PlayerData::data->money, 2400);
    EXPECT_FLOAT_EQ(PlayerData::data->bestResult[0][3], 80.5f);
    EXPECT_EQ(m->resultsTextRight->text, "1\n 1000\n\n01:30.000\n01:20.500");

    // drift: more points is better; past level 4 a 4th place earns prize + 1 - 4
    PlayerData::data->racerLevel = 40; // level 5
    // racerLevel was written directly, so the level the controller holds has to be brought up to
    // date before it is used for the place deduction.
    m->curRacerLevel = RacerLevel::CurrentLevel();
    ASSERT_GT(m->curRacerLevel, 4);
    m->loadedRace = Finished(RaceType::Drift, 2, 5000, 4);
    m->moneyPrize = 1000;
    m->racerLevelPrize = 4;
    m->RaceFinished();
    EXPECT_EQ(PlayerData::data->money, 2500);
    // 4 + 1 - 4 = 1 point, which takes 40 to 41.
    EXPECT_EQ(PlayerData::data->racerLevel, 41);
    EXPECT_FLOAT_EQ(PlayerData::data->bestResult[1][2], 5000);
    m->loadedRace = Finished(RaceType::Drift, 2, 4000, 4);
    // moneyPrize is not set again here. The settling before left it at the 100 it paid, so fourth
    // place now earns a tenth of that, the 10 shown in the text.
    m->RaceFinished();
    // For drift the higher score is kept, so 4000 leaves 5000 in place; in a sprint the lower time
    // wins.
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
    // Just 647 fit below the largest int, so the prize of 100000 stops at that limit instead of
    // wrapping to a negative sum.
    EXPECT_EQ(PlayerData::data->money, 2147483647);
}

// The online game's menu as a stand-in: it only remembers whether it is shown.
class OnlineMenuShown : public CityOnlineMenu {
public:
    void Show(bool show) override { showing = show; }
    bool IsShowing() const override { return showing; }
    // Fixed answers: as far as the controller can tell, no connection is under way and this player
    // is the host.
    bool IsConnecting() const override { return false; }
    bool IsHost() const override { return true; }
    bool showing = false;
};

// A controller with its pause menu, settings, race information panel and dialogs.
class PauseMenuTest : public CityMainTest {
protected:
    void SetUp() override {
        // The base goes first, since the controller made next needs the profile and the scene.
        CityMainTest::SetUp();
        m = Object::Create("CityMain")->AddComponent<CityMain>();
        auto button = [](const char* name) { return Object::Create(name)->AddComponent<Button>(); };
        m->pause = button("Pause");
        m->backButton = button("Back");
        m->settingsButton = button("Settings");
        m->onlineButton = button("Online");
        m->pauseMenuRoot = Object::Create("PauseMenu");
        m->infoPanel = Object::Create("RaceInfo");
        settings = Object::Create("Settings")->AddComponent<Settings>();
        settings->panel = Object::Create("SettingsPanel");
        m->settings = settings;
        dialogs = Object::Create("Dialogs")->AddComponent<Dialogs>();
        dialogs->messageRoot = Object::Create("Message");
        dialogs->messageText = Object::Create("MessageText")->AddComponent<Text>();
        m->dialogs = dialogs;
        m->onlineMenu = &online;
        // The first step comes after the fields are filled in, so the controller starts with its
        // buttons and panels in place.
        rt_.Step(0.02f);
    }
    bool InfoShown() const { return m->infoPanel->ActiveSelf(); }
    // Holds the key for one step. Input frames are begun by hand because this runtime has no frame
    // start hook, and the one after the release lets the next call count as a new press.
    void Escape() {
        Input::InjectKey(Key::Escape, true);
        Input::BeginFrame(0.02f);
        rt_.Step(0.02f);
        Input::InjectKey(Key::Escape, false);
        Input::BeginFrame(0.02f);
    }

    CityMain* m = nullptr;
    Settings* settings = nullptr;
    Dialogs* dialogs = nullptr;
    OnlineMenuShown online;
};

TEST_F(PauseMenuTest, SettingsToggleAndTheRaceInfoShowsOnlyInARaceWithSettingsClosed) {
    struct Case {
        bool inRace;
        bool infoWithSettingsOpen, infoWithSettingsClosed;
    } cases[] = {{false, false, false}, {true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inRace);
        // Tells the menu whether a race is on before it opens. Both cases use the same controller,
        // and the first ends with everything closed, so the second starts from the same state.
        m->ChangePauseMenu(c.inRace);
        m->pause->onClick.Invoke();
        ASSERT_TRUE(m->paused);
        // Set by hand so that the settings have an open online menu to hide.
        online.showing = true;
        m->settingsButton->onClick.Invoke();
        EXPECT_TRUE(settings->IsShowing);
        EXPECT_TRUE(settings->panel->ActiveSelf());
        EXPECT_FALSE(online.showing) << "the settings hide the online menu";
        EXPECT_EQ(InfoShown(), c.infoWithSettingsOpen);
        m->settingsButton->onClick.Invoke();
        EXPECT_FALSE(settings->IsShowing);
        EXPECT_EQ(InfoShown(), c.infoWithSettingsClosed);
        // back with the settings open: both close, and a race shows its information again
        m->settingsButton->onClick.Invoke();
        // Hidden by hand, so if the panel is showing after the back button, that button must have
        // shown it.
        m->infoPanel->SetActive(false);
        m->backButton->onClick.Invoke();
        EXPECT_FALSE(m->paused);
        EXPECT_FALSE(m->pauseMenuRoot->ActiveSelf());
        EXPECT_FALSE(settings->IsShowing);
        EXPECT_EQ(InfoShown(), c.inRace);
    }
}

TEST_F(PauseMenuTest, ClosingThePauseMenuEndsAControlCustomisation) {
    m->pause->onClick.Invoke();
    m->settingsButton->onClick.Invoke();
    // Entering the customisation closes the settings while the game stays paused, which is the
    // state the two ways out start from.
    settings->OnCustomizeControlsEnter();
    ASSERT_TRUE(settings->IsEditingControls);
    ASSERT_FALSE(settings->IsShowing);
    // Closing the menu ends the customisation first, which would reopen the settings, so they have
    // to be closed after it.
    m->ShowPauseMenu(false);
    EXPECT_FALSE(settings->IsEditingControls);
    EXPECT_FALSE(settings->IsShowing) << "the customisation ended back in the settings, which closed too";

    // Escape first ends a customisation (back in the settings), then closes the menu
    m->pause->onClick.Invoke();
    m->settingsButton->onClick.Invoke();
    settings->OnCustomizeControlsEnter();
    Escape();
    EXPECT_FALSE(settings->IsEditingControls);
    EXPECT_TRUE(settings->IsShowing);
    EXPECT_TRUE(m->paused);
    // The settings are open again by now, so this second press closes them together with the menu.
    Escape();
    EXPECT_FALSE(m->paused);
    EXPECT_FALSE(settings->IsShowing);
}

TEST_F(PauseMenuTest, TheOnlineButtonRefusesDuringARaceAloneAndTogglesTheMenuOutside) {
    m->pause->onClick.Invoke();
    m->settingsButton->onClick.Invoke();
    m->onlineButton->onClick.Invoke();
    EXPECT_TRUE(online.showing);
    EXPECT_FALSE(settings->IsShowing) << "the online button closes the settings";
    EXPECT_FALSE(dialogs->showing);
    m->onlineButton->onClick.Invoke();
    EXPECT_FALSE(online.showing);

    m->ChangePauseMenu(true);
    // The menu was closed by the click before, so finding it still closed shows that the click was
    // refused and not taken as a toggle.
    m->onlineButton->onClick.Invoke();
    EXPECT_FALSE(online.showing);
    ASSERT_TRUE(dialogs->showing);
    EXPECT_EQ(dialogs->type, Dialogs::DialogType::OK);
    EXPECT_EQ(dialogs->messageText->text, Translate::Get("cannotGoOnlineFromRace"));
    EXPECT_EQ(dialogs->messageText->text, "精彩的比赛");
}

} // namespace
