#include "RenderFixture.h"

#include "engine/core/Files.h"
#include "game/world/DistanceFog.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace engine;
using rendertest::Near;

namespace {

class Draw : public rendertest::RenderTest {};

TEST_F(Draw, ColouredQuadCoversItsPixelsOnly) {
    Camera* cam = MakeCamera(64);
    auto red = Material::Create("Unlit", "red");
    red->SetColor("_Color", Color(1, 0, 0));
    MakeQuad(red, Vec3(0), 2.f); // the middle half of the view
    cam->Render();
    auto img = cam->targetTexture->ToTexture();
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(img->GetPixel(32, 32), Color(1, 0, 0)));
    EXPECT_TRUE(Near(img->GetPixel(20, 44), Color(1, 0, 0)));
    EXPECT_TRUE(Near(img->GetPixel(3, 3), Color(0, 0, 0)));
    EXPECT_TRUE(Near(img->GetPixel(60, 60), Color(0, 0, 0)));
    // A quad seen from behind is culled.
    cam->GetObject()->SetPosition(Vec3(0, 0, 2));
    cam->GetObject()->SetEulerAngles(Vec3(0, 180, 0));
    cam->Render();
    EXPECT_TRUE(Near(Pixel(*cam, 32, 32), Color(0, 0, 0)));
}

TEST_F(Draw, DistanceFogTintsFarSurfacesLitOrNotAndGoesWithItsComponent) {
    Camera* cam = MakeCamera(64);
    auto white = Material::Create("Unlit", "white");
    auto lit = Material::Create("Diffuse", "lit");
    MakeQuad(white, Vec3(-1, 0, 0), 2.f); // the left half
    MakeQuad(lit, Vec3(1, 0, 0), 2.f);    // the right half
    cam->Render();
    const Color litAlone = Pixel(*cam, 48, 32);
    EXPECT_TRUE(Near(Pixel(*cam, 16, 32), Color(1, 1, 1)));

    Object* weather = Object::Create("weather");
    auto* fog = weather->AddComponent<DistanceFog>();
    fog->color = Color(1, 0, 0, 1);
    fog->startDistance = 1, fog->endDistance = 2; // both quads wholly past it
    fog->OnEnable();
    cam->Render();
    EXPECT_TRUE(Near(Pixel(*cam, 16, 32), Color(1, 0, 0)));
    EXPECT_TRUE(Near(Pixel(*cam, 48, 32), Color(1, 0, 0)));
    // part way in: the quad's corners are 2.2 and 3 m off, a half to 0.4 clear of fog ending at 5 m
    fog->startDistance = 0, fog->endDistance = 5;
    fog->OnEnable();
    cam->Render();
    Color part = Pixel(*cam, 16, 32);
    EXPECT_NEAR(part.r, 1, 0.02f);
    EXPECT_GT(part.g, 0.35f);
    EXPECT_LT(part.g, 0.6f);
    // gone with its object: the next scene starts clear
    Object::DestroyImmediate(weather);
    cam->Render();
    EXPECT_TRUE(Near(Pixel(*cam, 16, 32), Color(1, 1, 1)));
    EXPECT_TRUE(Near(Pixel(*cam, 48, 32), litAlone));
}

TEST_F(Draw, MirroredObjectsShowTheSameSideAsTheirOriginal) {
    // A mirrored copy (negative scale on one axis) still faces the camera: its winding turns
    // with the mirror, so it is neither culled nor drawn inside-out.
    Camera* cam = MakeCamera(64);
    auto green = Material::Create("Unlit", "green");
    green->SetColor("_Color", Color(0, 1, 0));
    MeshRenderer* q = MakeQuad(green, Vec3(0), 2.f);
    for (Vec3 scale : {Vec3(-1, 1, 1), Vec3(1, -1, 1), Vec3(-1, -1, 1)}) {
        q->GetObject()->SetLocalScale(scale);
        cam->Render();
        EXPECT_TRUE(Near(Pixel(*cam, 32, 32), Color(0, 1, 0))) << scale.x << "," << scale.y;
    }
    // The winding goes back for the next object: an unmirrored quad behind the camera's back
    // face is still culled.
    q->GetObject()->SetLocalScale(Vec3(1));
    cam->GetObject()->SetPosition(Vec3(0, 0, 2));
    cam->GetObject()->SetEulerAngles(Vec3(0, 180, 0));
    cam->Render();
    EXPECT_TRUE(Near(Pixel(*cam, 32, 32), Color(0, 0, 0)));
}

TEST_F(Draw, TextureOrientationAndVertexSpaceAgree) {
    // Bottom-left texel red, top-right blue: the image must not come out mirrored.
    Camera* cam = MakeCamera(64);
    auto tex = Texture::Create(2, 2);
    tex->SetFilter(FilterMode::Point);
    tex->SetPixel(0, 0, Color(1, 0, 0));
    tex->SetPixel(1, 0, Color(0, 1, 0));
    tex->SetPixel(0, 1, Color(1, 1, 1));
    tex->SetPixel(1, 1, Color(0, 0, 1));
    tex->Apply();
    auto m = Material::Create("Unlit", "tex");
    m->SetTexture("_MainTex", tex);
    MakeQuad(m);
    cam->Render();
    auto img = cam->targetTexture->ToTexture();
    EXPECT_TRUE(Near(img->GetPixel(10, 10), Color(1, 0, 0)));
    EXPECT_TRUE(Near(img->GetPixel(54, 10), Color(0, 1, 0)));
    EXPECT_TRUE(Near(img->GetPixel(54, 54), Color(0, 0, 1)));
    // World +x is screen right for a camera looking along +z (left-handed space).
    auto white = Material::Create("Unlit", "white");
    auto* r = MakeQuad(white, Vec3(1.5f, 0, -0.5f), 0.5f);
    r->GetObject()->SetPosition(Vec3(1.f, 1.f, -0.5f));
    cam->Render();
    img = cam->targetTexture->ToTexture();
    Vec3 sp = cam->WorldToScreenPoint(Vec3(1.f, 1.f, -0.5f));
    EXPECT_GT(sp.x, 32.f);
    EXPECT_GT(sp.y, 32.f);
    EXPECT_TRUE(Near(img->GetPixel(int(sp.x), int(sp.y)), Color(1, 1, 1)));
}

TEST_F(Draw, MaterialChangeShowsNextFrameAndInstancesStayApart) {
    Camera* cam = MakeCamera(64);
    auto shared = Material::Create("Unlit", "lights_red");
    shared->SetColor("_Color", Color(0, 1, 0));
    auto* left = MakeQuad(shared, Vec3(-1, 0, 0), 1.5f);
    auto* right = MakeQuad(shared, Vec3(1, 0, 0), 1.5f);
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(Pixel(*cam, 16, 32), Color(0, 1, 0)));

    // Changing the shared material changes both.
    shared->SetColor("_Color", Color(0, 0, 1));
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(Pixel(*cam, 16, 32), Color(0, 0, 1)));
    EXPECT_TRUE(Near(Pixel(*cam, 48, 32), Color(0, 0, 1)));

    // The left renderer's own copy: only it changes, the asset and the other renderer do not.
    auto& mats = left->Materials();
    ASSERT_EQ(mats.size(), 1u);
    EXPECT_EQ(mats[0]->name, "lights_red (Instance)");
    EXPECT_NE(mats[0], shared);
    EXPECT_EQ(left->Materials()[0], mats[0]); // made once
    EXPECT_EQ(mats[0]->name, "lights_red (Instance)");
    mats[0]->SetColor("_Color", Color(1, 1, 0));
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(Pixel(*cam, 16, 32), Color(1, 1, 0)));
    EXPECT_TRUE(Near(Pixel(*cam, 48, 32), Color(0, 0, 1)));
    EXPECT_EQ(right->SharedMaterial(), shared);
    EXPECT_EQ(shared->GetColor("_Color"), Color(0, 0, 1));

    // A copied object shares the instance it was copied with and makes its own on access.
    Object* copy = Object::Instantiate(*left->GetObject());
    copy->SetPosition(Vec3(0, 50, 0)); // out of view
    auto* cr = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(cr->SharedMaterial(), left->SharedMaterial());
    EXPECT_EQ(cr->GetMaterial()->name, "lights_red (Instance) (Instance)");

    // A renderer switched off is not drawn.
    left->SetEnabled(false);
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(Pixel(*cam, 16, 32), Color(0, 0, 0)));
}

TEST_F(Draw, ScreenshotHasScreenSizeAndWritesJpeg) {
    Object* o = Object::Create("main");
    o->SetTag("MainCamera");
    o->SetPosition(Vec3(0, 0, -2));
    auto* cam = o->AddComponent<Camera>();
    cam->clearFlags = ClearFlags::SolidColor;
    cam->backgroundColor = Color(0.2f, 0.6f, 0.9f);
    ASSERT_EQ(Camera::Main(), cam);
    Renderer::RenderFrame();
    auto shot = Renderer::Screenshot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->Width(), Screen::Width());
    EXPECT_EQ(shot->Height(), Screen::Height());
    EXPECT_EQ(shot->Width(), 256);
    EXPECT_TRUE(Near(shot->GetPixel(128, 128), Color(0.2f, 0.6f, 0.9f)));

    auto path = std::filesystem::temp_directory_path() / ("render_shot_" + std::to_string(::getpid()) + ".jpg");
    ASSERT_TRUE(Renderer::WriteJPG(*shot, path.string()));
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes.back(), 0xD9);
    auto back = Texture::Decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 256);
    EXPECT_TRUE(Near(back->GetPixel(128, 128), Color(0.2f, 0.6f, 0.9f), 0.03f));
}

} // namespace
