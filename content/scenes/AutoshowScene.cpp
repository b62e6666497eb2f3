#include "content/scenes/AutoshowScene.h"

#include "content/scenes/AutoshowInterface.h"
#include "content/scenes/CarStage.h"
#include "content/scenes/SceneParts.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextureAsset.h"
#include "game/garage/Autoshow.h"
#include "game/garage/LoadCar.h"
#include "game/shell/Dialogs.h"
#include "game/shell/TakeScreenshot.h"

using namespace engine;

namespace content {
namespace {

// Turns the table and the car standing on it.
class Turntable : public Component {
public:
    float degreesPerSecond = 12;

    void Update() override { GetObject()->Rotate({0, degreesPerSecond * Time::DeltaTime(), 0}); }
};

std::shared_ptr<Material> Colored(const char* shader, const char* name, Color c) {
    auto m = Material::Create(shader, name);
    m->SetMainColor(c);
    return m;
}

Object* Disc(Object* parent, const char* name, float radius, float height, std::shared_ptr<Material> m, float y) {
    Object* o = Object::Create(name, parent);
    o->SetLocalPosition({0, y, 0});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Mesh::CreateCylinder(radius, height, 64);
    r->SetSharedMaterial(std::move(m));
    return o;
}

void BuildAutoshow(Scene& scene) {
    Object* camera = MakeCarStage(scene, "Cubemaps/autoshow", Color(0.62f, 0.62f, 0.6f, 1));
    // Further back than the garage's view, and aimed past the car, so it stands left of the
    // middle, clear of the stat panel and the buy buttons.
    camera->SetPosition({5.9f, 2.1f, 6.9f});
    camera->LookAt({-1.0f, 0.45f, 0.85f});

    // The table turns; its rim stays, so the turning shows.
    Disc(scene.CreateObject("TurntableRim"), "Rim", 3.2f, 0.02f, Colored("Unlit", "autoshowRim", Color(0.98f, 0.55f, 0.12f, 1)), 0);
    Object* table = scene.CreateObject("Turntable");
    auto top = Colored("Car/Reflective_Diffuse", "autoshowTurntable", Color(0.16f, 0.16f, 0.18f, 1));
    top->SetTexture("_Cube", Resources::Load<TextureAsset>("Cubemaps/autoshow"));
    Disc(table, "Disc", 3.1f, 0.04f, top, 0.005f);

    auto* loader = scene.CreateObject("CarLoader")->AddComponent<LoadCar>();
    loader->carParent = table;
    table->AddComponent<Turntable>();

    Object* sounds = scene.CreateObject("sounds");
    Object* buy = Object::Create("buy_car", sounds);
    auto* buySound = buy->AddComponent<AudioSource>();
    buySound->clip = AudioClip::CreateTone("autoshow_buy_car", 880, 0.25f, 0.3f);
    buySound->playOnAwake = false;

    auto* dealer = scene.CreateObject("Autoshow")->AddComponent<Autoshow>();
    dealer->loadCar = loader;
    dealer->dialogs = MakeDialogs(scene);
    dealer->buyCarSound = buySound;
    MakeAutoshowInterface(*dealer);

    // The developer's 4K shot on F12, keypad 1-4 for slow motion.
    scene.CreateObject("TakeScreenshot")->AddComponent<TakeScreenshot>()->saveKey = Key::F12;
}

} // namespace

void RegisterAutoshowScene() { SceneManager::Register("autoshow", BuildAutoshow); }

} // namespace content
