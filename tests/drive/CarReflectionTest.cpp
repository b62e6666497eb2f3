// The car's live reflection cube: made at the car, fed to the car's reflective materials, one
// face a frame, and redrawn where the car is now. Needs an OpenGL context.
#include "../support/TestWindow.h"
#include "DriveScene.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "game/car/CarReflectionCube.h"

using namespace engine;

namespace {
Object* ColouredBlock(const char* name, Vec3 at, Color c) {
    Object* o = Object::Create(name);
    o->SetPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Mesh::CreateBox({2, 20, 20});
    auto m = Material::Create("Unlit", name);
    m->SetColor("_Color", c);
    r->SetSharedMaterials({m});
    return o;
}
// The middle of the +X face (what lies to the world's right of the car).
Color RightOfTheCar(CarReflectionCube& cube) {
    auto image = cube.Cube()->ToTexture(int(0));
    return image ? image->GetPixel(image->Width() / 2, image->Height() / 2) : Color(0, 0, 0, 0);
}
} // namespace

TEST_F(DriveScene, TheReflectionCubeFollowsTheCarAndFeedsItsReflectiveMaterials) {
    ASSERT_TRUE(testsupport::TestWindow()) << testsupport::kNoTestWindow;
    car = ReferenceCar::Create({});
    Object* paint = Object::Create("paint", car);
    paint->SetLayer(car->Layer());
    auto* body = paint->AddComponent<MeshRenderer>();
    body->mesh = Mesh::CreateBox({1.7f, 0.8f, 4.2f});
    body->SetSharedMaterials({Material::Create("Car/Reflective_Diffuse", "body")});
    cam = Object::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = ClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 1, 1);
    driven = PlayerCarSetup::SetUp(car, {.mainCamera = cam, .liveReflection = false});
    Chase().realtimeReflections = true;
    Chase().oneFacePerFrame = true;
    Chase().cubemapCullingMask = ~(1u << car->Layer());
    ColouredBlock("red wall", {6, 0, 0}, Color(1, 0, 0, 1));
    Frames(1);
    CarReflectionCube* cube = Chase().Reflection();
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->Cube()->Width(), 64);
    EXPECT_EQ(body->Materials()[0]->GetTexture("_Cube"), cube->Cube()) << "the car's paint reflects the cube";
    EXPECT_EQ(cube->MaterialsFed(), 1);
    Color near = RightOfTheCar(*cube);
    EXPECT_GT(near.r, 0.8f);
    EXPECT_LT(near.b, 0.2f) << "the wall beside the car is in its reflection";

    // one face a frame, in turn
    int seen = 0;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        int mask = cube->LastFaceMask();
        EXPECT_EQ(mask & (mask - 1), 0) << "a single face";
        seen |= mask;
    }
    EXPECT_EQ(seen, 63) << "six frames draw all six faces";

    // driven away from the wall, the reflection shows open sky on that side
    car->SetPosition({0, 0, 200});
    Frames(7);
    Color far = RightOfTheCar(*cube);
    EXPECT_LT(far.r, 0.2f);
    EXPECT_GT(far.b, 0.8f);
}
