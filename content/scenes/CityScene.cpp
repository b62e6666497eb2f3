// The "city" scene: the generated city under the driving screen (top bar, garage button,
// settings and the on-screen driving controls).
#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "content/city/CityMap.h"
#include "content/scenes/SceneParts.h"
#include "content/sounds/Sounds.h"
#include "content/ui/CityScreens.h"
#include "content/ui/UiKit.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/TextureAsset.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/car/CustomizableControls.h"
#include "game/car/PlayerCarStart.h"
#include "game/city/TrafficPool.h"
#include "game/records/PlayerData.h"
#include "game/shell/Game.h"
#include "game/shell/Settings.h"
#include "game/shell/TakeScreenshot.h"
#include "game/world/DistanceFog.h"
#include "game/world/LayersCulling.h"
#include "game/world/TrafficSpawnPoints.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

using namespace engine;
using namespace content::ui;

namespace content {
namespace {

// Developer views for screenshots: ROADMERE_CITY_VIEW picks one; the default looks up the
// start street from behind the player's start.
struct View { const char* name; Vec3 at, target; };
const View kViews[] = {
    {"start", {5.25f, 2.2f, -252}, {5.25f, 1.5f, -200}},
    {"boulevard", {-303, 2.0f, -290}, {-296, 2.5f, -100}},
    {"downtown", {4, 2.0f, -120}, {40, 20, 20}},
    {"suburb", {300, 2.0f, 380}, {380, 2, 452}},
    {"docks", {-380, 2.5f, -650}, {-250, 1.5f, -690}},
    {"highway", {-250, 3.0f, 702}, {250, 2, 702}},
};

void PlaceCamera(Object* cam) {
    const View* v = &kViews[0];
    if (const char* want = std::getenv("ROADMERE_CITY_VIEW"))
        for (const View& x : kViews)
            if (!std::strcmp(x.name, want)) v = &x;
    cam->SetPosition(v->at);
    cam->LookAt(v->target);
}

// A scripted drive for the frame-rate figure: with ROADMERE_CITY_TOUR set, the camera drives
// the Boulevard Lap at street level at 50 km/h on the Fast level, and every 300 frames the
// median and slowest 1 % of the frame times go to the log.
class CityTour : public Component {
public:
    std::vector<Vec2> route;
    void Start() override {
        const auto& names = QualitySettings::Names();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == "Fast") QualitySettings::SetQualityLevel(int(i));
        last_ = std::chrono::steady_clock::now();
    }
    void LateUpdate() override {
        auto now = std::chrono::steady_clock::now();
        times_.push_back(std::chrono::duration<float, std::milli>(now - last_).count());
        last_ = now;
        travelled_ += 13.9f / 60.f;
        Vec2 at = route[next_ - 1], to = route[next_];
        float len = glm::length(to - at);
        while (travelled_ > len && next_ + 1 < route.size()) {
            travelled_ -= len;
            ++next_;
            at = route[next_ - 1];
            to = route[next_];
            len = glm::length(to - at);
        }
        Vec2 p = at + (to - at) * std::min(1.f, travelled_ / std::max(len, 0.01f));
        Object* cam = GetObject();
        Vec3 want(p.x, 1.6f, p.y);
        Vec3 ahead(to.x, 1.4f, to.y);
        cam->SetPosition(want);
        if (glm::length(ahead - want) > 1) cam->LookAt(ahead);
        if (times_.size() % 300 == 0) {
            // the first second uploads the city's meshes and textures: the drive starts after it
            std::vector<float> t(times_.begin() + 60, times_.end());
            std::sort(t.begin(), t.end());
            float median = t[t.size() / 2], slow = t[std::min(t.size() - 1, size_t(float(t.size()) * 0.99f))];
            Log::Info("city tour: " + std::to_string(t.size()) + " frames, median " + std::to_string(median) +
                      " ms, slowest 1 % " + std::to_string(slow) + " ms");
        }
    }

private:
    std::vector<float> times_;
    std::chrono::steady_clock::time_point last_;
    size_t next_ = 1;
    float travelled_ = 0;
};

// The player's car of the current garage place, on the start marker, driven with the city's
// controls, view button and settings.
PlayerCarStart* PlacePlayerCar(Object* playerStart, Object* canvas, CustomizableControls* controls, Settings* settings) {
    Object* spot = Object::Create("PlayerCarStart");
    if (playerStart) {
        spot->SetPosition(playerStart->Position());
        spot->SetRotation(playerStart->Rotation());
    }
    auto* start = spot->AddComponent<PlayerCarStart>();
    start->options.controls = controls;
    start->options.settings = settings;
    start->viewButton = MakeButton("ViewButton", canvas, {0, 1}, {90, -110}, {140, 56}, "视角", false);
    return start;
}

void BuildCity(Scene& scene) {
    city::CityObjects world = city::BuildCityWorld();
    Object* cam = MakeSceneCamera(scene, Color(0.62f, 0.74f, 0.88f, 1));
    if (auto* c = cam->GetComponent<Camera>()) {
        c->farClipPlane = 1200;
        c->clearFlags = ClearFlags::Skybox;
    }
    auto* culling = cam->AddComponent<LayersCulling>();
    culling->trees = 220;
    culling->highrises = 650;
    culling->apartments = 400;
    culling->road = 550;
    culling->veryFar = 10000;
    culling->playerCar = 1000;
    culling->opponent = 500;
    culling->traffic = 200;
    culling->race = 400;
    culling->smallObjects = 90;
    culling->mediumObjects = 160;
    culling->Awake();
    PlaceCamera(cam);
    if (std::getenv("ROADMERE_CITY_TOUR"))
        if (const city::RouteDef* lap = city::CityLayout::Get().FindRoute(city::RaceType::Sprint, 2))
            cam->AddComponent<CityTour>()->route = lap->points;
    RenderSettings::skybox = Resources::Load<TextureAsset>("Cubemaps/city");
    // the sky's haze at the horizon: the far city fades into it
    cam->AddComponent<DistanceFog>()->color = Color(0.66f, 0.71f, 0.77f, 1);
    RenderSettings::ambientLight = Color(0.42f, 0.44f, 0.48f, 1);
    Object* sun = Object::Create("sun");
    sun->SetEulerAngles({48, 35, 0});
    sun->AddComponent<Light>();

    Object* canvas = MakeCanvas("Canvas", nullptr, 0);
    Object* bar = MakeRect("TopBar", canvas, {0.5f, 1}, {0, -32}, {820, 64});
    AddPanel(bar);
    MakeLabel("Text", MakeRect("Title", bar, {0, 0.5f}, {140, 0}, {240, 50}), "城市", 26, TextAnchor::MiddleLeft);
    Text* money = MakeLabel("Text", MakeRect("Money", bar, {1, 0.5f}, {-140, 0}, {240, 50}), "", 22,
                            TextAnchor::MiddleRight, palette::accent);
    if (PlayerData::data) money->text = "$ " + std::to_string(PlayerData::data->money);
    Dialogs* dialogs = MakeDialogs(scene);
    CustomizableControls* controls = MakeDrivingControls(true);
    Button* garage = MakeButton("车库", canvas, {0.5f, 0}, {0, 50}, {170, 56}, "车库");
    garage->onClick.AddListener([] {
        if (Game* g = Game::Find()) g->LoadLevel("garage");
    });
    // its button is in the pause menu
    Settings* settings = MakeSettingsPanel(controls);
    PlayerCarStart* carStart = PlacePlayerCar(world.playerStart, canvas, controls, settings);
    AddCityController(scene, {canvas, carStart, controls, settings, dialogs, money, garage});
    // traffic around the player's car
    Ref<PlayerCarStart> startRef = carStart;
    AddTraffic(world.root->GetComponentInChildren<TrafficSpawnPoints>(true), [startRef] {
        return startRef ? startRef->Car() : nullptr;
    });
    scene.CreateObject("TakeScreenshot")->AddComponent<TakeScreenshot>()->saveKey = Key::F12;
    if (std::getenv("ROADMERE_PLANT_OBJECTS")) city::AddObjectPlanter(cam, world);
    // ROADMERE_CITY_VIEW=map: the full map's picture over the screen (the map screen itself
    // comes with the maps)
    if (const char* v = std::getenv("ROADMERE_CITY_VIEW"); v && !std::strcmp(v, "map")) {
        Object* shown = MakeRect("MapPicture", canvas, {0.5f, 0.5f}, {0, -20}, {440, 440});
        auto* img = shown->AddComponent<engine::Image>();
        img->sprite = Sprite::Create(Resources::Load<Texture>("Maps/city"));
        img->raycastTarget = false;
    }
}

} // namespace

void RegisterCityScene() {
    city::RegisterRaceResources();
    city::RegisterMapResources();
    sounds::RegisterRaceSounds();
    SceneManager::Register("city", BuildCity);
}

} // namespace content
