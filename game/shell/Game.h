#pragma once
// The game shell: the one object that lives for the whole run. It loads the profile, gates the
// first start behind the consent screen when the publisher asks for it, moves between scenes
// through the "loading" scene with music fades and a minimum load time, plays music per scene,
// saves the profile after a scene has loaded and when the app pauses or quits, and counts play
// time.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Object;
class AudioSource;
class AudioClip;
class Button;
class Toggle;
} // namespace engine

class LoadingImage;

class Game : public engine::Component {
public:
    using Callback = std::function<void()>;

    engine::Ref<engine::Object> loadingCanvas;
    engine::Ref<LoadingImage> loadingImage;
    std::shared_ptr<engine::AsyncOperation> async;
    bool isLevelLoading = false;
    bool canShowAds = false;
    bool levelLoadedTrigger = false;
    float minLoadTime = 1.5f;
    float timer = 0;
    float musicFadeSpeed = 0.5f;
    engine::Ref<engine::AudioSource> music;
    float loadingVolume = 0.5f, garageVolume = 0.5f, autoshowVolume = 0.5f, cityVolume = 0.2f;
    std::vector<std::shared_ptr<engine::AudioClip>> loadingAudioClips, garageAudioClips, autoshowAudioClips,
        cityAudioClips;
    // Longer pieces, rendered on a worker when picked so only the playing one takes memory.
    // While one renders the scene's short clip plays, so the rotation goes clip, piece, clip...
    struct MusicPiece {
        std::string name;
        int frequency = 22050;
        std::function<std::vector<std::int16_t>()> render; // mono samples
    };
    std::vector<MusicPiece> garageMusicPieces, autoshowMusicPieces, cityMusicPieces;
    float focusedTime = 0;
    engine::Ref<engine::Button> startBtn, aboutBtn;
    engine::Ref<engine::Toggle> consentToggle;
    engine::Ref<engine::Object> consentScreen; // the panel holding the toggle and the buttons

    // A scene to open instead of the dealer or the garage, without waiting out minLoadTime
    // (the --scene option). Set before the shell is created.
    static std::string startScene;

    // The shell of the running game, or nullptr before scene "first" exists.
    static Game* Find();

    void LoadLevel(const std::string& name, Callback onLoad = nullptr);
    void Initialize();
    void ToggleMusic(bool enable);
    void ToggleSound(bool enable);
    void PlayMusic();
    void ShowBackground(bool show);

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    engine::Sequence LoadSequence(std::string name, Callback onLoad);
    engine::Sequence OnLevelLoaded(Callback onLoad);
    engine::Sequence FadeMusicOut();
    void StartLoadingMusic();
    bool FadeStep();
    void AddPlayTime();
    const std::vector<MusicPiece>* PiecesFor(const std::string& scene) const;
    std::shared_ptr<engine::AudioClip> TakeRenderedPiece(const std::string& scene);
    std::future<std::vector<std::int16_t>> rendering_;
    std::string renderingFor_, renderingName_;
    int renderingFrequency_ = 22050;
    float savedMinLoadTime_ = -1;
    bool focused_ = true; // focusedTime holds time not yet counted
};
