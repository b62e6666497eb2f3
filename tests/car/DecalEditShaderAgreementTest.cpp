/*
 * Checks that two ways of placing a car decal agree. For each case a white picture goes on the
 * right side twice: AddDecal composes it into the atlas, and UpdateDecals writes material values,
 * from which DecalPlacement is read back. The atlas, apart from its border, is then compared pixel
 * by pixel with the placement's answer for the same point, and a mismatch is accepted only along
 * the outline.
 */
#include "engine/core/Runtime.h"
#include "engine/render/DecalPlacement.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/car/components/CarDecals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

// While a layer is edited the shader places the picture from material values; when editing
// ends AddDecal composes it into the atlas. Both must put it in the same place.
TEST(DecalEditShader, PlacesTheEditedLayerWhereTheAtlasComposesIt) {
    Runtime rt;
    Object* body = Object::Create("car_body");
    auto* mr = Object::Create("side", body)->AddComponent<MeshRenderer>();
    mr->mesh = Mesh::CreateQuad();
    mr->SetSharedMaterial(Material::Create("Car/Reflective_Diffuse", "body_RightSide"));
    auto* decals = body->AddComponent<CarDecals>();
    auto base = Texture::Create(1024, 1024);
    base->Fill(Color::Clear());
    decals->textureSource = base;
    decals->rightSideRects = {Rect(0, 0, 1024, 1024)};
    // Differs from the atlas middle (512, 512), so using the texture's centre instead of the
    // side's would show up as shifted pixels.
    decals->rightSideCenter = {500, 480};
    decals->Init();

    auto pic = Texture::Create(64, 32);
    pic->SetWrap(WrapMode::Clamp);
    pic->Fill(Color::White());
    struct Case {
        float rotation, perspective;
        bool flip, flipSide;
        Vec2 position, scale;
    } cases[] = {
        {30, 0.3f, true, false, {40, -25}, {1.5f, 1.f}},
        {-70, -0.5f, false, false, {-60, 30}, {1.f, 2.f}},
        {120, 0.f, true, true, {10, 50}, {2.f, 2.f}},
    };
    for (const Case& k : cases) {
        auto layer = std::make_shared<Decal>();
        layer->decalImage = pic;
        layer->side = Decal::Side::RightSide;
        layer->rotation = k.rotation;
        layer->perspective = k.perspective;
        layer->flip = k.flip;
        layer->position = k.position;
        layer->scale = k.scale;
        // Set before both AddDecal and UpdateDecals, so that the two placements start from the
        // same side orientation.
        decals->rightSideFlipVertical = k.flipSide;
        decals->decalsList = {layer};
        decals->curLayer = 0;
        decals->selectedDecalType = Decal::Side::RightSide;

        // What the atlas gets.
        decals->SetTextures(Decal::Side::RightSide, 1024, false);
        decals->AddDecal(*layer, 0);
        // What the edit shader is told.
        decals->UpdateDecals(Decal::Side::RightSide, true, false, true);
        // The material is read only after these frames, once updatingDecals has gone false.
        rt.StepFrames(3);
        ASSERT_FALSE(decals->updatingDecals);
        const Material& m = *mr->Materials()[0];
        ASSERT_EQ(m.GetShader(), Shader::Find("Car/Reflective_Diffuse_Decals"));
        DecalPlacement placement = DecalPlacement::FromMaterial(m);

        const Texture& atlas = *decals->decalsMainTexture;
        int covered = 0, disagree = 0, farOff = 0;
        auto composed = [&](int x, int y) { return atlas.GetPixel(x, y).a > 0.5f; };
        // The outermost pixels are left out so that the 3x3 neighbourhood below stays within 0 to
        // 1023.
        for (int y = 1; y < 1023; ++y)
            for (int x = 1; x < 1023; ++x) {
                bool a = composed(x, y);
                // Samples the pixel's centre in 0 to 1 coordinates: x = 512 gives 512.5 / 1024,
                // about 0.5005.
                bool s = placement.Covers(Vec2((float(x) + 0.5f) / 1024.f, (float(y) + 0.5f) / 1024.f));
                covered += a;
                if (a == s) continue;
                ++disagree;
                // Allowed only on the outline: a neighbour within a pixel must agree with the shader.
                bool nearEdge = false;
                for (int dy = -1; dy <= 1 && !nearEdge; ++dy)
                    for (int dx = -1; dx <= 1 && !nearEdge; ++dx) nearEdge = composed(x + dx, y + dy) == s;
                farOff += !nearEdge;
            }
        // Without this, an empty atlas and a placement that covers nothing would agree everywhere
        // and pass.
        EXPECT_GT(covered, 1000) << "rotation " << k.rotation;
        EXPECT_EQ(farOff, 0) << "rotation " << k.rotation << ": " << disagree << " outline pixels differ";
    }
}
