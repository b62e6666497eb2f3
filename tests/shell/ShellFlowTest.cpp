/*
 * Drives the whole game from its boot scene through dealer, garage and city, one 1/60 s frame at a
 * time, and checks what happens between the scenes. The fixture resets the static state of the
 * services, the profile and the start scene, then creates the Runtime and registers the content. A
 * test sets switch 400 before booting, since its value decides whether the consent screen holds
 * the start. After that it requests levels through Game and steps until the target scene is active
 * and loading has ended. Volume, play time, ads and dialogs are read from Game, PlayerData and the
 * publisher's record.
 */
#include "content/Content.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/services/Publisher.h"
#include "engine/services/SignIn.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/records/PlayerData.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Game.h"
#include "game/shell/Settings.h"

#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

// A fresh data folder and runtime per test; the publisher answers at once.
class Shell : public ::testing::Test {
protected:
    std::unique_ptr<TempDataFolder> data;
    std::string dir;
    std::unique_ptr<Runtime> rt;
    LogCapture log;

    void SetUp() override {
        data = std::make_unique<TempDataFolder>("roadmere-shell");
        dir = data->Path();
        Publisher::ResetForTests();
        Publisher::SetImmediate(true);
        SignIn::ResetForTests();
        // A fixed seed makes random choices repeat from run to run, so frame counts and clips do
        // not vary between them.
        Random::Seed(7);
        PlayerData::data.reset();
        Game::startScene.clear();
        rt = std::make_unique<Runtime>();
        content::RegisterAll();
    }
    // The Runtime is destroyed while the profile and the data folder still exist, so that nothing
    // it does on the way out meets a missing one.
    void TearDown() override {
        rt.reset();
        PlayerData::data.reset();
        data.reset();
    }
    void Boot() { SceneManager::LoadScene("boot"); }
    // Started without the consent screen and arrived at the dealer (a fresh profile).
    Game* BootToDealer() {
        Publisher::SetRemoteSwitch("400", {"0"});
        Boot();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a pointer. Callers check the result themselves.
        EXPECT_TRUE(RunUntilScene("autoshow"));
        return Game::Find();
    }
    // The scene's name alone is not enough: the scene can be active while the level still counts
    // as loading, and a further LoadLevel would then be refused. The default of 1200 frames allows
    // 20 seconds before it returns false.
    bool RunUntilScene(const std::string& name, int frames = 1200) {
        return rt->StepUntil([&] { return SceneManager::ActiveSceneName() == name && !Game::Find()->isLevelLoading; },
                             frames, 1 / 60.f);
    }
};

} // namespace

TEST_F(Shell, FirstRunGoesToTheDealerWithoutAnInterstitial) {
    Publisher::SetRemoteSwitch("400", {"0"});
    Boot();
    ASSERT_TRUE(RunUntilScene("autoshow"));
    Game* game = Game::Find();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->canShowAds);
    EXPECT_EQ(Publisher::Recorded().interstitialsShown, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, ">>>>>>>>>>>>>>>>>>0"));

    // The first arrival in the garage sets canShowAds without an interstitial; the next
    // arrival anywhere asks for one.
    PlayerData::data->garagePlace[0] = "celica";
    game->LoadLevel("garage");
    ASSERT_TRUE(RunUntilScene("garage"));
    EXPECT_TRUE(game->canShowAds);
    EXPECT_EQ(Publisher::Recorded().interstitialsShown, 0);
    game->LoadLevel("city");
    ASSERT_TRUE(RunUntilScene("city"));
    EXPECT_EQ(Publisher::Recorded().interstitialsShown, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Show ad level loaded"));
}

TEST_F(Shell, ConsentGatesTheStart) {
    Publisher::SetRemoteSwitch("400", {"1"});
    Boot();
    // Two seconds pass without input, long enough for a start that ignored the switch to have left
    // the consent screen.
    rt->StepFrames(120);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "first") << "nothing loads before consent";
    Game* game = Game::Find();
    ASSERT_TRUE(game && game->startBtn && game->consentToggle);

    auto* dialogs = SceneManager::FindObjectOfType<Dialogs>();
    ASSERT_TRUE(dialogs) << "the publisher's boxes need one on the consent screen";
    // Checks the box the player would see, with its text and a visible button. The publisher's
    // record alone would also be satisfied by a dialog that never reached the screen.
    auto onScreen = [&](const std::string& text) {
        return dialogs->messageRoot->ActiveInHierarchy() && dialogs->messageText->text == text &&
               dialogs->buttonOK->GetObject()->ActiveInHierarchy();
    };

    game->startBtn->onClick.Invoke(); // consent still off
    rt->StepFrames(60);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "first");
    ASSERT_EQ(Publisher::Recorded().dialogs.size(), 1u);
    EXPECT_EQ(Publisher::Recorded().dialogs[0], "请阅读并接受隐私政策");
    EXPECT_TRUE(onScreen("请阅读并接受隐私政策")) << "the native dialog is on screen, not only in the log";
    dialogs->buttonOK->onClick.Invoke();
    EXPECT_FALSE(dialogs->showing);

    // The policy is answered on a later frame, hence the two steps before the text is checked.
    // Consent is on from this press, so the next press of the start button goes through.
    game->aboutBtn->onClick.Invoke(); // switches consent on and asks for the policy
    EXPECT_TRUE(game->consentToggle->IsOn());
    ASSERT_EQ(Publisher::Recorded().requests.size(), 1u);
    EXPECT_EQ(Publisher::Recorded().requests[0], "911");
    rt->StepFrames(2);
    EXPECT_TRUE(onScreen(Publisher::PolicyText())) << "the stand-in answers with the policy";
    dialogs->buttonOK->onClick.Invoke();
    game->startBtn->onClick.Invoke();
    EXPECT_TRUE(RunUntilScene("autoshow"));
}

TEST_F(Shell, ASecondLoadIsRefusedUntilTheFirstHasBeenHandled) {
    Publisher::SetRemoteSwitch("400", {"0"});
    Boot();
    ASSERT_TRUE(RunUntilScene("autoshow"));
    Game* game = Game::Find();
    int calls = 0;
    game->LoadLevel("garage", [&] { ++calls; });
    // The refused request would add 100, so a total of 1 proves both that the first callback ran
    // once and that the second never ran.
    game->LoadLevel("city", [&] { calls += 100; });
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Another level is already loading!"));
    ASSERT_TRUE(RunUntilScene("garage"));
    EXPECT_EQ(calls, 1) << "the refused request never calls back";
}

TEST_F(Shell, ZeroMinimumLoadTimeActivatesAsSoonAsTheMusicHasFaded) {
    Publisher::SetRemoteSwitch("400", {"0"});
    Boot();
    ASSERT_TRUE(RunUntilScene("autoshow"));
    Game* game = Game::Find();
    game->minLoadTime = 0;
    game->loadingVolume = 0; // the fade has nothing to do
    game->LoadLevel("city");
    int frames = 0;
    // The cap ends the loop if the city never comes; the check below then fails instead of the
    // test hanging.
    while (SceneManager::ActiveSceneName() != "city" && frames < 200) {
        rt->Step(1 / 60.f);
        ++frames;
    }
    // Twelve frames are 0.2 seconds. Any minimum time or fade still being waited for would exceed
    // that.
    EXPECT_LT(frames, 12) << "no waiting beyond the loads themselves";
}

TEST_F(Shell, PauseAndResumeCountOnlyFocusedTime) {
    Publisher::SetRemoteSwitch("400", {"0"});
    Boot();
    ASSERT_TRUE(RunUntilScene("autoshow"));
    Game* game = Game::Find();
    float before = PlayerData::data->totalSecondsInGame;
    double at = Time::UnscaledNow();
    rt->NotifyPause(true);
    float afterPause = PlayerData::data->totalSecondsInGame;
    // Pausing adds the time since focusedTime to the total. The clock is read just before the
    // pause, so the two differences must agree.
    EXPECT_NEAR(afterPause - before, at - game->focusedTime, 1e-3);
    // Resuming has to set focusedTime anew. If it did not, the second pause would add about eleven
    // seconds instead of the one second of the 60 frames after the resume.
    rt->StepFrames(600); // ten seconds in the background
    rt->NotifyPause(false);
    rt->StepFrames(60);
    rt->NotifyPause(true);
    EXPECT_NEAR(PlayerData::data->totalSecondsInGame - afterPause, 1.0, 0.05) << "the paused time is not counted";
    EXPECT_TRUE(std::filesystem::exists(dir + "/player")) << "pausing writes the profile";
}

TEST_F(Shell, TheMusicSwitchNeverMutesTheCity) {
    Publisher::SetRemoteSwitch("400", {"0"});
    Boot();
    ASSERT_TRUE(RunUntilScene("autoshow"));
    Game* game = Game::Find();
    game->ToggleMusic(false);
    EXPECT_TRUE(game->music->mute);
    PlayerData::data->musicEnabled = false; // applied again when the city has loaded
    game->LoadLevel("city");
    ASSERT_TRUE(RunUntilScene("city"));
    EXPECT_FALSE(game->music->mute);
    // The same call that muted the music at the dealer must have no effect here. It is made again
    // after arrival because loading the city and pressing the switch are separate ways to mute.
    game->ToggleMusic(false);
    EXPECT_FALSE(game->music->mute) << "in the city only cityVolume sets the loudness";
}

TEST_F(Shell, SilentMusicEndsTheFadeAtOnce) {
    Publisher::SetRemoteSwitch("400", {"0"});
    Boot();
    ASSERT_TRUE(RunUntilScene("autoshow"));
    Game* game = Game::Find();
    auto loadingMusic = [&] {
        for (auto& c : game->loadingAudioClips)
            if (game->music->clip == c) return game->music->IsPlaying();
        return false;
    };
    // Frames from the "loading" scene's arrival until its music plays.
    auto framesToLoadingMusic = [&](float startVolume) {
        game->music->volume = startVolume;
        // Picks a target other than the current scene, so the helper can be used twice in a row:
        // first to the city, then to the garage.
        game->LoadLevel(SceneManager::ActiveSceneName() == "city" ? "garage" : "city");
        EXPECT_TRUE(rt->StepUntil([] { return SceneManager::ActiveSceneName() == "loading"; }, 600));
        int frames = 0;
        while (!loadingMusic() && frames < 600) {
            rt->Step(1 / 60.f);
            ++frames;
        }
        return frames;
    };
    EXPECT_LE(framesToLoadingMusic(0.f), 1);
    ASSERT_TRUE(RunUntilScene("city"));
    PlayerData::data->garagePlace[0] = "celica";
    // Fading from 0.5 at 0.5 a second takes 1 second, or 60 frames; the bound of 55 leaves room
    // for frames spent before the count starts. With a volume of 0 the fade is already over, hence
    // at most one frame above.
    EXPECT_GE(framesToLoadingMusic(0.5f), 55) << "a playing track takes a second to fade at 0.5 a second";
}

TEST_F(Shell, QuitAfterPauseCountsThePlayTimeOnce) {
    Game* game = BootToDealer();
    ASSERT_TRUE(game);
    float before = PlayerData::data->totalSecondsInGame;
    double played = Time::UnscaledNow() - game->focusedTime;
    rt->NotifyPause(true);
    rt->StepFrames(120); // two seconds in the background, then the system ends the app
    // The pause has already added the focused time. Quitting while still paused must add neither
    // that time again nor the two seconds in the background.
    rt->NotifyQuit();
    EXPECT_NEAR(PlayerData::data->totalSecondsInGame - before, played, 1e-3);

    // A quit in focus after a resume counts the time since the resume.
    rt->NotifyPause(false);
    float resumed = PlayerData::data->totalSecondsInGame;
    rt->StepFrames(60);
    rt->NotifyQuit();
    EXPECT_NEAR(PlayerData::data->totalSecondsInGame - resumed, 1.0, 0.05);
}

// A scene change, frame by frame at 60 frames a second: the playing track fades out, the
// loading track plays and fades out, then the target scene comes; in all about two seconds.
TEST_F(Shell, ASceneChangeTakesTheLoadAndTheTwoFades) {
    Game* game = BootToDealer();
    ASSERT_TRUE(game);
    // The fade can only be timed if a track is audible, so the music must be playing before the
    // change is requested.
    ASSERT_TRUE(rt->StepUntil([&] { return game->music->IsPlaying(); }, 60));
    rt->StepFrames(30);
    auto isLoadingClip = [&] {
        for (auto& c : game->loadingAudioClips)
            if (game->music->clip == c) return true;
        return false;
    };
    game->LoadLevel("city");
    // A value of -1 means not seen yet. Each mark keeps the first frame on which its condition
    // held, so later frames with the same condition do not move it.
    int frames = 0, firstFadeEnd = -1, loadingStart = -1, secondFadeEnd = -1, arrival = -1;
    while (frames < 600 && (SceneManager::ActiveSceneName() != "city" || game->isLevelLoading)) {
        rt->Step(1 / 60.f);
        ++frames;
        bool loadingTrack = isLoadingClip() && game->music->IsPlaying();
        // Silence counts as the end of the first fade only while the loading track is not playing.
        // The second fade is looked for only once that track has started, so the two silences
        // cannot be confused.
        if (firstFadeEnd < 0 && !loadingTrack && game->music->volume <= 0.f) firstFadeEnd = frames;
        if (loadingStart < 0 && loadingTrack) loadingStart = frames;
        if (loadingStart >= 0 && secondFadeEnd < 0 && game->music->volume <= 0.f) secondFadeEnd = frames;
        if (arrival < 0 && SceneManager::ActiveSceneName() == "city") arrival = frames;
    }
    ASSERT_GT(firstFadeEnd, 0);
    EXPECT_GE(loadingStart, firstFadeEnd) << "the loading track waits for the scene's track to fade";
    ASSERT_GT(secondFadeEnd, loadingStart);
    EXPECT_GE(arrival, secondFadeEnd) << "the city comes after the loading track has faded";
    float seconds = float(frames) / 60.f;
    EXPECT_GT(seconds, 1.5f);
    EXPECT_LT(seconds, 2.4f);
    // Nothing waits beyond the fades: the loading track fades as soon as the city has loaded.
    EXPECT_NEAR(float(secondFadeEnd - loadingStart) / 60.f, game->loadingVolume / game->musicFadeSpeed, 0.25f);
}

TEST_F(Shell, TheCityMusicSliderChangesThePlayingMusicAtOnce) {
    Game* game = BootToDealer();
    ASSERT_TRUE(game);
    game->LoadLevel("city");
    ASSERT_TRUE(RunUntilScene("city"));
    ASSERT_TRUE(rt->StepUntil([&] { return game->music->IsPlaying(); }, 60));
    auto clip = game->music->clip;
    auto* settings = SceneManager::FindObjectOfType<Settings>(true);
    ASSERT_TRUE(settings && settings->musicInCitySlider);
    settings->Activate(true);
    settings->musicInCitySlider->SetValue(0.75f);
    EXPECT_FLOAT_EQ(game->music->volume, 0.75f);
    // Ten more frames show that the new volume stays and is not pulled back by the game's own
    // volume handling.
    rt->StepFrames(10);
    EXPECT_FLOAT_EQ(game->music->volume, 0.75f);
    EXPECT_EQ(game->music->clip, clip) << "the same track goes on, louder";
    EXPECT_TRUE(game->music->IsPlaying());
    // The slider has to reach three places: the playing source, the loudness Game uses for the
    // city, and the profile.
    EXPECT_FLOAT_EQ(game->cityVolume, 0.75f);
    EXPECT_FLOAT_EQ(PlayerData::data->musicVolume, 0.75f);
}
