/*
 * Carries the player from start-up through the scenes. Awake sets up the services, loads the
 * profile and either waits at the consent screen or goes straight to Initialize, which picks the
 * first scene. LoadLevel starts LoadSequence, a coroutine that passes through the "loading" scene,
 * fades the music and starts OnLevelLoaded; that one clears `async`, which LoadSequence takes as
 * the end of the load. Meanwhile isLevelLoading turns away other loads and keeps Update from
 * starting music. PlayerData::data is used throughout, so the profile has to be loaded first.
 */
#include "game/shell/Game.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/services/Publisher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/records/PlayerData.h"
#include "game/shell/Dialogs.h"
#include "game/shell/GameServices.h"
#include "game/shell/LoadingImage.h"
#include "game/shell/ShellRecordServices.h"
#include "game/shell/SaveFailureNotice.h"

using namespace engine;

std::string Game::startScene;

namespace {
const char* kConsentText = "请阅读并接受隐私政策";

std::shared_ptr<AudioClip> PickClip(const std::vector<std::shared_ptr<AudioClip>>& clips) {
    // The callers take null as a reason to keep the clip already on the source.
    if (clips.empty()) return nullptr;
    return clips[size_t(Random::Range(0, int(clips.size()) - 1))];
}

bool IsPlayScene(const std::string& s) { return s == "garage" || s == "city" || s == "autoshow"; }
} // namespace

Game* Game::Find() { return SceneManager::FindObjectOfType<Game>(true); }

void Game::Awake() {
    // Sits on the shell's own object because the notice looks up Game there, to hold its messages
    // back during a scene change.
    GetObject()->AddComponent<SaveFailureNotice>();
    // 1. consent screen buttons
    if (aboutBtn)
        aboutBtn->onClick.AddListener([this] {
            if (consentToggle && consentToggle->IsOn()) return;
            if (consentToggle) consentToggle->SetIsOn(true);
            Publisher::Request("911");
        });
    if (startBtn)
        startBtn->onClick.AddListener([this] {
            if (consentToggle && consentToggle->IsOn()) {
                Initialize();
                return;
            }
            Publisher::ShowNativeDialog(kConsentText);
            Log::Error(kConsentText);
        });
    // The publisher's native boxes (the consent reminder, the policy) show as the scene's
    // message box.
    Publisher::SetDialogPresenter([](const std::string& text) {
        if (Dialogs* dialogs = SceneManager::FindObjectOfType<Dialogs>()) dialogs->ShowMessage(text, nullptr);
        else Log::Warning("no dialog box for: " + text);
    });
    // 2.-4.
    Application::SetTargetFrameRate(60);
    GameServices::Instance().Initialize();
    // Comes before the profile is read: until the shell sets its record services, texts are only
    // their keys.
    ShellRecordServices::Register();
    PlayerData::Load();
    // 5. the publisher decides whether the consent screen comes first
    std::vector<std::string> sw = Publisher::RemoteSwitch("400");
    std::string joined;
    for (size_t i = 0; i < sw.size(); ++i) joined += (i ? "," : "") + sw[i];
    Log::Error(">>>>>>>>>>>>>>>>>>" + joined);
    // Only a first entry of exactly "1" brings up the consent screen; an empty answer goes
    // straight to Initialize.
    bool ask = !sw.empty() && sw[0] == "1";
    if (consentScreen) consentScreen->SetActive(ask);
    if (ask) {
        if (startBtn) startBtn->GetObject()->SetActive(true);
        if (consentToggle) consentToggle->GetObject()->SetActive(true);
    } else {
        Initialize();
    }
    // 6.-10.
    if (PlayerData::data->isAuthenticated) GameServices::Instance().SignIn(nullptr);
    focusedTime = float(Time::UnscaledNow());
    // Initialize may already have started a load above, and the shell must survive that scene
    // change to finish the sequence.
    Object::DontDestroyOnLoad(GetObject());
    Publisher::PrepareInterstitial();
    Publisher::PrepareRewardVideo();
    ToggleMusic(PlayerData::data->musicEnabled);
}

// Leaves the consent screen and picks the first scene: startScene if one is set, the dealer if the
// current garage place holds no car, else the garage.
void Game::Initialize() {
    if (startBtn) startBtn->GetObject()->SetActive(false);
    if (consentToggle) consentToggle->GetObject()->SetActive(false);
    if (consentScreen) consentScreen->SetActive(false);
    PlayerData& p = *PlayerData::data;
    cityVolume = p.musicVolume;
    if (!startScene.empty()) {
        // Kept so that LoadSequence can put it back when this load ends; a negative value means
        // nothing is waiting to be restored.
        savedMinLoadTime_ = minLoadTime;
        minLoadTime = 0;
        LoadLevel(startScene);
        return;
    }
    const std::string& car = p.garagePlace[size_t(p.curPlace)];
    if (car.empty()) {
        // With the name empty, GameServices::SaveGame asks for a new one unless a handler replaces
        // it.
        Preferences::SetString("savedGameName", "");
        LoadLevel("autoshow");
    } else {
        LoadLevel("garage");
    }
}

void Game::LoadLevel(const std::string& name, Callback onLoad) {
    // Loads share `async`, `timer` and the trigger, so only one may run. A request made meanwhile
    // is dropped with its callback, not queued.
    if (isLevelLoading) {
        Log::Warning("Another level is already loading!");
        return;
    }
    isLevelLoading = true;
    ShowBackground(true);
    StartSequence(LoadSequence(name, std::move(onLoad)));
}

void Game::ShowBackground(bool show) {
    if (loadingCanvas) loadingCanvas->SetActive(show);
    if (loadingImage) loadingImage->SetEnabled(show);
}

bool Game::FadeStep() {
    if (!music) return true;
    music->volume = MoveTowards(music->volume, 0.f, musicFadeSpeed * Time::DeltaTime());
    return music->volume <= 0.f;
}

void Game::StartLoadingMusic() {
    if (!music) return;
    music->Stop();
    std::shared_ptr<AudioClip> previous = music->clip; // freed once the source lets go of it
    if (auto clip = PickClip(loadingAudioClips)) music->clip = clip;
    music->volume = loadingVolume;
    music->loop = true; // held while the load lasts
    music->Play();
    previous.reset();
    ToggleMusic(PlayerData::data->musicEnabled);
}

// The parameters are taken by value because the coroutine runs on after LoadLevel has returned and
// its arguments are gone.
Sequence Game::LoadSequence(std::string name, Callback onLoad) {
    if (SceneManager::ActiveSceneName() != "loading") {
        auto loading = SceneManager::LoadSceneAsync("loading");
        co_await Await(loading);
        while (music && music->volume > 0.f) {
            FadeStep();
            co_await NextFrame();
        }
        StartLoadingMusic();
    }
    if (name == "loading") {
        StartSequence(OnLevelLoaded(std::move(onLoad)));
        isLevelLoading = false;
        co_return;
    }
    async = SceneManager::LoadSceneAsync(name);
    if (!async) { // unknown scene: give the player the shell back rather than hang
        isLevelLoading = false;
        ShowBackground(false);
        co_return;
    }
    // Activation is held back so that the old scene stays until the minimum time has passed and
    // the music has faded.
    async->SetAllowSceneActivation(false);
    levelLoadedTrigger = false;
    for (;;) {
        // OnLevelLoaded has cleared `async`, so the load is over. Until then isLevelLoading stays
        // true, although the new scene may already be active.
        if (!async) {
            isLevelLoading = false;
            if (savedMinLoadTime_ >= 0) {
                minLoadTime = savedMinLoadTime_;
                savedMinLoadTime_ = -1;
            }
            co_return;
        }
        timer += Time::DeltaTime();
        if (async->Progress() >= 0.9f && timer >= minLoadTime) {
            // Reached once per frame, in stages: the fade runs to silence, then activation is
            // allowed, then a later frame sees full progress and starts OnLevelLoaded.
            if (FadeStep()) {
                if (!async->AllowSceneActivation()) {
                    async->SetAllowSceneActivation(true);
                    if (music) music->Stop();
                } else if (!levelLoadedTrigger && async->Progress() >= 1.f) {
                    // The loop keeps turning while OnLevelLoaded waits, so without this flag it
                    // would be started again on the next frame.
                    levelLoadedTrigger = true;
                    StartSequence(OnLevelLoaded(onLoad));
                }
            }
        }
        co_await NextFrame();
    }
}

// Finishes a load in the new scene: applies the sound settings, shows an ad if allowed, takes the
// loading screen away, saves, and calls onLoad last. Clearing `async` releases LoadSequence, and
// zeroing `timer` lets the next load count its minimum time afresh.
Sequence Game::OnLevelLoaded(Callback onLoad) {
    PlayerData& p = *PlayerData::data;
    ToggleSound(p.soundEnabled);
    ToggleMusic(p.musicEnabled);
    std::string scene = SceneManager::ActiveSceneName();
    if (IsPlayScene(scene)) {
        if (canShowAds) {
            Publisher::ShowInterstitial();
            Log::Warning("Show ad level loaded");
        }
        co_await Seconds(0.1);
    }
    async = nullptr;
    timer = 0;
    ShowBackground(false);
    // Set after the ad check above, so the first garage load shows no ad; a city load after it
    // does.
    if (!canShowAds && scene == "garage") canShowAds = true;
    if (scene == "garage" || scene == "city") {
        // The loading screen has just been hidden, so a frame has to be drawn without it before
        // the picture is taken. The picture comes before the save, whose saved-game hook may want
        // it.
        co_await EndOfFrame();
        GameServices::Instance().SetScreenshot();
        PlayerData::Save(false);
    }
    if (onLoad) onLoad();
}

void Game::Update() {
    // LoadSequence stops the music on purpose before activation; without the isLevelLoading test
    // it would be started again here in mid-load.
    if (music && !music->IsPlaying() && !isLevelLoading) PlayMusic();
}

const std::vector<Game::MusicPiece>* Game::PiecesFor(const std::string& scene) const {
    if (scene == "garage") return &garageMusicPieces;
    if (scene == "autoshow") return &autoshowMusicPieces;
    if (scene == "city") return &cityMusicPieces;
    return nullptr;
}

// The piece rendered for `scene`, once it is done; one rendered for a scene left is dropped.
std::shared_ptr<AudioClip> Game::TakeRenderedPiece(const std::string& scene) {
    // A zero wait only polls, so the game does not stall on a render. The get below empties the
    // future, which lets PlayMusic start another render even when this result is discarded.
    if (!rendering_.valid() || rendering_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    std::vector<std::int16_t> samples = rendering_.get();
    if (renderingFor_ != scene || samples.empty()) return nullptr;
    auto clip = AudioClip::Create(renderingName_, int(samples.size()), 1, renderingFrequency_);
    clip->SetData(std::span<const std::int16_t>(samples));
    return clip;
}

// Picks what plays next in the active scene: a finished piece if there is one, else a short clip,
// with a new render started behind it. In a scene without a list, the current clip starts over at
// its current volume.
void Game::PlayMusic() {
    if (!music) return;
    music->Stop();
    std::string scene = SceneManager::ActiveSceneName();
    const std::vector<std::shared_ptr<AudioClip>>* list = nullptr;
    float volume = music->volume;
    if (scene == "garage") list = &garageAudioClips, volume = garageVolume;
    else if (scene == "autoshow") list = &autoshowAudioClips, volume = autoshowVolume;
    else if (scene == "city") list = &cityAudioClips, volume = cityVolume;
    // The old clip goes only once the source holds the new one, so its sound buffer is freed.
    std::shared_ptr<AudioClip> previous = music->clip;
    if (list) {
        std::shared_ptr<AudioClip> piece = TakeRenderedPiece(scene);
        const std::vector<MusicPiece>* pieces = PiecesFor(scene);
        if (piece) {
            music->clip = piece;
        } else {
            if (auto clip = PickClip(*list)) music->clip = clip;
            // A valid future is still rendering or waiting to be taken. Assigning over a running
            // one would block here until its worker finished.
            if (pieces && !pieces->empty() && !rendering_.valid()) {
                const MusicPiece& p = (*pieces)[size_t(Random::Range(0, int(pieces->size()) - 1))];
                renderingFor_ = scene, renderingName_ = p.name, renderingFrequency_ = p.frequency;
                // std::async copies the function, so the worker does not depend on the piece list
                // staying unchanged.
                rendering_ = std::async(std::launch::async, p.render);
            }
        }
        music->volume = volume;
    }
    music->loop = false; // a clip that ends makes way for the next in the rotation
    music->Play();
    previous.reset();
}

void Game::ToggleMusic(bool enable) {
    if (!music) return;
    // In the city the source stays unmuted even with music off. The result depends on the active
    // scene, so it is worked out again after each load.
    music->mute = !enable && SceneManager::ActiveSceneName() != "city";
}

void Game::ToggleSound(bool enable) {
    // The music source may be among those found below; its own mute setting is put back
    // afterwards.
    bool musicMute = music ? music->mute : false;
    for (AudioSource* s : SceneManager::FindObjectsOfType<AudioSource>()) s->mute = !enable;
    if (music) music->mute = musicMute;
}

// Counts the time since focus once: a quit that follows a pause adds nothing more.
void Game::AddPlayTime() {
    if (!PlayerData::data || !focused_) return;
    focused_ = false;
    // With focusedTime at 100 and a pause at 160, this adds 60 seconds.
    PlayerData::data->totalSecondsInGame += float(Time::UnscaledNow()) - focusedTime;
}

void Game::OnApplicationPause(bool paused) {
    if (paused) {
        // Counted before the save, so the stored profile includes this stretch.
        AddPlayTime();
        PlayerData::Save(true);
    } else {
        // Counting restarts from now, which leaves the paused time out.
        focusedTime = float(Time::UnscaledNow());
        focused_ = true;
    }
}

void Game::OnApplicationQuit() {
    AddPlayTime();
    PlayerData::Save(true);
}
