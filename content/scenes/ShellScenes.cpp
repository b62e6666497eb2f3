/*
 * Builds the three shell scenes in code and registers them by name with the scene manager. The
 * boot scene holds a single object, and the loading scene only a camera. The first scene puts the
 * game component, event system, music source, consent screen and loading screen on or under one
 * root object. The two screen builders take the game component and store pointers to their widgets
 * in it, so the component has to exist before they run.
 */
#include "content/scenes/ShellScenes.h"

#include "content/scenes/SceneParts.h"
#include "content/sounds/Music.h"
#include "content/sounds/Sounds.h"
#include "content/ui/UiKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/shell/Game.h"
#include "game/shell/LoadingImage.h"
#include "game/shell/Translate.h"
#include "game/shell/ZeroLevel.h"

using namespace engine;
using namespace content::ui;
using content::sounds::Mood;
using content::sounds::MusicLoop;

namespace content {
namespace {

void BuildBoot(Scene& scene) { scene.CreateObject("ZeroLevel")->AddComponent<ZeroLevel>(); }

// Builds the loading screen under the shell root and hands its canvas and spinner to the game. The
// canvas is switched off as the last step, so it stays hidden until something activates it through
// `loadingCanvas`.
void BuildLoadingBackground(Game* game, Object* root) {
    Object* canvas = MakeCanvas("LoadingCanvas", root, 100);
    Object* bg = MakeStretched("Background", canvas);
    bg->AddComponent<Image>()->color = Color(0.05f, 0.06f, 0.09f, 1);
    Object* stripe = MakeRect("Stripe", canvas, {0.5f, 0.5f}, {0, 0}, {900, 6});
    stripe->AddComponent<Image>()->color = Color(palette::accent.r, palette::accent.g, palette::accent.b, 0.35f);
    Object* title = MakeRect("Title", canvas, {0.5f, 0.5f}, {0, 120}, {600, 60});
    MakeLabel("Text", title, "ROADMERE", 40, TextAnchor::MiddleCenter, palette::text);
    Object* tagline = MakeRect("Tagline", canvas, {0.5f, 0.5f}, {0, 75}, {600, 30});
    MakeLabel("Text", tagline, "改装 · 城市 · 竞速", 18, TextAnchor::MiddleCenter, palette::textDim);
    Object* ring = MakeRect("Spinner", canvas, {1, 0}, {-70, 70}, {80, 80});
    auto* ringImage = ring->AddComponent<Image>();
    ringImage->sprite = RingSprite();
    // A radial fill of 0.1 draws a tenth of the ring, which gives an arc. `LoadingImage` gets the
    // image pointer so that it can work on this same picture.
    ringImage->type = Image::Type::Filled;
    ringImage->fillMethod = Image::FillMethod::Radial360;
    ringImage->fillAmount = 0.1f;
    ringImage->color = palette::accent;
    auto* spinner = ring->AddComponent<LoadingImage>();
    spinner->image = ringImage;
    Object* text = MakeRect("LoadingText", canvas, {1, 0}, {-260, 70}, {300, 40});
    // The translation is looked up once, while the scene is built.
    MakeLabel("Text", text, Translate::Get("loading"), 18, TextAnchor::MiddleRight, palette::textDim);
    game->loadingCanvas = canvas;
    game->loadingImage = spinner;
    canvas->SetActive(false);
}

// Builds the consent panel but attaches no handlers. The toggle, both buttons and the canvas are
// only stored in the game, and unlike the loading canvas this one is left active.
void BuildConsentScreen(Game* game, Object* root) {
    Object* canvas = MakeCanvas("ConsentCanvas", root, 50);
    Object* bg = MakeStretched("Background", canvas);
    bg->AddComponent<Image>()->color = Color(0.06f, 0.08f, 0.12f, 1);
    Object* panel = MakeRect("Panel", canvas, {0.5f, 0.5f}, {0, 0}, {520, 300});
    AddPanel(panel, palette::panelSolid);
    Object* strip = MakeRect("Accent", panel, {0.5f, 1}, {0, -9}, {440, 3});
    strip->AddComponent<Image>()->color = palette::accent;
    Object* title = MakeRect("Title", panel, {0.5f, 1}, {0, -40}, {480, 40});
    MakeLabel("Text", title, "欢迎来到 ROADMERE", 26);
    Object* body = MakeRect("Body", panel, {0.5f, 1}, {0, -105}, {460, 70});
    MakeLabel("Text", body, "开始游戏前，请阅读并接受隐私政策。", 18, TextAnchor::MiddleCenter, palette::textDim);
    game->consentToggle = MakeToggle("Consent", panel, {0.5f, 0}, {-40, 120}, "我已阅读并接受隐私政策", false);
    game->aboutBtn = MakeButton("About", panel, {0.5f, 0}, {-110, 50}, {180, 50}, "隐私政策", false);
    game->startBtn = MakeButton("Start", panel, {0.5f, 0}, {110, 50}, {180, 50}, "开始");
    game->consentScreen = canvas;
}

void BuildFirst(Scene& scene) {
    Object* root = scene.CreateObject("Game");
    auto* game = root->AddComponent<Game>();
    // One event system for the whole run: it lives on the shell, which survives every load.
    root->AddComponent<EventSystem>();
    auto* music = root->AddComponent<AudioSource>();
    music->loop = true;
    game->music = music;
    // A change takes the two fades and the load (about 2 s); the minimum only keeps a very
    // quick load from flashing the spinner.
    game->minLoadTime = 0.25f;
    // Adds two variants of each mood to its own list. The longer pieces are appended afterwards,
    // so the loops keep the first two places.
    for (int v = 0; v < 2; ++v) {
        game->loadingAudioClips.push_back(MusicLoop(Mood::Loading, v));
        game->garageAudioClips.push_back(MusicLoop(Mood::Garage, v));
        game->autoshowAudioClips.push_back(MusicLoop(Mood::Dealer, v));
        game->cityAudioClips.push_back(MusicLoop(Mood::City, v));
    }
    content::sounds::AddMusicPieces(*game); // longer pieces in the rotation
    game->loadingVolume = 0.4f;  // 0.8 s to fade at musicFadeSpeed 0.5
    game->garageVolume = 0.45f;  // 0.9 s
    game->autoshowVolume = 0.45f;
    BuildConsentScreen(game, root);
    BuildLoadingBackground(game, root);
    MakeDialogs(scene); // the publisher's boxes over the consent screen
    // The same colour as the loading background and the loading scene's camera. Change all three
    // together, or the picture jumps in colour between them.
    MakeSceneCamera(scene, Color(0.05f, 0.06f, 0.09f, 1));
}

void BuildLoading(Scene& scene) { MakeSceneCamera(scene, Color(0.05f, 0.06f, 0.09f, 1)); }

} // namespace

// The strings are the keys the scenes are loaded by, so renaming one means changing the code that
// loads it too. Only the builder functions are passed here, and none of them is called.
void RegisterShellScenes() {
    SceneManager::Register("boot", BuildBoot);
    SceneManager::Register("first", BuildFirst);
    SceneManager::Register("loading", BuildLoading);
}

} // namespace content
