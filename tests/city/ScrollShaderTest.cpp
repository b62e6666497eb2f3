// The scrolling sign's shader draws its texture shifted by the offset TurnAnimation sets.
#include "tests/render/RenderFixture.h"

#include "engine/render/Texture.h"
#include "game/world/TurnAnimation.h"

namespace {

using namespace engine;
using rendertest::Near;

class ScrollShader : public rendertest::RenderTest {};

TEST_F(ScrollShader, HalfATurnSwapsTheTwoHalvesOfTheSign) {
    // left half black, right half white
    auto tex = Texture::Create(2, 1);
    tex->SetPixel(0, 0, Color::Black());
    tex->SetPixel(1, 0, Color::White());
    tex->SetFilter(FilterMode::Point);
    tex->SetWrap(WrapMode::Repeat);
    tex->Apply();
    auto mat = Material::Create("Unlit/Scroll", "sign");
    mat->SetTexture("_MainTex", tex);
    Camera* cam = MakeCamera(64);
    MeshRenderer* quad = MakeQuad(mat);
    auto* turn = quad->GetObject()->AddComponent<TurnAnimation>();
    turn->renderers = {quad};
    turn->speed = 0;
    rt.Step(0.f);
    cam->Render();
    Color left = Pixel(*cam, 16, 32), right = Pixel(*cam, 48, 32);
    EXPECT_FALSE(Near(left, right)); // the two halves differ
    turn->speed = 0.5f;
    turn->Advance(1); // half the texture's width
    cam->Render();
    EXPECT_TRUE(Near(Pixel(*cam, 16, 32), right));
    EXPECT_TRUE(Near(Pixel(*cam, 48, 32), left));
}

} // namespace
