#include "RenderFixture.h"

#include "engine/render/DecalPlacement.h"

using namespace engine;
using rendertest::Near;

namespace {

class DecalShader : public rendertest::RenderTest {
protected:
    // Matte, unlit-looking set-up: no reflection or sun, full ambient, so the colours on screen
    // are the composed colours.
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        RenderSettings::ambientLight = Color(1, 1, 1);
        RenderSettings::fallbackSunColor = Color(0, 0, 0);
        cam = MakeCamera(64);
        material = Material::Create("Car/Reflective_Diffuse", "body_LeftSide");
        for (const char* p : {"_FresnelScale", "_FresnelPower", "_MetalicScale"}) material->SetFloat(p, 0.f);
        material->SetColor("_Color", Color(1, 0, 0));
        MakeQuad(material);
    }
    std::shared_ptr<Texture> Render() {
        cam->Render();
        return cam->targetTexture->ToTexture();
    }
    static std::shared_ptr<Texture> Checker() {
        auto t = Texture::Create(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                t->SetPixel(x, y, ((x + y) & 1) ? Color(0, 0.8f, 0.2f, 1) : Color(0.1f, 0.1f, 0.9f, 1));
        t->SetPixel(0, 0, Color(0, 0, 0, 0)); // a see-through corner shows the paint
        t->SetFilter(FilterMode::Point);
        t->SetWrap(WrapMode::Clamp);
        t->Apply();
        return t;
    }
    Camera* cam = nullptr;
    std::shared_ptr<Material> material;
};

TEST_F(DecalShader, NeutralValuesShowTheWholePictureLikeThePlainShader) {
    auto picture = Checker();
    material->SetTexture("_DecalTexMiddle", picture);
    auto plain = Render();
    material->SetShader(Shader::Find("Car/Reflective_Diffuse_Decals"));
    auto edit = Render();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_TRUE(Near(edit->GetPixel(x, y), plain->GetPixel(x, y), 1.5f / 255.f)) << x << "," << y;
    // And it is the picture itself: cell (5, 2) of the checker, and the paint through the clear corner.
    EXPECT_TRUE(Near(edit->GetPixel(5 * 8 + 4, 2 * 8 + 4), picture->GetPixel(5, 2)));
    EXPECT_TRUE(Near(edit->GetPixel(3, 3), Color(1, 0, 0)));
}

TEST_F(DecalShader, PlacedPictureLandsWherePlacementSaysBetweenLowerAndUpper) {
    material->SetShader(Shader::Find("Car/Reflective_Diffuse_Decals"));
    auto solid = Texture::Create(4, 4);
    solid->Fill(Color(1, 1, 1, 1));
    material->SetTexture("_DecalTexMiddle", solid);
    material->SetColor("_DecalColor", Color(0, 1, 0, 1)); // tinted green
    // Lower texture: blue over the left quarter; upper: black over the top eighth.
    auto lower = Texture::Create(8, 8), upper = Texture::Create(8, 8);
    lower->Fill(Color(0, 0, 0, 0));
    upper->Fill(Color(0, 0, 0, 0));
    for (int y = 0; y < 8; ++y) {
        lower->SetPixel(0, y, Color(0, 0, 1, 1));
        lower->SetPixel(1, y, Color(0, 0, 1, 1));
        upper->SetPixel(y, 7, Color(0, 0, 0, 1));
    }
    for (auto* t : {lower.get(), upper.get()}) { t->SetFilter(FilterMode::Point); t->Apply(); }
    material->SetTexture("_DecalTexDown", lower);
    material->SetTexture("_DecalTexUp", upper);

    struct Case { DecalPlacement p; };
    const Case cases[] = {
        {{0.5f, 0.5f, 0.1f, -0.05f, 0.3f, 0.2f, 0.f, 0.f, false}},
        {{0.4f, 0.6f, 0.05f, 0.0f, 0.5f, 0.25f, 0.6f, 0.f, false}},
        {{0.5f, 0.4f, -0.1f, 0.1f, 0.3f, 0.4f, -0.4f, 0.5f, false}},
        {{0.5f, 0.45f, 0.f, -0.05f, 0.6f, 0.2f, 0.3f, -0.3f, true}},
    };
    for (const Case& c : cases) {
        const DecalPlacement& p = c.p;
        material->SetFloat("_DecalCenterX", p.centerX);
        material->SetFloat("_DecalCenterY", p.centerY);
        material->SetFloat("_DecalPosX", p.posX);
        material->SetFloat("_DecalPosY", p.posY);
        material->SetFloat("_DecalScaleX", p.scaleX);
        material->SetFloat("_DecalScaleY", p.scaleY);
        material->SetFloat("_DecalRotation", p.rotation);
        material->SetFloat("_DecalPerspective", p.perspective);
        material->SetFloat("_DecalFlip", p.flip ? 1.f : 0.f);
        EXPECT_EQ(DecalPlacement::FromMaterial(*material).rotation, p.rotation);
        auto img = Render();
        int covered = 0;
        for (int y = 0; y < 56; ++y)
            for (int x = 16; x < 64; ++x) {
                // Judge only pixels whose neighbourhood agrees (edges may fall either way).
                Vec2 uv((x + 0.5f) / 64.f, (y + 0.5f) / 64.f);
                float e = 1.5f / 64.f;
                bool in = p.Covers(uv);
                if (p.Covers(uv + Vec2(e, e)) != in || p.Covers(uv - Vec2(e, e)) != in ||
                    p.Covers(uv + Vec2(e, -e)) != in || p.Covers(uv + Vec2(-e, e)) != in)
                    continue;
                covered += in;
                ASSERT_TRUE(Near(img->GetPixel(x, y), in ? Color(0, 1, 0) : Color(1, 0, 0)))
                    << x << "," << y << " rotation " << p.rotation;
            }
        EXPECT_GT(covered, 20);
        // The lower texture shows under the paint-free part, the upper one over everything.
        EXPECT_TRUE(Near(img->GetPixel(4, 30), p.Covers(Vec2(4.5f / 64, 30.5f / 64)) ? Color(0, 1, 0) : Color(0, 0, 1)));
        EXPECT_TRUE(Near(img->GetPixel(40, 61), Color(0, 0, 0)));
    }
}

TEST(DecalPlacementMaths, TurnsClockwiseAndShearsAsTheComposition) {
    DecalPlacement p;
    p.scaleX = 0.4f;
    p.scaleY = 0.2f;
    // Unturned: the picture spans 0.3..0.7 by 0.4..0.6.
    EXPECT_TRUE(p.Covers({0.69f, 0.59f}));
    EXPECT_FALSE(p.Covers({0.71f, 0.5f}));
    EXPECT_NEAR(p.PictureUV({0.3f, 0.4f}).x, 0.f, 1e-5f);
    // A quarter turn clockwise: the picture's right edge (uv.x = 1) points down the atlas.
    p.rotation = 1.5707964f;
    Vec2 uv = p.PictureUV({0.5f, 0.31f});
    EXPECT_NEAR(uv.x, 0.975f, 1e-4f);
    EXPECT_NEAR(uv.y, 0.5f, 1e-4f);
    EXPECT_FALSE(p.Covers({0.69f, 0.5f}));
    // Flip mirrors top to bottom around the picture centre.
    p.rotation = 0;
    p.flip = true;
    p.centerY = 1.f - 0.5f; // what the game passes with flip: 1 - centre, -pos
    EXPECT_NEAR(p.PictureUV({0.5f, 0.59f}).y, 0.05f, 1e-4f);
    // Shear: the top edge moves right by perspective x half width.
    p.flip = false;
    p.perspective = 0.5f;
    EXPECT_TRUE(p.Covers({0.79f, 0.599f}));
    EXPECT_FALSE(p.Covers({0.21f, 0.599f}));
}

} // namespace
