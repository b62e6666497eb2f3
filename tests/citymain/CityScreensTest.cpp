// The city's screens as the scene builds them: the race information panel goes from the map
// to beside the pause menu for a race and back after it, and the pause menu steps aside while
// the driving controls are edited.
#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/city/CityMain.h"
#include "game/records/PlayerData.h"
#include "game/shell/Settings.h"

#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

bool Shown(const Ref<Object>& o) { return o && o->ActiveInHierarchy(); }

TEST(CityScreens, TheRaceInformationStandsBesideThePauseMenuDuringARace) {
    TempDataFolder data("roadmere-cityscreens");
    Input::Reset();
    Screen::SetSizeForTests(800, 450);
    PlayerData::data = std::make_unique<PlayerData>();
    {
        Runtime rt;
        rt.SetFrameStartHook([] { Input::BeginFrame(1 / 60.f); });
        content::RegisterAll();
        ASSERT_TRUE(SceneManager::LoadScene("city"));
        rt.StepFrames(2);
        CityMain* m = SceneManager::FindObjectOfType<CityMain>(true);
        ASSERT_TRUE(m && m->settings && m->infoPanel && m->mapScreen && m->startRaceButton);
        Settings* settings = m->settings;
        Ref<Object> info = m->infoPanel, start = m->startRaceButton->GetObject();
        Object* map = info->Parent();
        const Rect pauseRect = m->backButton->GetObject()->Parent()->GetComponent<RectTransform>()->ScreenRect();

        m->mapButton->onClick.Invoke();
        m->racePoints[0]->onClick.Invoke();
        ASSERT_TRUE(Shown(info));
        m->startRaceButton->onClick.Invoke();
        ASSERT_TRUE(m->inRace);
        rt.StepFrames(1);
        EXPECT_FALSE(Shown(m->mapScreen));
        EXPECT_FALSE(Shown(info)) << "only with the pause menu";
        EXPECT_FALSE(start->ActiveSelf()) << "no start button in a race";

        m->pause->onClick.Invoke();
        EXPECT_TRUE(Shown(info));
        const Rect infoRect = info->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_GE(infoRect.XMin(), 0.f) << "on the screen";
        EXPECT_LT(infoRect.XMax(), pauseRect.XMin()) << "beside the menu, not over it";
        m->settingsButton->onClick.Invoke();
        EXPECT_FALSE(Shown(info));
        m->settingsButton->onClick.Invoke();
        EXPECT_TRUE(Shown(info));

        // editing the controls: the menu steps aside and comes back
        m->settingsButton->onClick.Invoke();
        rt.StepFrames(1);
        settings->OnCustomizeControlsEnter();
        rt.StepFrames(1);
        EXPECT_FALSE(Shown(m->pauseMenuRoot));
        EXPECT_FALSE(m->infoPanel->ActiveSelf());
        settings->OnCustomizeControlsExit();
        rt.StepFrames(1);
        EXPECT_TRUE(Shown(m->pauseMenuRoot));
        EXPECT_TRUE(settings->IsShowing);
        EXPECT_FALSE(Shown(info));
        // the settings' own close button brings the information back
        settings->Activate(false);
        rt.StepFrames(1);
        EXPECT_TRUE(Shown(info));

        m->raceQuitButton->onClick.Invoke();
        EXPECT_FALSE(m->inRace);
        EXPECT_EQ(info->Parent(), map) << "back on the map";
        EXPECT_TRUE(start->ActiveSelf());
        // the quit race's information is still there to start it again
        m->mapButton->onClick.Invoke();
        EXPECT_TRUE(Shown(info));
        EXPECT_TRUE(Shown(start));
    }
    PlayerData::data.reset();
    Screen::SetSizeForTests(0, 0);
    Input::Reset();
}

} // namespace
