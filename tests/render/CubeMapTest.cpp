#include "RenderFixture.h"

#include "engine/render/CubeMap.h"

using namespace engine;
using rendertest::Near;

namespace {

class CubeFaces : public rendertest::RenderTest {
protected:
    // One coloured wall in each of the six directions around the origin.
    void BuildRoom() {
        const Vec3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int f = 0; f < 6; ++f) {
            auto m = Material::Create("Unlit", "wall");
            m->SetColor("_Color", kColours[f]);
            Object* o = Object::Create("wall");
            o->SetPosition(dirs[f] * 5.f);
            auto* r = o->AddComponent<MeshRenderer>();
            r->mesh = Mesh::CreateBox(Vec3(f < 2 ? 0.5f : 12.f, f == 2 || f == 3 ? 0.5f : 12.f, f >= 4 ? 0.5f : 12.f) -
                                      Vec3(0.01f));
            r->SetSharedMaterial(m);
        }
        // A marker above the horizon on the +Z wall, to see which way is up in that face.
        auto marker = Material::Create("Unlit", "marker");
        Object* o = Object::Create("marker");
        o->SetPosition(Vec3(2.f, 2.f, 4.5f));
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Mesh::CreateBox(Vec3(1.f, 1.f, 0.2f));
        r->SetSharedMaterial(marker);
    }
    const Color kColours[6] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1),
                               Color(1, 1, 0), Color(1, 0, 1), Color(0, 1, 1)};
};

TEST_F(CubeFaces, EachFaceSeesItsDirectionAndOnlyMaskedFacesDraw) {
    BuildRoom();
    Object* o = Object::Create("Cubemap Camera");
    auto* cam = o->AddComponent<Camera>();
    cam->clearFlags = ClearFlags::SolidColor;
    cam->backgroundColor = Color(0.5f, 0.5f, 0.5f);
    cam->SetEnabled(false);
    auto cube = RenderTexture::Create(32, 32, 16, TextureDimension::Cube);
    ASSERT_FALSE(cam->RenderToCubemap(*RenderTexture::Create(32, 32), 63)); // not a cube

    ASSERT_TRUE(cam->RenderToCubemap(*cube, 63));
    for (int f = 0; f < 6; ++f) EXPECT_TRUE(Near(cube->ToTexture(f)->GetPixel(5, 27), kColours[f])) << "face " << f;
    // The marker (right of and above centre on the +Z wall) lands up-right in face +Z: faces read
    // back with (0, 0) at the bottom-left as seen from the centre.
    auto pz = cube->ToTexture(4);
    EXPECT_TRUE(Near(pz->GetPixel(23, 23), Color(1, 1, 1)));
    EXPECT_TRUE(Near(pz->GetPixel(8, 8), kColours[4]));

    // A face mask redraws only its faces: repaint everything white, then draw +Z alone.
    for (MeshRenderer* r : MeshRenderer::Live()) r->SharedMaterial()->SetColor("_Color", Color(1, 1, 1));
    ASSERT_TRUE(cam->RenderToCubemap(*cube, 1 << 4));
    EXPECT_TRUE(Near(cube->ToTexture(4)->GetPixel(5, 27), Color(1, 1, 1)));
    EXPECT_TRUE(Near(cube->ToTexture(0)->GetPixel(5, 27), kColours[0]));
    EXPECT_TRUE(Near(cube->ToTexture(3)->GetPixel(5, 27), kColours[3]));
}

TEST_F(CubeFaces, CpuCubeMapShowsTheSameWayInTheSky) {
    // A sky that is red above, green below, blue towards +x: the camera must see it so.
    RenderSettings::skybox = CubeMap::FromFunction(16, [](const Vec3& d) {
        if (d.x > 0.6f) return Color(0, 0, 1);
        return d.y > 0 ? Color(1, 0, 0) : Color(0, 1, 0);
    });
    Camera* cam = MakeCamera(64);
    cam->clearFlags = ClearFlags::Skybox;
    cam->Render();
    auto img = cam->targetTexture->ToTexture();
    EXPECT_TRUE(Near(img->GetPixel(20, 60), Color(1, 0, 0)));
    EXPECT_TRUE(Near(img->GetPixel(20, 4), Color(0, 1, 0)));
    EXPECT_TRUE(Near(img->GetPixel(63, 32), Color(0, 0, 1)));
    EXPECT_TRUE(Near(img->GetPixel(0, 40), Color(1, 0, 0)));
    // And the CPU lookup agrees with what the GPU drew.
    auto* sky = static_cast<CubeMap*>(RenderSettings::skybox.get());
    EXPECT_EQ(sky->Sample(Vec3(1, 0, 0.2f)), Color(0, 0, 1));
    EXPECT_EQ(sky->Sample(Vec3(0, -1, 0.5f)), Color(0, 1, 0));
}

TEST_F(CubeFaces, RenderedFacesFollowTheCubeMapLayout) {
    // Eight octants in eight colours: every face, read back, must match the CPU layout.
    auto octant = [](const Vec3& d) {
        return Color(d.x > 0 ? 1.f : 0.f, d.y > 0 ? 1.f : 0.f, d.z > 0 ? 1.f : 0.f);
    };
    RenderSettings::skybox = CubeMap::FromFunction(32, octant);
    Object* o = Object::Create("probe");
    auto* cam = o->AddComponent<Camera>();
    cam->clearFlags = ClearFlags::Skybox;
    auto cube = RenderTexture::Create(32, 32, 16, TextureDimension::Cube);
    ASSERT_TRUE(cam->RenderToCubemap(*cube, 63));
    for (int f = 0; f < 6; ++f) {
        auto face = cube->ToTexture(f);
        for (auto [x, y] : {std::pair{4, 4}, std::pair{27, 4}, std::pair{4, 27}, std::pair{27, 27}}) {
            Vec3 d = CubeMap::FaceDirection(CubeFace(f), (x + 0.5f) / 32.f, (y + 0.5f) / 32.f);
            EXPECT_TRUE(Near(face->GetPixel(x, y), octant(d))) << "face " << f << " at " << x << "," << y;
        }
    }
}

} // namespace
