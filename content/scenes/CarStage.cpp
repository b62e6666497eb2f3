#include "content/scenes/CarStage.h"

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/CubeMap.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace content {

Object* MakeCarStage(Scene& scene, const char* cubemap, Color floorColor) {
    auto sky = Resources::Load<TextureAsset>(cubemap);
    RenderSettings::skybox = sky;
    RenderSettings::defaultReflection = sky;
    RenderSettings::ambientLight = Color(0.32f, 0.34f, 0.38f, 1);

    Object* sun = scene.CreateObject("Sun");
    sun->SetRotation(LookRotation({0.45f, -0.7f, 0.55f}));
    sun->AddComponent<Light>()->intensity = 1.1f;

    Object* floor = scene.CreateObject("Floor");
    auto* r = floor->AddComponent<MeshRenderer>();
    r->mesh = Mesh::CreatePlane(40, 40);
    auto m = Material::Create("Diffuse", "floor");
    m->SetMainColor(floorColor);
    r->SetSharedMaterial(m);
    // The car stands on it with its own suspension.
    Object* ground = Object::Create("FloorCollider", floor);
    ground->SetLocalPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};

    Object* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({4.2f, 1.55f, 4.9f});
    cam->LookAt({0, 0.55f, 0});
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 40;
    c->nearClipPlane = 0.1f;
    c->farClipPlane = 200;
    c->antiAliasing = false;
    c->clearFlags = sky ? ClearFlags::Skybox : ClearFlags::SolidColor;
    c->backgroundColor = Color(0.12f, 0.13f, 0.16f, 1);
    return cam;
}

} // namespace content
