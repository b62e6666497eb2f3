/*
 * Registers the "city" scene and builds it when the scene is loaded: a camera, a canvas with a
 * title bar, dialogs, driving controls, settings and a car start on a flat road. The pieces are
 * handed along as they are made, so order matters: the settings panel needs the controls, and the
 * car start needs both.
 */
#include "content/scenes/SceneParts.h"
#include "content/scenes/ShellScenes.h"
#include "content/ui/UiKit.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/car/CustomizableControls.h"
#include "game/car/PlayerCarStart.h"
#include "game/world/GameLayers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/records/PlayerData.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Game.h"
#include "game/shell/Settings.h"
#include "game/shell/TakeScreenshot.h"

using namespace engine;
using namespace content::ui;

namespace content {
namespace {

struct Screen {
    Object* canvas;
    Dialogs* dialogs;
};

// The money is read once, while the scene is built, and nothing here refreshes it later. Without
// player data the text stays empty.
Screen Frame(Scene& scene, const std::string& title, Color background, bool camera = true) {
    if (camera) MakeSceneCamera(scene, background);
    Object* canvas = MakeCanvas("Canvas", nullptr, 0);
    Object* bar = MakeRect("TopBar", canvas, {0.5f, 1}, {0, -32}, {820, 64});
    AddPanel(bar);
    Object* t = MakeRect("Title", bar, {0, 0.5f}, {140, 0}, {240, 50});
    MakeLabel("Text", t, title, 26, TextAnchor::MiddleLeft);
    Object* money = MakeRect("Money", bar, {1, 0.5f}, {-140, 0}, {240, 50});
    Text* moneyText = MakeLabel("Text", money, "", 22, TextAnchor::MiddleRight, palette::accent);
    if (PlayerData::data) moneyText->text = "$ " + std::to_string(PlayerData::data->money);
    return {canvas, MakeDialogs(scene)};
}

// The developer's 4K shot on F12, keypad 1-4 for slow motion.
void AddScreenshotTool(Scene& scene) {
    scene.CreateObject("TakeScreenshot")->AddComponent<TakeScreenshot>()->saveKey = Key::F12;
}

Button* NavButton(Object* canvas, float x, const std::string& label, const std::string& scene) {
    Button* b = MakeButton(label, canvas, {0.5f, 0}, {x, 50}, {170, 56}, label);
    // The Game is looked up at the tap, not at build time, and a tap does nothing if there is
    // none. The scene name is copied into the listener, as the caller's string may be a temporary.
    b->onClick.AddListener([scene] {
        if (Game* g = Game::Find()) g->LoadLevel(scene);
    });
    return b;
}

// Bottom right by default; the city keeps that corner for the throttle.
Settings* SettingsWithButton(Object* canvas, CustomizableControls* controls, Vec2 anchor = {1, 0},
                             Vec2 pos = {-90, 50}) {
    Button* b = MakeButton("SettingsButton", canvas, anchor, pos, {140, 56}, "设置", false);
    Settings* settings = MakeSettingsPanel(controls);
    b->onClick.AddListener([settings] { settings->Activate(!settings->IsShowing); });
    return settings;
}

// The player's car on the city's start spot, driven with the city's controls, view button and
// settings. The placeholder city has no roads, so the spot brings a flat one of its own.
void AddPlayerCarAtStart(Object* canvas, CustomizableControls* controls, Settings* settings) {
    Object* road = Object::Create("StartSpotRoad");
    road->SetLayer(GameLayers::Road);
    // Two triangles make a 400 x 400 square at height 0, the same size as the visible plane below.
    // Both wind the same way, so their cross products point up; reversing one would turn that
    // half's face downwards.
    road->AddComponent<MeshCollider>()->SetMesh({{-200, 0, -200}, {200, 0, -200}, {200, 0, 200}, {-200, 0, 200}},
                                                {0, 2, 1, 0, 3, 2});
    auto* look = road->AddComponent<MeshRenderer>();
    look->mesh = Mesh::CreatePlane(400, 400);
    auto asphalt = Material::Create("Diffuse", "StartSpotRoad");
    asphalt->SetColor("_Color", Color(0.32f, 0.32f, 0.34f, 1));
    look->SetSharedMaterials({asphalt});
    auto* start = Object::Create("PlayerCarStart")->AddComponent<PlayerCarStart>();
    start->options.controls = controls;
    start->options.settings = settings;
    start->viewButton = MakeButton("ViewButton", canvas, {0, 1}, {90, -110}, {140, 56}, "视角", false);
}

void BuildCity(Scene& scene) {
    Screen s = Frame(scene, "城市", Color(0.35f, 0.5f, 0.7f, 1));
    CustomizableControls* controls = MakeDrivingControls(true);
    NavButton(s.canvas, 0, "车库", "garage");
    // Anchored top right, the button spans 72 to 128 below the canvas top, which keeps it clear of
    // the 64-high title bar.
    Settings* settings = SettingsWithButton(s.canvas, controls, {1, 1}, {-90, -100});
    AddPlayerCarAtStart(s.canvas, controls, settings);
    AddScreenshotTool(scene);
}

} // namespace

void RegisterPlaceholderScenes() {
    SceneManager::Register("city", BuildCity);
}

} // namespace content
