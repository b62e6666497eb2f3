/*
 * Shows one car model at a time on a turning disc and steps through a list of ids, by key or by
 * button. Every step goes through Show, which wraps the index, destroys the previous display copy,
 * loads the next model and rewrites the caption. The builder sets up the scene around it and
 * changes render settings that are shared beyond the scene, so the component takes the sky and the
 * reflection back when it is destroyed.
 */
#include "content/viewer/ModelViewer.h"

#include "content/carimages/CarDisplay.h"
#include "content/cars/CarModelData.h"
#include "content/scenes/CarStage.h"
#include "content/ui/UiKit.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/CubeMap.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace content {
using engine::Object;
using engine::Vec3;

// The full list of cars is used only if no ids were given, so a caller can choose its own models
// before the scene starts. A model already shown by then stays, because index_ is no longer
// negative.
void ModelViewer::Start() {
    if (models.empty())
        for (const auto& m : CarModels()) models.push_back(m.id);
    if (index_ < 0) Show(0);
}

void ModelViewer::Update() {
    using engine::Input;
    using engine::Key;
    // The keys are joined in one condition, so pressing two of them in the same frame still moves
    // one step.
    if (Input::GetKeyDown(Key::Right) || Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::N)) Next();
    if (Input::GetKeyDown(Key::Left) || Input::GetKeyDown(Key::P)) Previous();
    // Scaled by the frame time, so the speed does not depend on the frame rate: at 20 degrees a
    // second a full turn takes 18 seconds.
    if (turntable) turntable->Rotate({0.f, turnSpeed * engine::Time::DeltaTime(), 0.f});
}

void ModelViewer::OnDestroy() {
    // The showroom sky belongs to this scene only.
    auto cube = engine::Resources::IsCached("Cubemaps/autoshow") ? engine::Resources::Load<engine::TextureAsset>("Cubemaps/autoshow") : nullptr;
    // Each setting is cleared only while it still holds this cube map, so a sky that another scene
    // has set meanwhile survives. Checking the cache first avoids loading the map just to compare
    // it.
    if (cube && engine::RenderSettings::skybox == cube) engine::RenderSettings::skybox.reset();
    if (cube && engine::RenderSettings::defaultReflection == cube) engine::RenderSettings::defaultReflection.reset();
}

void ModelViewer::Show(int index) {
    if (models.empty() || !turntable) return;
    int n = int(models.size());
    // In C++ the remainder of a negative number is negative, hence the added n: with 5 models, -1
    // gives (-1 + 5) % 5 = 4, the last one, and 5 gives 0.
    index_ = ((index % n) + n) % n;
    // The index has already moved and the old car goes before the new one loads, so a missing
    // model leaves an empty turntable and the next step carries on from there.
    if (Object* old = current_.Get()) Object::Destroy(old);
    current_ = nullptr;
    const std::string& id = models[size_t(index_)];
    auto model = engine::Resources::Load<engine::ObjectTemplate>("Cars/" + id);
    if (!model) {
        engine::Log::Warning("ModelViewer: no car model " + id);
        return;
    }
    auto cube = engine::Resources::Load<engine::TextureAsset>("Cubemaps/autoshow");
    // The copy is made under the turntable, so it turns without any code of its own.
    current_ = MakeCarDisplay(model->Root(), KitChoice{}, turntable, cube);
    if (caption) {
        const CarModelData* data = FindCarModel(id);
        // Reads like "3 / 12   id   $price", counting from 1; the price is left out when no data
        // is found for the id.
        caption->text = std::to_string(index_ + 1) + " / " + std::to_string(n) + "   " + id +
                        (data ? "   $" + std::to_string(data->price) : "");
    }
}

ModelViewer* BuildModelViewer(engine::Scene& scene) {
    auto cube = engine::Resources::Load<engine::TextureAsset>("Cubemaps/autoshow");
    engine::RenderSettings::skybox = cube;
    engine::RenderSettings::defaultReflection = cube;
    engine::RenderSettings::ambientLight = engine::Color(0.32f, 0.32f, 0.34f, 1.f);

    Object* camObj = scene.CreateObject("ViewerCamera");
    camObj->SetTag("MainCamera");
    camObj->SetPosition({4.6f, 1.7f, 5.4f});
    camObj->LookAt({0.f, 0.55f, 0.f});
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->fieldOfView = 32.f;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 200.f;
    cam->clearFlags = engine::ClearFlags::Skybox;
    cam->antiAliasing = true;

    AddCarLights(scene, camObj->Position(), 0.9f);

    // A pale floor, and a darker turntable the car stands on.
    Object* floor = scene.CreateObject("Floor");
    auto* fr = floor->AddComponent<engine::MeshRenderer>();
    fr->mesh = engine::Mesh::CreatePlane(40.f, 40.f);
    auto floorMat = engine::Material::Create("Diffuse", "viewer_floor");
    floorMat->SetMainColor(engine::Color(0.62f, 0.62f, 0.6f, 1.f));
    fr->SetSharedMaterial(floorMat);

    Object* table = scene.CreateObject("Turntable");
    Object* disc = Object::Create("Disc", table);
    // The slight lift keeps the disc's top clear of the floor, so the two surfaces do not flicker
    // into each other.
    disc->SetLocalPosition({0.f, 0.005f, 0.f});
    auto* dr = disc->AddComponent<engine::MeshRenderer>();
    dr->mesh = engine::Mesh::CreateCylinder(3.f, 0.01f, 64);
    auto discMat = engine::Material::Create("Car/Reflective_Diffuse", "viewer_turntable");
    discMat->SetMainColor(engine::Color(0.16f, 0.16f, 0.18f, 1.f));
    discMat->SetTexture("_Cube", cube);
    dr->SetSharedMaterial(discMat);

    Object* root = scene.CreateObject("ModelViewer");
    auto* viewer = root->AddComponent<ModelViewer>();
    viewer->turntable = table;

    // The canvas hangs from the viewer's own object, so the buttons go when the viewer goes. That
    // is what allows their listeners to hold a plain pointer to it.
    Object* canvas = ui::MakeCanvas("ViewerCanvas", root, 10);
    Object* bar = ui::MakeRect("Caption", canvas, {0.5f, 0.f}, {0.f, 190.f}, {520.f, 44.f});
    viewer->caption = ui::MakeLabel("Text", bar, "", 24);
    engine::Button* prev = ui::MakeButton("Previous", canvas, {0.5f, 0.f}, {-120.f, 130.f}, {180.f, 56.f}, "上一辆", false);
    engine::Button* next = ui::MakeButton("Next", canvas, {0.5f, 0.f}, {120.f, 130.f}, {180.f, 56.f}, "下一辆");
    prev->onClick.AddListener([viewer] { viewer->Previous(); });
    next->onClick.AddListener([viewer] { viewer->Next(); });
    return viewer;
}

} // namespace content
