// Paints a real car model, draws it, merges its body meshes and draws it again: the picture must
// not change. Both pictures are written next to the test binary for a look.
#include "content/Content.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/vehicle/CarController.h"
#include "game/car/components/CarPaint.h"
#include "game/world/MeshCombineRuntime.h"
#include "tests/support/TestWindow.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace engine;
using Part = CarPaint::Part;

TEST(PaintedCarRender, MergingTheBodyKeepsThePicture) {
    ASSERT_TRUE(testsupport::TestWindow()) << testsupport::kNoTestWindow;
    Runtime rt;
    RenderSettings::Reset();
    content::RegisterAll();
    auto model = Resources::Load<ObjectTemplate>("Cars/civic");
    ASSERT_TRUE(model);
    Object* root = Object::Instantiate(model->Root());
    Object* body = root->Find("car_body");
    ASSERT_TRUE(body);
    // the car's own start-up is not under test here: paint through the component alone
    auto* paint = body->AddComponent<CarPaint>();
    paint->FindParts(root);
    paint->materialsCount = 5;
    paint->SetMaterial(2);
    paint->PaintPart(Part::All, Color(0.8f, 0.1f, 0.1f, 1));
    paint->SetMaterial(4);
    paint->secondColor = Color(0.2f, 0.9f, 0.3f, 1);
    paint->PaintPart(Part::Hood, Color(0.1f, 0.2f, 0.8f, 1));
    paint->PaintPart(Part::Windows, Color(0.2f, 0.4f, 0.2f, 1));

    Object* sun = Object::Create("sun");
    sun->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    Object* camObj = Object::Create("camera");
    camObj->SetPosition({3.6f, 1.8f, 4.2f});
    camObj->LookAt({0, 0.6f, 0});
    auto* cam = camObj->AddComponent<Camera>();
    cam->clearFlags = ClearFlags::SolidColor;
    cam->backgroundColor = Color(0.7f, 0.75f, 0.8f, 1);
    cam->fieldOfView = 50;
    cam->targetTexture = RenderTexture::Create(256, 256, 24);

    // Shown only, as in the garage: a driven car with no ground under it falls and drops its
    // wheels between the two pictures, which is not the merge's doing.
    auto* controller = root->GetComponent<CarController>();
    ASSERT_TRUE(controller);
    controller->onlyView = true;
    // A view-only car still lets its wheels hang at full travel on the first step; settle first.
    for (int i = 0; i < 3; ++i) rt.Step(1.f / 60.f);
    const Vec3 wheelBefore = root->Find("wfl/wheel/wheel")->Position();
    cam->Render();
    auto before = cam->targetTexture->ToTexture();
    ASSERT_TRUE(before);

    int renderersBefore = 0;
    for (auto* r : body->GetComponentsInChildren<MeshRenderer>(false)) renderersBefore += r->Enabled() ? 1 : 0;
    body->AddComponent<MeshCombineRuntime>();
    rt.Step(1.f / 60.f);
    int renderersAfter = 0;
    for (auto* r : body->GetComponentsInChildren<MeshRenderer>(false)) renderersAfter += r->Enabled() ? 1 : 0;
    EXPECT_EQ(renderersAfter, 1);
    EXPECT_GT(renderersBefore, 1);
    EXPECT_LT(glm::distance(root->Find("wfl/wheel/wheel")->Position(), wheelBefore), 1e-4f) << "the car moved";

    cam->Render();
    auto after = cam->targetTexture->ToTexture();
    ASSERT_TRUE(after);
    // Both pictures, for a look, when ROADMERE_CAR_MERGE_PICTURES names a folder.
    if (const char* dir = std::getenv("ROADMERE_CAR_MERGE_PICTURES")) {
        before->SavePNG(std::string(dir) + "/painted_car_parts.png");
        after->SavePNG(std::string(dir) + "/painted_car_merged.png");
    }

    int differ = 0, carPixels = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            Color a = before->GetPixel(x, y), b = after->GetPixel(x, y);
            if (std::fabs(a.r - 0.7f) > 0.05f || std::fabs(a.b - 0.8f) > 0.05f) ++carPixels;
            if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.06f) ++differ;
        }
    EXPECT_GT(carPixels, 5000); // the car is in the picture
    EXPECT_LT(differ, 40) << "pixels that changed when the body was merged";
}
