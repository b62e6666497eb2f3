// The garage stage lights a car from three sides: the fill and rim lights reach what the key
// light misses, so the shape reads.
#include "PictureFixture.h"

#include "content/scenes/CarStage.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"

namespace {
using picturetest::PictureTest;

// Summed brightness of a white ball at the car's place, seen from the stage camera.
double BallLight(engine::Camera& cam) {
    cam.Render();
    auto t = cam.targetTexture->ToTexture();
    double sum = 0;
    for (auto p : t->Pixels32()) sum += p.r + p.g + p.b;
    return sum;
}

TEST_F(PictureTest, StageFillAndRimLightsReachWhatTheKeyMisses) {
    engine::Scene& scene = *engine::SceneManager::ActiveScene();
    engine::Object* camObj = content::MakeCarStage(scene, "Cubemaps/garage", engine::Color(0, 0, 0, 1));
    ASSERT_TRUE(engine::Light::Sun() && engine::Light::Fill(0) && engine::Light::Fill(1));
    EXPECT_EQ(engine::Light::Sun()->GetObject()->Name(), "Sun");
    // The rim light comes from behind the car as the camera sees it, the fill from low down.
    engine::Vec3 toCam = engine::Normalized(camObj->Position());
    engine::Vec3 rim = -engine::Light::Fill(1)->Direction(), fill = -engine::Light::Fill(0)->Direction();
    EXPECT_LT(glm::dot(rim, toCam), -0.3f);
    EXPECT_LT(fill.y, 0.4f);

    if (engine::Object* floor = scene.Find("Floor")) floor->SetActive(false);
    engine::Object* ball = scene.CreateObject("Ball");
    ball->SetPosition({0, 0.55f, 0});
    auto* r = ball->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::CreateSphere(0.8f, 32);
    auto m = engine::Material::Create("Diffuse", "ball");
    m->SetMainColor(engine::Color(0.8f, 0.8f, 0.8f, 1));
    r->SetSharedMaterial(m);
    auto* cam = camObj->GetComponent<engine::Camera>();
    cam->clearFlags = engine::ClearFlags::SolidColor;
    cam->backgroundColor = engine::Color(0, 0, 0, 1);
    cam->targetTexture = engine::RenderTexture::Create(96, 64, 24);

    double all = BallLight(*cam);
    engine::Light* fillLight = engine::Light::Fill(0);
    engine::Light* rimLight = engine::Light::Fill(1);
    fillLight->SetEnabled(false);
    rimLight->SetEnabled(false);
    ASSERT_EQ(engine::Light::Fill(0), nullptr);
    double keyOnly = BallLight(*cam);
    EXPECT_GT(all, keyOnly * 1.15) << "the fill and rim lights add no light";
}

} // namespace
