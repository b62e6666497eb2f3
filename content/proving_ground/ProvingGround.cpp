#include "content/proving_ground/ProvingGround.h"

#include "content/scenes/SceneParts.h"
#include "content/ui/UiKit.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/ICarInputSource.h"
#include "engine/vehicle/ReferenceCar.h"
#include "game/car/PlayerCarStart.h"
#include "game/garage/LoadCar.h"
#include "game/records/CarParams.h"
#include "game/records/PlayerData.h"
#include "game/shell/Game.h"
#include "game/world/GameLayers.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace content {

using namespace engine;

namespace {

std::shared_ptr<Material> Paint(const char* name, Color c) {
    auto m = Material::Create("Diffuse", name);
    m->SetColor("_Color", c);
    return m;
}

void Show(Object* o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat) {
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterials({std::move(mat)});
}

Object* Block(const char* name, Vec3 pos, Vec3 size, Vec3 euler, std::shared_ptr<Material> mat, int layer,
              std::shared_ptr<PhysicMaterial> surface = nullptr) {
    Object* o = Object::Create(name);
    o->SetLayer(layer);
    o->SetPosition(pos);
    o->SetEulerAngles(euler);
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->material = std::move(surface);
    Show(o, Mesh::CreateBox(size), std::move(mat));
    return o;
}

MeshCollider* Flat(Object* o, float x0, float x1, float z0, float z1) {
    auto* m = o->AddComponent<MeshCollider>();
    m->SetMesh({{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}}, {0, 2, 1, 0, 3, 2});
    return m;
}

// The stand-in car when the profile has none: a box body on the reference chassis.
Object* BoxCar() {
    ReferenceCarOptions opt;
    opt.name = "car";
    opt.position = {0, 0.05f, 0};
    Object* car = ReferenceCar::Create(opt);
    Object* shell = Object::Create("body", car);
    shell->SetLocalPosition({0, 0.75f, -0.13f});
    Show(shell, Mesh::CreateBox({1.7f, 0.8f, 4.2f}), Paint("car", {0.1f, 0.3f, 0.8f}));
    Object* cabin = Object::Create("cabin", car);
    cabin->SetLocalPosition({0, 1.4f, -0.4f});
    Show(cabin, Mesh::CreateBox({1.5f, 0.5f, 2.0f}), Paint("cabin", {0.15f, 0.15f, 0.2f}));
    auto tyre = Paint("tyre", {0.05f, 0.05f, 0.05f});
    for (const char* w : {"wfl", "wfr", "wrl", "wrr"}) {
        Object* model = car->Find(std::string(w) + "/wheel");
        Object* tire = Object::Create("tyre", model);
        tire->SetLocalEulerAngles({0, 0, 90});
        Show(tire, Mesh::CreateCylinder(0.31f, 0.22f, 20), tyre);
    }
    return car;
}

// With arrivals the car drives itself round a wide circle at about 40 km/h.
class CruiseInput : public ICarInputSource {
public:
    void Sample(const CarTelemetry& car, float, CarInput& input) override {
        input.throttle = car.speedKmh < 40.f ? 0.6f : 0.f;
        input.brake = 0;
        input.steer = 0.2f;
    }
};

// A developer test of cars arriving mid-drive: with ROADMERE_ARRIVALS=N set, the car drives
// itself and N copies of the player's stored car are loaded in the background around it, one every 45 frames
// after the first two seconds; each start and end goes to the log with its frame number.
class CarArrivals : public Component {
public:
    Ref<Object> around;
    int count = 0;

    void Update() override {
        if (started_ >= count || !PlayerData::data) return;
        if (++frames_ < 120 || (frames_ - 120) % 45 != 0) return;
        const PlayerData& p = *PlayerData::data;
        if (p.curPlace < 0 || size_t(p.curPlace) >= p.garagePlace.size()) return;
        const std::string id = p.garagePlace[size_t(p.curPlace)];
        if (!CarParams::Contains(id)) return;
        Object* spot = Object::Create("arrival" + std::to_string(started_));
        Vec3 at = around ? around->Position() : Vec3(0.f);
        float a = float(started_) * 0.628f;
        spot->SetPosition(at + Vec3(12.f * std::cos(a), 0.f, 12.f * std::sin(a)));
        auto* loader = spot->AddComponent<LoadCar>();
        loader->carParent = spot;
        const int n = started_++;
        Log::Info("arrival " + std::to_string(n) + " starts at frame " + std::to_string(Time::FrameCount()));
        loader->Load(id, true, [n] {
            Log::Info("arrival " + std::to_string(n) + " in at frame " + std::to_string(Time::FrameCount()));
        });
    }

private:
    int frames_ = 0, started_ = 0;
};

// Escape leaves for the garage, through the shell when there is one; started straight onto
// the proving ground there is none yet, so the shell starts and opens the garage.
class LeaveForGarage : public Component {
public:
    void Update() override {
        if (!Input::GetKeyDown(Key::Escape) || left_) return;
        left_ = true;
        if (Game* g = Game::Find()) {
            g->LoadLevel("garage");
            return;
        }
        Game::startScene = "garage";
        SceneManager::LoadScene("boot");
    }

private:
    bool left_ = false;
};

// The proving ground's own ground under whatever car drives it.
void SetSurfaces(Object* car, std::shared_ptr<PhysicMaterial> asphalt, std::shared_ptr<PhysicMaterial> grass) {
    auto* dyn = car->GetComponent<CarDynamics>();
    if (!dyn) return;
    if (dyn->surfaceTable.physicMaterials.empty()) dyn->surfaceTable.physicMaterials.emplace_back();
    dyn->surfaceTable.physicMaterials.front().physicMaterial = std::move(asphalt);
    dyn->surfaceTable.physicMaterials.push_back(SurfaceTable::Preset(SurfaceType::Grass, std::move(grass)));
}

void Build(Scene&) {
    const int road = GameLayers::Road, defaultLayer = 0;
    auto asphalt = PhysicMaterial::Make("asphalt");
    auto grass = PhysicMaterial::Make("grass");

    // ground: 400 x 1200 m of asphalt, long enough to reach 150 km/h and stop again
    Object* ground = Object::Create("ground");
    ground->SetLayer(road);
    ground->SetPosition({0, 0, 400});
    Flat(ground, -200, 200, -600, 600)->material = asphalt;
    Show(ground, Mesh::CreatePlane(400, 1200), Paint("asphalt", {0.32f, 0.32f, 0.34f}));

    // grass patch to the left of the start, a hair above the road
    Object* patch = Object::Create("grass");
    patch->SetLayer(road);
    patch->SetPosition({-30, 0.01f, 40});
    Flat(patch, -15, 15, -25, 25)->material = grass;
    Show(patch, Mesh::CreatePlane(30, 50), Paint("grass", {0.25f, 0.55f, 0.2f}));

    // a ramp in a lane of its own to the right, off the straight ahead: 12 degrees up, 8 m long
    Block("ramp", {28, 0.6f, 60}, {6, 0.4f, 8}, {-12, 0, 0}, Paint("ramp", {0.7f, 0.6f, 0.4f}), road, asphalt);
    // kerbs along a lane to the right: low, rounded-off blocks
    for (int i = 0; i < 8; ++i) {
        Color c = i % 2 ? Color(0.9f, 0.9f, 0.9f) : Color(0.85f, 0.1f, 0.1f);
        Block("kerb", {12, 0.06f, 20.f + 3.f * i}, {1.2f, 0.12f, 3}, {0, 0, 0}, Paint("kerb", c), road, asphalt);
    }
    // walls round the field
    auto wallPaint = Paint("wall", {0.6f, 0.6f, 0.65f});
    Block("wallN", {0, 1, 900}, {120, 2, 1}, {}, wallPaint, defaultLayer);
    Block("wallS", {0, 1, -60}, {120, 2, 1}, {}, wallPaint, defaultLayer);
    Block("wallE", {60, 1, 420}, {1, 2, 960}, {}, wallPaint, defaultLayer);
    Block("wallW", {-60, 1, 420}, {1, 2, 960}, {}, wallPaint, defaultLayer);
    // marker posts every 50 m along the straight, to judge speed by
    auto postPaint = Paint("post", {0.95f, 0.75f, 0.1f});
    for (int i = 1; i < 18; ++i)
        Block("post", {-20, 0.75f, 50.f * float(i)}, {0.3f, 1.5f, 0.3f}, {}, postPaint, defaultLayer);

    // camera, on-screen controls, the view button and the car on its start spot
    Object* cam = Object::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->farClipPlane = 1000;
    if (!EventSystem::Current()) Object::Create("EventSystem")->AddComponent<EventSystem>();
    CustomizableControls* controls = MakeDrivingControls(true);
    Object* canvas = ui::MakeCanvas("DrivingCanvas", nullptr, 30);
    Button* view = ui::MakeButton("ViewButton", canvas, {1, 1}, {-70, -40}, {120, 50}, "视角", false);
    auto* start = Object::Create("PlayerCarStart")->AddComponent<PlayerCarStart>();
    start->options.mainCamera = cam;
    start->options.controls = controls;
    start->viewButton = view;
    start->fallback = BoxCar;
    start->onCarReady = [asphalt, grass](Object* car, const PlayerCar&) {
        SetSurfaces(car, asphalt, grass);
        auto* controller = car->GetComponent<CarController>();
        if (const char* n = std::getenv("ROADMERE_ARRIVALS")) {
            controller->SetInputSource(std::make_unique<CruiseInput>());
            auto* arrivals = Object::Create("Arrivals")->AddComponent<CarArrivals>();
            arrivals->around = car;
            arrivals->count = std::atoi(n);
        }
    };
    Object::Create("Exit")->AddComponent<LeaveForGarage>();
    Object* sun = Object::Create("sun");
    sun->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
}

} // namespace

void RegisterProvingGround() { SceneManager::Register("proving_ground", Build); }

} // namespace content
