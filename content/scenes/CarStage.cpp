/*
 * Sets up what a car is shown in: sky, reflections, lights, floor and camera, all centred on the
 * origin. MakeCarStage does the whole job and returns the camera, so a scene can move it
 * afterwards, as the autoshow does. The lights are worked out from the stage's own eye point and
 * do not follow such a move; AddCarLights can also be called alone for another eye.
 */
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

void AddCarLights(Scene& scene, Vec3 eye, float strength) {
    // Only the direction over the ground counts, so the eye must not be straight above the origin,
    // where this vector has no length.
    Vec3 toCam = Normalized(Vec3(eye.x, 0.f, eye.z)), up(0, 1, 0);
    // A quarter turn of toCam in the ground plane: toCam (0, 0, 1) gives side (1, 0, 0).
    Vec3 side(toCam.z, 0.f, -toCam.x);
    struct Spot {
        const char* name;
        Vec3 from;
        float intensity;
        Color color;
    } spots[] = {
        {"Sun", toCam * 0.8f + side * 0.6f + up * 1.2f, 0.95f, {1.f, 0.96f, 0.9f, 1}},
        {"FillLight", toCam * 0.7f - side * 0.9f + up * 0.25f, 0.35f, {0.75f, 0.84f, 1.f, 1}},
        {"RimLight", -toCam + side * 0.25f + up * 0.7f, 0.7f, {1.f, 1.f, 1.f, 1}},
    };
    for (const Spot& s : spots) {
        Object* o = scene.CreateObject(s.name);
        // `from` points from the car towards the light, so it is negated to make the light shine
        // at the origin.
        o->SetRotation(LookRotation(-Normalized(s.from)));
        auto* l = o->AddComponent<Light>();
        l->intensity = s.intensity * strength;
        l->color = s.color;
    }
}

Object* MakeCarStage(Scene& scene, const char* cubemap, Color floorColor) {
    auto sky = Resources::Load<TextureAsset>(cubemap);
    RenderSettings::skybox = sky;
    RenderSettings::defaultReflection = sky;
    RenderSettings::ambientLight = Color(0.22f, 0.23f, 0.27f, 1);
    const Vec3 eye(4.2f, 1.55f, 4.9f);
    AddCarLights(scene, eye);

    Object* floor = scene.CreateObject("Floor");
    auto* r = floor->AddComponent<MeshRenderer>();
    r->mesh = Mesh::CreatePlane(40, 40);
    auto m = Material::Create("Diffuse", "floor");
    m->SetMainColor(floorColor);
    r->SetSharedMaterial(m);
    // The car stands on it with its own suspension.
    Object* ground = Object::Create("FloorCollider", floor);
    // The box is 1 high, so with its centre at -0.5 its top lies at y = 0, level with the visible
    // plane.
    ground->SetLocalPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};

    Object* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition(eye);
    cam->LookAt({0, 0.55f, 0});
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 40;
    c->nearClipPlane = 0.1f;
    c->farClipPlane = 200;
    c->antiAliasing = false;
    // Without the cube map the view is cleared to the plain background colour instead.
    c->clearFlags = sky ? ClearFlags::Skybox : ClearFlags::SolidColor;
    c->backgroundColor = Color(0.12f, 0.13f, 0.16f, 1);
    return cam;
}

} // namespace content
