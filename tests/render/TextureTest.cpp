// CPU side of textures and materials: no window needed.
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Every red value names its place in the block, so a swapped axis or a flipped row shows as a
// wrong number.
TEST(TextureBlocks, RowsCountFromTheBottomAndStayInPlace) {
    Texture t(8, 4);
    t.Fill(Color(0, 0, 0, 1));
    // A 3 x 2 block at (2, 1): first value is its bottom-left pixel, rows bottom first.
    std::vector<Color> block;
    // Entry i sits at column i % 3 and row i / 3 of the block. Entry 5 is therefore column 2, row
    // 1, which lands on pixel (4, 2) with red 0.5.
    for (int i = 0; i < 6; ++i) block.push_back(Color(i / 10.f, 0, 0, 1));
    ASSERT_TRUE(t.SetPixels(2, 1, 3, 2, block));
    // The tolerance leaves room for rounding to eight bits, where one step is about 0.0039 and the
    // error at most half of that.
    EXPECT_NEAR(t.GetPixel(2, 1).r, 0.0f, 0.003f);
    EXPECT_NEAR(t.GetPixel(4, 1).r, 0.2f, 0.003f);
    EXPECT_NEAR(t.GetPixel(2, 2).r, 0.3f, 0.003f);
    EXPECT_NEAR(t.GetPixel(4, 2).r, 0.5f, 0.003f);
    // The pixels just left of the block and just above it still hold the fill.
    EXPECT_EQ(t.GetPixel(1, 1), Color(0, 0, 0, 1));
    EXPECT_EQ(t.GetPixel(2, 3), Color(0, 0, 0, 1));
    // Two pixels of row 2 starting at x = 3 are entries 4 and 5 of the block, so reading uses the
    // same row order as writing.
    auto back = t.GetPixels(3, 2, 2, 1);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_NEAR(back[0].r, 0.4f, 0.003f);
    EXPECT_NEAR(back[1].r, 0.5f, 0.003f);
    // Blocks that leave the image are refused and change nothing.
    EXPECT_FALSE(t.SetPixels(6, 0, 3, 1, block));
    EXPECT_FALSE(t.GetPixels(0, 3, 1, 2, back));
    // Pixel (7, 0) lies in the part of the refused block that would have fitted. A clipped write
    // would have left red 0.1 here, so the refusal covers the whole block.
    EXPECT_EQ(t.GetPixel(7, 0), Color(0, 0, 0, 1));
}

TEST(TextureBlocks, BilinearSampleBlendsNeighbours) {
    Texture t(2, 1);
    // Clamping matters for the last sample: with a repeating texture, u = 1 would blend the white
    // texel with the black one from the other side and give 0.5.
    t.SetWrap(WrapMode::Clamp);
    t.SetPixel(0, 0, Color(0, 0, 0, 1));
    t.SetPixel(1, 0, Color(1, 1, 1, 1));
    EXPECT_NEAR(t.GetPixelBilinear(0.25f, 0.5f).r, 0.f, 1e-4f); // texel centre
    EXPECT_NEAR(t.GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 1e-3f);
    // Texel centres lie at half steps, so u = 0.625 on two texels is 0.625 * 2 - 0.5 = 0.75, three
    // quarters of the way from black to white.
    EXPECT_NEAR(t.GetPixelBilinear(0.625f, 0.5f).r, 0.75f, 1e-3f);
    EXPECT_NEAR(t.GetPixelBilinear(1.f, 0.5f).r, 1.f, 1e-4f); // clamped at the edge
}

TEST(TextureBytes, RawDataCarriesMipsAndLoadsBack) {
    Texture a(4, 4, true);
    // Red grows only with x and green only with y, so a single byte of the raw data tells which
    // axis it followed.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) a.SetPixel32(x, y, {std::uint8_t(x * 60), std::uint8_t(y * 60), 7, 255});
    auto raw = a.GetRawTextureData();
    EXPECT_EQ(a.MipCount(), 3);
    // The levels are 4 x 4, 2 x 2 and 1 x 1 pixels, packed one after another at four bytes a
    // pixel, 84 bytes in all.
    EXPECT_EQ(raw.size(), (16u + 4u + 1u) * 4u);
    // Level 0 is the image itself, bottom row first.
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[4], 60);
    // Byte 17 is the green of the first pixel in the second row, which is 60 only if rows follow
    // each other without padding.
    EXPECT_EQ(raw[4 * 4 + 1], 60);
    // The last level averages everything.
    EXPECT_EQ(raw[raw.size() - 4], 90);

    Texture b(4, 4, true);
    ASSERT_TRUE(b.LoadRawTextureData(raw));
    EXPECT_EQ(b.GetPixel32(3, 2), a.GetPixel32(3, 2));
    // The first 64 bytes are level 0 alone. A texture with a mip chain takes them as well as the
    // full 84 bytes.
    std::vector<std::uint8_t> level0(raw.begin(), raw.begin() + 64);
    Texture c(4, 4, true);
    EXPECT_TRUE(c.LoadRawTextureData(level0));
    EXPECT_EQ(c.GetPixel32(1, 3), a.GetPixel32(1, 3));
    Texture wrong(8, 8);
    // An 8 x 8 image needs 256 bytes for its first level, so 84 bytes are refused.
    EXPECT_FALSE(wrong.LoadRawTextureData(raw));
}

TEST(TextureBytes, PngRoundTripKeepsBottomRowAtTheBottom) {
    Texture t(3, 2);
    t.Fill(Color(1, 1, 1, 1));
    // One red pixel in a corner of a white image makes a vertical flip visible: it would turn up
    // at (0, 1) instead.
    t.SetPixel(0, 0, Color(1, 0, 0, 1));
    auto png = t.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    auto back = Texture::Decode(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 3);
    EXPECT_EQ(back->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(back->GetPixel(0, 1), Color(1, 1, 1, 1));
    EXPECT_FALSE(Texture::Decode(std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(MaterialProperties, DeclaredPropertiesAndShaderSwitch) {
    Material m("Car/Reflective_Diffuse", "body_LeftSide");
    // Declared by the shader: present before being set, reading its default.
    EXPECT_TRUE(m.HasProperty("_CandyPower"));
    EXPECT_TRUE(m.HasProperty("_Cube"));
    EXPECT_TRUE(m.HasProperty("_DecalTexMiddle"));
    EXPECT_FALSE(m.HasProperty("_DecalRotation"));
    EXPECT_FLOAT_EQ(m.GetFloat("_FresnelScale"), 0.75f);

    m.SetFloat("_CandyPower", 8.f);
    m.SetColor("_CandyColor", Color(0.1f, 0.2f, 0.3f, 1));
    // The value is stored in the material whether or not the current shader declares it, and
    // becomes readable as a declared property after the switch below.
    m.SetFloat("_DecalRotation", 1.5f); // not declared here, but kept
    auto tex = Texture::Create(2, 2);
    m.SetTexture("_DecalTexMiddle", tex);

    // The copy is taken while _CandyPower is 8, before the shader changes, so the later edits can
    // show that the two materials share no float values.
    Material copy(m);
    m.SetShader(Shader::Find("Car/Reflective_Diffuse_Decals"));
    EXPECT_TRUE(m.HasProperty("_DecalRotation"));
    EXPECT_FLOAT_EQ(m.GetFloat("_DecalRotation"), 1.5f);
    EXPECT_FLOAT_EQ(m.GetFloat("_DecalScaleX"), 1.f); // default, never set
    // Going back to the first shader must lose nothing: values set before two switches are still
    // there, and the texture is the same object.
    m.SetShader(Shader::Find("Car/Reflective_Diffuse"));
    EXPECT_FLOAT_EQ(m.GetFloat("_CandyPower"), 8.f);
    EXPECT_EQ(m.GetColor("_CandyColor"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(m.GetTexture("_DecalTexMiddle"), tex);
    EXPECT_EQ(m.GetTexture2D("_DecalTexMiddle"), tex);

    // The copy keeps its own values.
    EXPECT_EQ(copy.name, "body_LeftSide");
    copy.SetFloat("_CandyPower", 2.f);
    EXPECT_FLOAT_EQ(m.GetFloat("_CandyPower"), 8.f);
    EXPECT_FLOAT_EQ(copy.GetFloat("_CandyPower"), 2.f);
}

TEST(MaterialProperties, EveryShaderDeclaresWhatTheGameSets) {
    struct Case {
        const char* shader;
        std::vector<const char*> has;
        std::vector<const char*> lacks;
    };
    // Names must match in full: BlobShadow declares _AlphaHide but not _Alpha, and Neon the other
    // way round.
    const std::vector<Case> cases = {
        {"Car/Reflective_Diffuse",
         {"_Color", "_Cube", "_ReflectColor", "_FresnelScale", "_FresnelPower", "_MetalicColor", "_MetalicScale",
          "_MetalicPower", "_CandyColor", "_CandyScale", "_CandyPower", "_DecalTexMiddle"},
         {"_DecalTexDown", "_DecalTexUp", "_DecalColor", "_DecalCenterX", "_DecalPosX", "_DecalScaleY",
          "_DecalRotation", "_DecalPerspective", "_DecalFlip"}},
        {"Car/Reflective_Diffuse_Decals",
         {"_Color", "_Cube", "_CandyPower", "_DecalTexDown", "_DecalTexMiddle", "_DecalTexUp", "_DecalColor",
          "_DecalCenterX", "_DecalCenterY", "_DecalPosX", "_DecalPosY", "_DecalScaleX", "_DecalScaleY",
          "_DecalRotation", "_DecalPerspective", "_DecalFlip"},
         {}},
        {"Car/Reflective_Diffuse_Offset", {"_Color", "_Cube", "_CandyPower"}, {"_DecalRotation"}},
        {"Diffuse", {"_Color", "_MainTex"}, {"_Cube"}},
        {"Unlit", {"_Color", "_MainTex"}, {"_AlphaHide"}},
        {"Transparent", {"_Color", "_MainTex"}, {}},
        {"BlobShadow", {"_AlphaHide"}, {"_Alpha"}},
        {"Neon", {"_Color", "_Alpha"}, {"_AlphaHide"}},
    };
    for (const Case& c : cases) {
        Shader* s = Shader::Find(c.shader);
        // This has to be an assertion that ends the test, since the next lines call through the
        // pointer.
        ASSERT_NE(s, nullptr) << c.shader;
        for (const char* p : c.has) EXPECT_TRUE(s->HasProperty(p)) << c.shader << " " << p;
        for (const char* p : c.lacks) EXPECT_FALSE(s->HasProperty(p)) << c.shader << " " << p;
    }
    EXPECT_EQ(Shader::Find("No/Such"), nullptr);
}

} // namespace
